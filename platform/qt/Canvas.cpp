#include "platform/qt/Canvas.h"

#include "platform/qt/CanvasObserver.h"
#include "platform/qt/Codepage.h"
#include "platform/qt/FontSubstitution.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace korvena {

void TPen::SetWidth(int width) {
    if (width >= 0)
        width_ = width;
}

void TBrush::SetColor(TColor color) {
    color_ = color;
    style_ = bsSolid;
}

void TBrush::SetStyle(TBrushStyle style) {
    style_ = style;
    if (style == bsClear)
        color_ = clWhite;
}

void TFont::SetName(const AnsiString &name) {
    if (name.empty())
        return;
    name_ = name.substr(0, MaxNameBytes);
}

int TFont::EmHeight() const {
    // round(n x 4 / 3) exactly: the remainder of 4n / 3 is never a half.
    const int64_t points = std::llabs(static_cast<int64_t>(size_));
    const int64_t pixels = (points * 4 + 1) / 3;
    return static_cast<int>(std::clamp<int64_t>(pixels, MinEmHeight, MaxEmHeight));
}

const QFont &TCanvas::QtFont() const {
    const int emHeight = font_.EmHeight();
    if (!qtFont_ || qtFontEmHeight_ != emHeight || qtFontName_ != font_.Name()) {
        // setFamilies, not the family constructor, which would split a name at its commas.
        QFont font;
        font.setFamilies({SubstituteFaceName(DecodeCp932(font_.Name()))});
        font.setPixelSize(emHeight);
        font.setWeight(QFont::Normal);
        font.setItalic(false);
        font.setUnderline(false);
        font.setStrikeOut(false);
        font.setStyleStrategy(QFont::NoAntialias);
        font.setHintingPreference(QFont::PreferFullHinting);
        font.setKerning(false);
        qtFont_ = font;
        qtFontName_ = font_.Name();
        qtFontEmHeight_ = emHeight;
    }
    return *qtFont_;
}

RasterPen TCanvas::PenForRaster() const {
    return {pen_.Rgb(), pen_.Width(), pen_.Style()};
}

RasterBrush TCanvas::BrushForRaster() const {
    return {brush_.Style(), brush_.Rgb()};
}

const QString &TCanvas::Decoded(const AnsiString &text) {
    if (!decodedValid_ || decodedBytes_ != text) {
        decodedText_ = DecodeCp932(text);
        decodedBytes_ = text;
        decodedValid_ = true;
    }
    return decodedText_;
}

void TCanvas::MoveTo(int x, int y) {
    raster_.MoveTo(x, y);
}

void TCanvas::LineTo(int x, int y) {
    const QPoint from = raster_.PenPos();
    raster_.LineTo(x, y, PenForRaster(), BrushForRaster());
    if (observer_)
        observer_->LineDrawn(*this, from.x(), from.y(), x, y);
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
    raster_.Rectangle(x1, y1, x2, y2, PenForRaster(), BrushForRaster());
    if (observer_)
        observer_->RectangleDrawn(*this, x1, y1, x2, y2);
}

void TCanvas::RoundRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight) {
    raster_.RoundRect(x1, y1, x2, y2, cornerWidth, cornerHeight, PenForRaster(), BrushForRaster());
    if (observer_)
        observer_->RoundRectDrawn(*this, x1, y1, x2, y2, cornerWidth, cornerHeight);
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
    raster_.Ellipse(x1, y1, x2, y2, PenForRaster(), BrushForRaster());
    if (observer_)
        observer_->EllipseDrawn(*this, x1, y1, x2, y2);
}

void TCanvas::TextOut(int x, int y, const AnsiString &text) {
    raster_.TextOut(x, y, Decoded(text), QtFont(), font_.Rgb(), BrushForRaster());
    if (observer_)
        observer_->TextDrawn(*this, x, y, text);
}

int TCanvas::TextWidth(const AnsiString &text) {
    return raster_.TextExtent(Decoded(text), QtFont()).width();
}

int TCanvas::TextHeight(const AnsiString &text) {
    return raster_.TextExtent(Decoded(text), QtFont()).height();
}

} // namespace korvena
