/*
 * Makes an image's picture on first demand and tears it down. Canvas calls MakePicture, which
 * checks the size against the process-wide byte limit, takes the bytes from PictureBudget and
 * allocates the picture in the background colour. It then points the canvas at the raster, the
 * caller's device, or a tee of both. The destructor detaches canvas and raster before the pixels
 * go, then returns exactly the bytes that were budgeted.
 */
#include "korvena/draw/Image.h"

#include "korvena/draw/PictureBudget.h"
#include "korvena/platform/Exceptions.h"
#include "korvena/platform/Messages.h"

#include <algorithm>
#include <new>
#include <string>
#include <utility>

namespace korvena {

namespace {

std::string SizeText(int width, int height) {
    return Message("Image", QT_TRANSLATE_NOOP("Image", "%1 x %2 pixels"), std::to_string(width),
                   std::to_string(height));
}

} // namespace

void TImage::SetPictureByteLimit(int64_t bytes) {
    pictureByteLimit_ = std::clamp<int64_t>(bytes, 0, MaxPictureBytes);
}

void TImage::SetWidth(int width) {
    width_ = std::max(width, 0);
}

void TImage::SetHeight(int height) {
    height_ = std::max(height, 0);
}

TCanvas &TImage::Canvas() {
    if (!hasPicture_)
        MakePicture();
    return canvas_;
}

TImage::~TImage() {
    // The pixels go before their bytes are given back. Only the image's own device is ended
    // here: one set by the caller may already be gone.
    canvas_.SetDevice(nullptr);
    raster_.SetPicture({});
    picture_ = korvena::Picture();
    // budgeted_ stays 0 when no pixels were made, so Give is only ever paired with a Take.
    if (budgeted_ > 0)
        PictureBudget::Give(budgeted_);
}

uint64_t TImage::PictureBytes(int width, int height) {
    // Both sides are at most 2^31 - 1, so four bytes a pixel stay below 2^64.
    return uint64_t{static_cast<uint32_t>(std::max(width, 0))} *
           static_cast<uint32_t>(std::max(height, 0)) * 4;
}

void TImage::MakePicture() {
    const uint64_t bytes = PictureBytes(width_, height_);
    const int64_t limit = PictureByteLimit();
    // A device draws at the same sizes the pixels would have: one limit for every output.
    const bool pixels = pixels_ && (device_ == nullptr || pixelsToo_);
    // The size check uses pixels_, not pixels, so a device without pixelsToo is refused the same
    // sizes. Throwing here leaves hasPicture_ false, so the next Canvas call tries again.
    if (pixels_ && bytes > static_cast<uint64_t>(limit)) {
        throw Exception(Message("Image",
                                QT_TRANSLATE_NOOP("Image", "Can't make a picture of %1: it would "
                                                           "need %2 bytes, more than the %3 "
                                                           "allowed."),
                                SizeText(width_, height_), std::to_string(bytes),
                                LimitText(limit)));
    }
    korvena::Picture picture;
    if (pixels && width_ > 0 && height_ > 0) {
        // Take may block until other threads give bytes back. budgeted_ is set before allocating
        // so that the catch returns the same amount.
        PictureBudget::Take(bytes, static_cast<uint64_t>(limit));
        budgeted_ = bytes;
        const bool opaque = AlphaOf(background_) == 255;
        try {
            picture = korvena::Picture(
                width_, height_, opaque ? PictureFormat::Opaque : PictureFormat::Premultiplied,
                background_);
        } catch (const std::bad_alloc &) {
            // exchange also zeroes budgeted_, so the destructor won't give the bytes back a second
            // time.
            PictureBudget::Give(std::exchange(budgeted_, 0));
            throw Exception(Message(
                "Image", QT_TRANSLATE_NOOP("Image", "Can't make a picture of %1: out of memory."),
                SizeText(width_, height_)));
        }
    }
    // A picture with a side of 0, or one made with pixels off or for a device alone, stays null.
    // The raster then gets a null view and draws nothing.
    picture_ = std::move(picture);
    raster_.SetPicture(picture_.View());
    pictureWidth_ = width_;
    pictureHeight_ = height_;
    hasPicture_ = true;
    CanvasDevice *drawTo = nullptr;
    if (pixels_ && device_ == nullptr) {
        drawTo = &raster_;
    } else if (pixels_) {
        device_->Begin(width_, height_);
        drawTo = device_;
        if (pixelsToo_)
            drawTo = &tee_.emplace(raster_, *device_);
    }
    canvas_.SetDevice(drawTo);
}

} // namespace korvena
