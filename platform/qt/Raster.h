#pragma once

// The pixel device: the canvas's lines, shapes, text cells and glyphs written into a 32-bit
// QImage, pixel for pixel as scripts were measured to draw (which pixels an outline, a fill, a
// wide pen or a dash pattern covers).

#include "platform/qt/CanvasDevice.h"

#include <QImage>

#include <memory>

namespace korvena {

// Draws onto one QImage (Format_RGB32, ARGB32 or ARGB32_Premultiplied; other formats and a null
// image are left untouched) by the pixel rules scripts were measured against. Drawing is clipped
// to the image and costs no more than the part inside it. Glyphs need a QGuiApplication; the rest
// does not. The image must outlive the device (or Flush() be called first), and nothing else may
// paint on it between glyphs and the next Flush().
class RasterDevice : public CanvasDevice {
public:
    explicit RasterDevice(QImage &image);
    ~RasterDevice() override;
    RasterDevice(const RasterDevice &) = delete;
    RasterDevice &operator=(const RasterDevice &) = delete;

    void ThinLine(int64_t x0, int64_t y0, int64_t x1, int64_t y1,
                  const DeviceStroke &stroke) override;
    void WideLine(int64_t x0, int64_t y0, int64_t x1, int64_t y1, const DevicePen &pen) override;
    void Shape(const DeviceShape &shape, const DevicePen &pen, const DeviceBrush &brush) override;
    void FillBox(int64_t left, int64_t top, int64_t right, int64_t bottom, QRgb color) override;
    void Glyphs(const DeviceText &text) override;
    void TurnedGlyphs(const DeviceTurnedText &text) override;
    // Ends the painter glyphs keep open; the next glyphs open it again.
    void Flush() override;

private:
    class Impl;
    std::unique_ptr<Impl> d_;
};

} // namespace korvena
