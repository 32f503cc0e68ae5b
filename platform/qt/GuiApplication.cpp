#include "korvena/platform/qt/GuiApplication.h"

#include <QGuiApplication>

#include <clocale>
#include <mutex>
#include <string>

namespace korvena {

namespace {

QtMessageHandler Standard = nullptr;

// Qt warns that there is no runtime folder, which drawing never uses, and of pictures it can't
// allocate, which the export reports itself as that script's "out of memory". Neither is for the
// users of a program that never chose Qt.
void FilterMessages(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    if (message.startsWith(u"QStandardPaths: XDG_RUNTIME_DIR") ||
        message.startsWith(u"QImage: out of memory"))
        return;
    if (Standard != nullptr)
        Standard(type, context, message);
}

} // namespace

bool EnsureGuiApplication() {
    if (QCoreApplication *application = QCoreApplication::instance())
        return qobject_cast<QGuiApplication *>(application) != nullptr;
    static std::mutex making;
    const std::lock_guard lock(making);
    if (QCoreApplication::instance() == nullptr) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "minimal:enable_fonts");
        Standard = qInstallMessageHandler(FilterMessages);
        // Qt sets every category of the locale from the environment; the program had chosen its
        // own (numbers as C reads and writes them), and other threads may be using it.
        const char *current = std::setlocale(LC_ALL, nullptr);
        const std::string locale = current != nullptr ? current : "C";
        // Qt keeps argc and argv for the application's life, which is the process's.
        static int argc = 1;
        static char name[] = "korvena";
        static char *argv[] = {name, nullptr};
        new QGuiApplication(argc, argv);
        std::setlocale(LC_ALL, locale.c_str());
    }
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

} // namespace korvena
