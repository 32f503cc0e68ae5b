// The editor's entry: Qt's application object, the Japanese set-up, the main window and the event
// loop.

#include "app/Application.h"
#include "app/Mainform.h"

#include <QApplication>
#include <QByteArray>

#include <cstdlib>

int main(int argc, char *argv[]) {
    // The layout is designed in pixels and keeps them on every screen: no scaling for the
    // screen's pixel density.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", QByteArrayLiteral("0"));

    QApplication application(argc, argv);
    SetUpApplication(application);

    RunCommand(nullptr, [] { Form1 = new TForm1(); });
    if (!Form1)
        return EXIT_FAILURE; // the window could not be made; the error box has said why

    // The platform's show state (maximised, minimised) and -qwindowgeometry apply here.
    Form1->show();
    const int result = QApplication::exec();
    delete Form1;
    Form1 = nullptr;
    return result;
}
