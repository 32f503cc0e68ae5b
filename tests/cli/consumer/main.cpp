// Renders a script held in memory through the installed library and prints what it made.

#include "platform/qt/Image.h"
#include "render/Graphicscript.h"

#include <QGuiApplication>

#include <cstdio>

using namespace korvena;

using namespace korvena;

int main(int argc, char *argv[]) {
    QGuiApplication app(argc, argv);
    TImage image;
    const int resolution =
        DrawGraphicScriptBytes(image, "Size 400 300\r\nReso 254\r\nRect 10 10 50 30\r\n");
    std::printf("%d x %d at %d\n", image.PictureWidth(), image.PictureHeight(), resolution);
    return image.HasPicture() ? 0 : 1;
}
