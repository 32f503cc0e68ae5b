#include "cli/CommandLine.h"
#include "korvena/platform/qt/FileNameText.h"
#include "korvena/platform/qt/Translations.h"

#include <QGuiApplication>

#include <csignal>

using namespace korvena;

namespace {

QtMessageHandler Standard = nullptr;

// Qt warns that there is no runtime folder, which a renderer never uses, and of pictures it can't
// allocate, which the renderer reports itself as that script's "out of memory".
void FilterMessages(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    if (message.startsWith(u"QStandardPaths: XDG_RUNTIME_DIR") ||
        message.startsWith(u"QImage: out of memory"))
        return;
    if (Standard != nullptr)
        Standard(type, context, message);
}

} // namespace

// korvena-render: no window, so no display needed; fonts still need a GUI application. The
// minimal platform with fontconfig's fonts is the lightest that draws text: it starts about
// 3 ms sooner than offscreen, which a one-stamp render is mostly made of, and draws the same.
int main(int argc, char *argv[]) {
    // A write past the file-size limit is then an error of its own ("File too large"), which
    // the writer reports and cleans up after, instead of a signal that ends the program.
    std::signal(SIGXFSZ, SIG_IGN);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "minimal:enable_fonts");
    Standard = qInstallMessageHandler(FilterMessages);
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("korvena-render"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KORVENA_VERSION));
    InstallTranslations(app);
    // The arguments as given, file names byte for byte whatever their encoding.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << korvena::DecodeFileName(argv[i]);
    return RunCommandLine(arguments);
}
