// Renders one script file as the editor does (DrawGraphicScript on a fresh image) and reports
// what came of it, for the hostile-script tests to check from outside the process:
//   hostile_render SCRIPT PIXELS [DATA-LIMIT-MB]
// Standard output gets one fact a line: "returned N" or "exception MESSAGE", "control W H",
// "picture none" or "picture W H", and "font HEX" (the face name's bytes) when there is a picture.
// The picture's pixels go to PIXELS: width and height as two 32-bit integers, then every pixel as
// a 32-bit 0xAARRGGBB word, rows top to bottom.
//
// Under AddressSanitizer the data limit is set here, on top of what the sanitizer has mapped
// before main; elsewhere the test puts a limit on the whole address space before this starts.

#include "korvena/draw/Image.h"
#include "korvena/draw/qt/PictureImage.h"
#include "korvena/platform/Clock.h"
#include "korvena/platform/Exceptions.h"
#include "korvena/render/Graphicscript.h"
#include "tests/reliability/Sanitizer.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/resource.h>

using namespace korvena;

namespace {

bool LimitData(long long megabytes) {
    const long long mapped = MappedData();
    if (mapped < 0)
        return false;
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(mapped + (megabytes << 20));
    return setrlimit(RLIMIT_DATA, &limit) == 0;
}

std::string Hex(const std::string &bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (const unsigned char byte : bytes) {
        hex += digits[byte >> 4];
        hex += digits[byte & 0xF];
    }
    return hex;
}

// The pixels as 0xAARRGGBB words: an opaque picture's as they are stored (a row may be wider than
// a QImage can be), a see-through one's through Qt's unpremultiplying.
bool WritePixels(const char *fileName, const Picture &picture) {
    std::FILE *file = std::fopen(fileName, "wb");
    if (file == nullptr)
        return false;
    const int32_t size[2] = {picture.Width(), picture.Height()};
    bool written = std::fwrite(size, sizeof size, 1, file) == 1;
    const QImage unpremultiplied =
        picture.Opaque() ? QImage() : ImageOf(picture).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; written && y < picture.Height(); ++y) {
        const auto bytes = static_cast<size_t>(picture.Width()) * 4;
        const void *row = picture.Opaque() ? static_cast<const void *>(picture.Row(y))
                                           : unpremultiplied.constScanLine(y);
        written = std::fwrite(row, 1, bytes, file) == bytes;
    }
    return std::fclose(file) == 0 && written;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: hostile_render SCRIPT PIXELS [DATA-LIMIT-MB]\n");
        return 2;
    }
    if (KORVENA_ASAN && argc > 3 && !LimitData(std::atoll(argv[3]))) {
        std::perror("hostile_render: data limit");
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication application(argc, argv);
    Clock::SetDateOverride(2000, 2, 6);

    TImage image;
    try {
        const int result = DrawGraphicScript(&image, argv[1]);
        std::printf("returned %d\n", result);
    } catch (const Exception &e) {
        std::printf("exception %s\n", e.what());
    }
    std::printf("control %d %d\n", image.Width(), image.Height());
    if (!image.HasPicture()) {
        std::printf("picture none\n");
    } else {
        std::printf("picture %d %d\n", image.PictureWidth(), image.PictureHeight());
        std::printf("font %s\n", Hex(image.Canvas().Font().Name()).c_str());
        if (!image.Picture().Null() && !WritePixels(argv[2], image.Picture())) {
            std::perror("hostile_render: pixels");
            return 2;
        }
    }
    return std::fflush(stdout) == 0 ? 0 : 2;
}
