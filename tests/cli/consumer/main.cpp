// Renders scripts held in memory through the installed core library, as another program would:
// no toolkit, no display, no platform chosen. Prints what it made.

#include <korvena/draw/Image.h>
#include <korvena/render/Export.h>
#include <korvena/render/Graphicscript.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace {

unsigned Big32(std::string_view bytes, size_t at) {
    unsigned value = 0;
    for (size_t i = 0; i < 4; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes.at(at + i));
    return value;
}

} // namespace

int main() {
    const char *script = "Size 400 300\r\nReso 254\r\nRect 10 10 50 30\r\nText ABC 10 40\r\n";
    korvena::StringSink png;
    const korvena::ExportResult result = korvena::ExportScriptBytes(script, {}, png);
    if (!result.ok) {
        std::printf("failed: %s\n", result.error.c_str());
        return 1;
    }
    // The PNG's own header says its size; the text's ink is counted on the drawn picture.
    if (png.bytes.size() < 24 || png.bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) {
        std::printf("failed: not a PNG\n");
        return 1;
    }
    korvena::TImage image;
    korvena::DrawGraphicScriptBytes(image, script);
    int ink = 0;
    for (int y = 40; y < 69; ++y) {
        for (int x = 10; x < 52; ++x)
            ink += image.Picture().Pixel(x, y) == 0xFFFF0000;
    }
    std::printf("%u x %u at %d, text %s\n", Big32(png.bytes, 16), Big32(png.bytes, 20),
                result.resolution, ink > 50 ? "drawn" : "missing");
    return 0;
}
