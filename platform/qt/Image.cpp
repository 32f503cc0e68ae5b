#include "platform/qt/Image.h"

#include "platform/Exceptions.h"
#include "platform/qt/PictureBudget.h"

#include <algorithm>
#include <string>
#include <utility>

namespace korvena {

namespace {

std::string SizeText(int width, int height) {
    return std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

// "1 GiB" for the usual limit; whole mebibytes or bytes for a lowered one.
std::string LimitText(int64_t bytes) {
    constexpr int64_t MiB = int64_t{1} << 20, GiB = int64_t{1} << 30;
    if (bytes > 0 && bytes % GiB == 0)
        return std::to_string(bytes / GiB) + " GiB";
    if (bytes > 0 && bytes % MiB == 0)
        return std::to_string(bytes / MiB) + " MiB";
    return std::to_string(bytes) + " bytes";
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
    // The pixels go before their bytes are given back.
    canvas_.End();
    canvas_.SetDevice(nullptr);
    picture_ = QImage();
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
    if (pixels_ && bytes > static_cast<uint64_t>(limit)) {
        throw Exception("Can't make a picture of " + SizeText(width_, height_) +
                        ": it would need " + std::to_string(bytes) + " bytes, more than the " +
                        LimitText(limit) + " allowed.");
    }
    QImage picture;
    if (pixels && width_ > 0 && height_ > 0) {
        PictureBudget::Take(bytes, static_cast<uint64_t>(limit));
        budgeted_ = bytes;
        const bool opaque = qAlpha(background_) == 255;
        picture = QImage(width_, height_,
                         opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
        if (picture.isNull()) {
            PictureBudget::Give(std::exchange(budgeted_, 0));
            throw Exception("Can't make a picture of " + SizeText(width_, height_) +
                            ": out of memory.");
        }
        picture.fill(QColor::fromRgba(background_));
    }
    picture_ = std::move(picture);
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
