// Bytes as a script file, rendered by DrawGraphicScript onto a fresh image, as the editor renders
// its temporary file. A picture too large to make is a defined outcome (the platform Exception);
// anything else that escapes, or any sanitizer report, is a finding. Pictures are limited to
// FuzzPictureBytes here instead of the editor's 1 GiB, so that every input stays quick: the
// large-surface cases are tested one by one in tests/reliability.

#include "fuzz/DrawingFuzzer.h"
#include "fuzz/FuzzFile.h"
#include "korvena/draw/Image.h"
#include "korvena/draw/qt/PictureImage.h"
#include "korvena/platform/Exceptions.h"
#include "korvena/render/Graphicscript.h"

#include <cstdint>
#include <cstdlib>

using namespace korvena;

extern "C" int LLVMFuzzerInitialize(int * /*argc*/, char *** /*argv*/) {
    static char name[] = "renderer_fuzzer";
    drawing_fuzzer::Initialize(name);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string &path = WriteFuzzFile(data, size);
    TImage image;
    try {
        DrawGraphicScript(&image, path);
    } catch (const Exception &) {
        // A picture too large to make: the image has none.
        if (image.HasPicture())
            std::abort();
        return 0;
    }
    // The picture is the size it was made at, or null when a side is 0.
    if (image.HasPicture()) {
        const QImage &picture = ImageOf(image.Picture());
        const bool empty = image.PictureWidth() == 0 || image.PictureHeight() == 0;
        if (picture.isNull() != empty || (!empty && (picture.width() != image.PictureWidth() ||
                                                     picture.height() != image.PictureHeight())))
            std::abort();
    }
    return 0;
}
