#include "platform/qt/Image.h"

#include "platform/Exceptions.h"
#include "platform/qt/PictureBudget.h"

#include <QCoreApplication>
#include <QString>

#include <algorithm>
#include <string>
#include <utility>

namespace korvena {

namespace {

QString SizeText(int width, int height) {
    return QCoreApplication::translate("Image", "%1 x %2 pixels").arg(width).arg(height);
}

// "1 GiB" for the usual limit; whole mebibytes or bytes for a lowered one.
QString LimitText(int64_t bytes) {
    constexpr int64_t MiB = int64_t{1} << 20, GiB = int64_t{1} << 30;
    if (bytes > 0 && bytes % GiB == 0)
        return QStringLiteral("%1 GiB").arg(bytes / GiB);
    if (bytes > 0 && bytes % MiB == 0)
        return QStringLiteral("%1 MiB").arg(bytes / MiB);
    return QCoreApplication::translate("Image", "%1 bytes").arg(bytes);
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
    raster_.Flush();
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
        throw Exception(QCoreApplication::translate("Image",
                                                    "Can't make a picture of %1: it would need "
                                                    "%2 bytes, more than the %3 allowed.")
                            .arg(SizeText(width_, height_))
                            .arg(bytes)
                            .arg(LimitText(limit))
                            .toStdString());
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
            throw Exception(
                QCoreApplication::translate("Image", "Can't make a picture of %1: out of memory.")
                    .arg(SizeText(width_, height_))
                    .toStdString());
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
