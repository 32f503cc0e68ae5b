// The editor's entry: Qt's application object, the Japanese set-up, the main window, the script
// named on the command line and the event loop.

#include "app/Application.h"
#include "app/Mainform.h"
#include "korvena/platform/qt/Translations.h"

#include <QApplication>
#include <QByteArray>
#include <QCommandLineParser>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <cstdlib>

using namespace korvena;

namespace {

void DescribeArguments(QCommandLineParser &parser) {
    parser.setApplicationDescription(QCoreApplication::translate(
        "Editor", "Edits Korvena graphic scripts (.pxg) and shows the seal they draw."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(
        QStringLiteral("script"),
        QCoreApplication::translate("Editor", "A script to open, as the Open button does."),
        QStringLiteral("[script]"));
}

// Help and the version are text only: they are answered without a display, which the window
// system would otherwise insist on first.
bool AsksForTextOnly(int argc, char *argv[]) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "--")
            break;
        if (argument == "-h" || argument == "--help" || argument == "--help-all" ||
            argument == "-v" || argument == "--version")
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char *argv[]) {
    // A save past the file-size limit is then an error the editor shows ("File too large"),
    // with the old file kept, instead of a signal that ends the program and loses the text.
    std::signal(SIGXFSZ, SIG_IGN);
    // The layout is designed in pixels and keeps them on every screen: no scaling for the
    // screen's pixel density.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", QByteArrayLiteral("0"));

    if (AsksForTextOnly(argc, argv)) {
        QCoreApplication text(argc, argv);
        QCoreApplication::setApplicationVersion(QStringLiteral(KORVENA_VERSION));
        InstallTranslations(text);
        QCommandLineParser parser;
        DescribeArguments(parser);
        parser.process(text); // shows the text and ends the program
        return EXIT_SUCCESS;
    }

    QApplication application(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(KORVENA_VERSION));
    // Qt has taken its own options (-qwindowgeometry and the like) out of the arguments by now.
    QCommandLineParser parser;
    DescribeArguments(parser);
    parser.process(application);
    const QStringList scripts = parser.positionalArguments();
    if (scripts.size() > 1) {
        const QByteArray message =
            QCoreApplication::translate("Editor",
                                        "korvena: one script at a time; korvena-render renders "
                                        "several\n")
                .toUtf8();
        std::fputs(message.constData(), stderr);
        return EXIT_FAILURE;
    }

    SetUpApplication(application);
    RunCommand(nullptr, [] { Form1 = new TForm1(); });
    if (!Form1)
        return EXIT_FAILURE; // the window could not be made; the error box has said why

    // The platform's show state (maximised, minimised) and -qwindowgeometry apply here.
    Form1->show();
    if (!scripts.isEmpty())
        RunCommand(Form1, [&] { Form1->OpenFromCommandLine(scripts.front()); });
    const int result = QApplication::exec();
    delete Form1;
    Form1 = nullptr;
    return result;
}
