#include "korvena/platform/qt/GuiApplication.h"

#include <QGuiApplication>

#include <mutex>

namespace korvena {

bool EnsureGuiApplication() {
    if (QCoreApplication *application = QCoreApplication::instance())
        return qobject_cast<QGuiApplication *>(application) != nullptr;
    static std::mutex making;
    const std::lock_guard lock(making);
    if (QCoreApplication::instance() == nullptr) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "minimal:enable_fonts");
        // Qt keeps argc and argv for the application's life, which is the process's.
        static int argc = 1;
        static char name[] = "korvena";
        static char *argv[] = {name, nullptr};
        new QGuiApplication(argc, argv);
    }
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

} // namespace korvena
