#pragma once

// The image control scripts draw on, without a widget: its size, and a picture made the first
// time its canvas is asked for. The editor shows it through a widget of its own.

#include "korvena/draw/Canvas.h"
#include "korvena/draw/Picture.h"
#include "korvena/draw/Raster.h"

#include <atomic>
#include <cstdint>
#include <optional>

namespace korvena {

class TImage {
public:
    static constexpr int DefaultSize = 105;
    // The most bytes a picture's pixels may take; a larger one is refused, not attempted.
    static constexpr int64_t MaxPictureBytes = int64_t{1} << 30;

    // Lowers the limit for every picture made afterwards, in the whole process, for programs that
    // must stay small (the fuzzer); clamped to 0..MaxPictureBytes, so it is never raised.
    static void SetPictureByteLimit(int64_t bytes);
    static int64_t PictureByteLimit() { return pictureByteLimit_.load(); }

    TImage() = default;
    ~TImage();
    TImage(const TImage &) = delete;
    TImage &operator=(const TImage &) = delete;

    // The control's size. Setting it never resizes a picture already made; a negative size is
    // taken as 0.
    int Width() const { return width_; }
    void SetWidth(int width);
    int Height() const { return height_; }
    void SetHeight(int height);

    // The colour a new picture starts in (0xAARRGGBB), white unless set: an opaque one makes an
    // RGB32 picture, any other an ARGB32 premultiplied one. Only a picture made after the call
    // is affected. Transparent: fully transparent instead of white.
    Argb Background() const { return background_; }
    void SetBackground(Argb background) { background_ = background; }
    bool Transparent() const { return AlphaOf(background_) < 255; }
    void SetTransparent(bool transparent) { background_ = transparent ? 0u : 0xFFFFFFFFu; }

    // Drawing goes to this device instead of the picture's pixels: the picture is then made at
    // its size without pixels, and the device is told that size (Begin). With pixelsToo, the
    // drawing goes to both: the pixels and the device. Not owned; null (the default) draws
    // pixels only. Set before the picture is made.
    void SetDevice(CanvasDevice *device, bool pixelsToo = false) {
        device_ = device;
        pixelsToo_ = pixelsToo;
    }

    // A picture made while pixels are off has its size but no pixels: drawing on it changes
    // nothing and costs nothing, and no size is refused. For runs that only need to know what a
    // script does (the script check).
    bool Pixels() const { return pixels_; }
    void SetPixels(bool pixels) { pixels_ = pixels; }

    // The bytes a picture of that size needs, and whether the limit allows them.
    static uint64_t PictureBytes(int width, int height);
    static bool PictureAllowed(int width, int height) {
        return PictureBytes(width, height) <= static_cast<uint64_t>(PictureByteLimit());
    }

    // The canvas, making the picture first when there is none: the control's size at this moment,
    // every pixel white (or transparent). A picture with pixels takes its bytes from the
    // process's PictureBudget (at most PictureByteLimit() for all pictures together), waiting
    // while pictures of other threads leave too little, and gives them back with the image. Throws
    // Exception, naming the size, when the picture would need more than PictureByteLimit() or can't
    // be allocated; then nothing changes.
    TCanvas &Canvas();

    // Whether the picture was made. A picture with a side of 0 is made but shows nothing: then
    // Picture() is a null picture, while PictureWidth() and PictureHeight() keep its size.
    bool HasPicture() const { return hasPicture_; }
    const korvena::Picture &Picture() const { return picture_; }
    // For changing pixels in place; moving them out is TakePicture's.
    korvena::Picture &Picture() { return picture_; }
    // The picture moved out: the image keeps its size but no pixels, and drawing on it from now
    // on changes nothing.
    korvena::Picture TakePicture() {
        raster_.SetPicture({});
        return std::move(picture_);
    }
    int PictureWidth() const { return pictureWidth_; }
    int PictureHeight() const { return pictureHeight_; }

private:
    void MakePicture();

    inline static std::atomic<int64_t> pictureByteLimit_{MaxPictureBytes};

    int width_ = DefaultSize;
    int height_ = DefaultSize;
    Argb background_ = 0xFFFFFFFF;
    bool pixels_ = true;
    uint64_t budgeted_ = 0; // bytes taken from the PictureBudget
    CanvasDevice *device_ = nullptr;
    bool pixelsToo_ = false;
    std::optional<DeviceTee> tee_;
    bool hasPicture_ = false;
    int pictureWidth_ = 0;
    int pictureHeight_ = 0;
    korvena::Picture picture_;
    RasterDevice raster_;
    TCanvas canvas_;
};

} // namespace korvena
