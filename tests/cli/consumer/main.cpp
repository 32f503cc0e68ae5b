// Renders scripts held in memory through the installed library, as another program would: no
// Qt application of its own, no display, no platform chosen. Prints what it made.

#include "render/Export.h"

#include <QBuffer>
#include <QImage>

#include <cstdio>

int main() {
    // Text needs fonts, so this also proves the library finds a platform for them on its own.
    const char *script = "Size 400 300\r\nReso 254\r\nRect 10 10 50 30\r\nText ABC 10 40\r\n";
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    const korvena::ExportResult result = korvena::ExportScriptBytes(script, {}, png);
    if (!result.ok) {
        std::printf("failed: %s\n", result.error.c_str());
        return 1;
    }
    const QImage picture = QImage::fromData(png.data(), "PNG");
    int ink = 0;
    for (int y = 40; y < 69; ++y) {
        for (int x = 10; x < 52; ++x)
            ink += picture.pixel(x, y) == 0xFFFF0000;
    }
    std::printf("%d x %d at %d, text %s\n", picture.width(), picture.height(), result.resolution,
                ink > 50 ? "drawn" : "missing");
    return 0;
}
