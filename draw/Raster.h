#pragma once

// The pixel device: the canvas's lines, shapes, text cells and glyphs written into a picture,
// pixel for pixel as scripts were measured to draw (which pixels an outline, a fill, a wide pen
// or a dash pattern covers, which a glyph's mask or outline covers).

#include "korvena/draw/CanvasDevice.h"
#include "korvena/draw/Picture.h"

#include <memory>

namespace korvena {

// Draws onto the pixels of one picture (not owned; they must outlive the device) by the pixel
// rules scripts were measured against. Drawing is clipped to the picture and costs no more than
// the part inside it. Colours are written opaque, so a see-through picture stays premultiplied.
class RasterDevice : public CanvasDevice {
public:
    explicit RasterDevice(PictureView picture = {});
    ~RasterDevice() override;
    RasterDevice(const RasterDevice &) = delete;
    RasterDevice &operator=(const RasterDevice &) = delete;

    void ThinLine(int64_t x0, int64_t y0, int64_t x1, int64_t y1,
                  const DeviceStroke &stroke) override;
    void WideLine(int64_t x0, int64_t y0, int64_t x1, int64_t y1, const DevicePen &pen) override;
    void Shape(const DeviceShape &shape, const DevicePen &pen, const DeviceBrush &brush) override;
    void FillBox(int64_t left, int64_t top, int64_t right, int64_t bottom, Argb color) override;
    void Glyphs(const DeviceText &text) override;
    void TurnedGlyphs(const DeviceTurnedText &text) override;

    // Draws on other pixels from now on.
    void SetPicture(PictureView picture);

private:
    class Impl;
    std::unique_ptr<Impl> d_;
};

} // namespace korvena
