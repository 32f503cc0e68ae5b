/*
 * TCanvas keeps a pen, brush, font and pen position, and each drawing call turns them into
 * DevicePen, DeviceBrush or DeviceText values for the CanvasDevice given to SetDevice. With no
 * device set, nothing is drawn but the pen position still moves. Text passes through three caches:
 * the last CP932 string decoded, a QFont rebuilt only when the font's name or em height changes,
 * and up to eight RasterFonts, most recently used first, along with the last layout made. End
 * flushes the device.
 */
#include "platform/qt/Canvas.h"

#include "platform/qt/Codepage.h"
#include "platform/qt/FontSubstitution.h"
#include "platform/qt/GuiApplication.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace korvena {

void TPen::SetWidth(int width) {
    // A negative width is ignored and the previous width stays.
    if (width >= 0)
        width_ = width;
}

void TBrush::SetColor(TColor color) {
    color_ = color;
    // Giving a colour makes the brush solid again, even after bsClear.
    style_ = bsSolid;
}

void TBrush::SetStyle(TBrushStyle style) {
    style_ = style;
    // A clear brush also resets its colour to white.
    if (style == bsClear)
        color_ = clWhite;
}

void TFont::SetName(const AnsiString &name) {
    // An empty name leaves the current one; a longer name is cut to MaxNameBytes bytes.
    if (name.empty())
        return;
    name_ = name.substr(0, MaxNameBytes);
}

int TFont::EmHeight() const {
    // round(n x 4 / 3) exactly: the remainder of 4n / 3 is never a half.
    const int64_t points = std::llabs(static_cast<int64_t>(size_));
    // Size 9 gives 37 / 3 = 12, size 10 gives 41 / 3 = 13 and size 11 gives 45 / 3 = 15; a
    // negative size counts by its magnitude, and the result is held within MinEmHeight and
    // MaxEmHeight.
    const int64_t pixels = (points * 4 + 1) / 3;
    return static_cast<int>(std::clamp<int64_t>(pixels, MinEmHeight, MaxEmHeight));
}

const QFont &TCanvas::QtFont() const {
    EnsureGuiApplication();
    const int emHeight = font_.EmHeight();
    // The cached QFont is reused until the em height or the name changes; any other TFont change
    // leaves it as it is.
    if (!qtFont_ || qtFontEmHeight_ != emHeight || qtFontName_ != font_.Name()) {
        // setFamilies, not the family constructor, which would split a name at its commas.
        QFont font;
        font.setFamilies({SubstituteFaceName(DecodeCp932(font_.Name()))});
        font.setPixelSize(emHeight);
        // Every property but the families and the pixel size is fixed here, so one name and size
        // always give the same QFont.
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

namespace {

// Dash patterns of thin styled pens: pixels along the major axis, alternately on and off.
constexpr int Dash[] = {18, 6};
constexpr int Dot[] = {3, 3};
constexpr int DashDot[] = {9, 6, 3, 6};
constexpr int DashDotDot[] = {9, 3, 3, 3, 3, 3};

std::span<const int> DashPattern(TPenStyle style) {
    switch (style) {
    case psDash:
        return Dash;
    case psDot:
        return Dot;
    case psDashDot:
        return DashDot;
    case psDashDotDot:
        return DashDotDot;
    case psSolid:
        break;
    }
    // psSolid, like any style not listed, gives an empty pattern, which is a solid line.
    return {};
}

int ClampToInt(int64_t v) {
    // Saturates instead of wrapping, for pen positions such as x plus a very wide text.
    return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

} // namespace

// Text as the current font lays it out.
struct TCanvas::Laid {
    // One of the fonts_ entries; LayoutFont resets the layout before that entry is dropped.
    RasterFont *font = nullptr;
    QString text;
    std::vector<PlacedGlyph> glyphs;
    int64_t width = 0;
};

TCanvas::TCanvas() = default;
TCanvas::~TCanvas() = default;

void TCanvas::SetDevice(CanvasDevice *device) {
    device_ = device;
}

DevicePen TCanvas::PenForDevice() const {
    DevicePen pen;
    pen.color = pen_.Rgb();
    // Width 0 draws as 1 pixel.
    pen.width = std::max(pen_.Width(), 1);
    pen.thin.color = pen.color;
    // A styled pen shows its pattern only while thin.
    if (!pen.Wide())
        pen.thin.dashes = DashPattern(pen_.Style());
    // The gaps of a dashed pen are painted in the brush colour only while the brush is solid.
    pen.thin.paintGaps = brush_.Style() == bsSolid;
    pen.thin.gapColor = brush_.Rgb();
    return pen;
}

DeviceBrush TCanvas::BrushForDevice() const {
    return {brush_.Style() == bsSolid, brush_.Rgb()};
}

// The pixels a box covers: its corners sorted, the right and bottom edges left out. Empty when
// the corners share a row or column.
DeviceShape TCanvas::Box(int x1, int y1, int x2, int y2) const {
    DeviceShape box;
    box.left = std::min(x1, x2);
    // Box(10, 5, 2, 8) gives left 2, right 9, top 5, bottom 7; the 64-bit right and bottom keep
    // max - 1 from overflowing at INT_MIN.
    box.right = int64_t{std::max(x1, x2)} - 1;
    box.top = std::min(y1, y2);
    box.bottom = int64_t{std::max(y1, y2)} - 1;
    return box;
}

void TCanvas::DrawShape(const DeviceShape &shape) {
    // An empty box draws nothing, neither outline nor fill.
    if (device_ != nullptr && shape.left <= shape.right && shape.top <= shape.bottom)
        device_->Shape(shape, PenForDevice(), BrushForDevice());
}

void TCanvas::MoveTo(int x, int y) {
    penX_ = x;
    penY_ = y;
}

void TCanvas::LineTo(int x, int y) {
    const int64_t x0 = penX_, y0 = penY_;
    penX_ = x;
    penY_ = y;
    // The pen position has already moved, so MoveTo and LineTo keep their meaning with no device.
    if (device_ == nullptr)
        return;
    const DevicePen pen = PenForDevice();
    // A wide pen is sent even for a zero-length line, while a thin one then draws nothing.
    if (pen.Wide())
        device_->WideLine(x0, y0, x, y, pen);
    else if (x0 != x || y0 != y)
        device_->ThinLine(x0, y0, x, y, pen.thin);
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
    DrawShape(Box(x1, y1, x2, y2));
}

void TCanvas::RoundRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight) {
    DeviceShape box = Box(x1, y1, x2, y2);
    const int64_t cw = std::abs(int64_t{cornerWidth}), ch = std::abs(int64_t{cornerHeight});
    // Corners are rounded only when both sizes exceed 1 and the box is not empty, each held within
    // the box's own width and height.
    if (cw > 1 && ch > 1 && box.left <= box.right && box.top <= box.bottom) {
        box.cornerWidth = std::min(cw, box.Width());
        box.cornerHeight = std::min(ch, box.Height());
    }
    DrawShape(box);
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
    DeviceShape box = Box(x1, y1, x2, y2);
    // An ellipse is a rounded box whose corners span the whole box, at least 1 pixel each way.
    box.cornerWidth = std::max<int64_t>(box.Width(), 1);
    box.cornerHeight = std::max<int64_t>(box.Height(), 1);
    DrawShape(box);
}

RasterFont &TCanvas::LayoutFont(const QFont &font) {
    // The list is kept most recently used first; rotate moves only the unique_ptrs, so a
    // RasterFont's address, which laid_ holds, stays valid.
    for (size_t i = 0; i < fonts_.size(); ++i) {
        if (fonts_[i]->Matches(font)) {
            std::rotate(fonts_.begin(), fonts_.begin() + static_cast<std::ptrdiff_t>(i),
                        fonts_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            return *fonts_.front();
        }
    }
    constexpr size_t kept = 8;
    if (fonts_.size() >= kept) {
        // Drops the cached layout before its font is destroyed, so laid_ never points at a freed
        // font.
        if (laid_ && laid_->font == fonts_.back().get())
            laid_.reset();
        fonts_.pop_back();
    }
    fonts_.insert(fonts_.begin(), std::make_unique<RasterFont>(font));
    return *fonts_.front();
}

const QString &TCanvas::Decoded(const AnsiString &text) {
    // A one-entry cache: TextWidth, TextHeight and TextOut on the same bytes decode them once.
    if (!decodedValid_ || decodedBytes_ != text) {
        decodedText_ = DecodeCp932(text);
        decodedBytes_ = text;
        decodedValid_ = true;
    }
    return decodedText_;
}

const TCanvas::Laid &TCanvas::Layout(const QString &text, const QFont &font) {
    RasterFont &layout = LayoutFont(font);
    if (!laid_)
        laid_ = std::make_unique<Laid>();
    else if (laid_->font == &layout && laid_->text == text)
        return *laid_;
    laid_->text = text;
    laid_->font = &layout;
    laid_->width = layout.Layout(laid_->text, laid_->glyphs);
    return *laid_;
}

void TCanvas::TextOut(int x, int y, const AnsiString &text) {
    DrawText(x, y, Decoded(text), QtFont(), font_.Rgb());
}

void TCanvas::DrawText(int x, int y, const QString &text, const QFont &font, QRgb color) {
    const Laid &laid = Layout(text, font);
    // The pen ends after the text, clamped, even when no device draws it.
    penX_ = ClampToInt(x + laid.width);
    penY_ = y;
    if (device_ == nullptr || laid.text.isEmpty())
        return;
    RasterFont &layout = *laid.font;
    // A solid brush first fills the text's cell, its width by ascent plus descent, behind the
    // glyphs.
    if (brush_.Style() == bsSolid) {
        device_->FillBox(x, y, x + laid.width - 1, y + layout.Ascent() + layout.Descent() - 1,
                         brush_.Rgb());
    }
    DeviceText run;
    run.x = x;
    run.y = y;
    run.width = laid.width;
    run.ascent = layout.Ascent();
    run.descent = layout.Descent();
    run.text = &laid.text;
    run.font = &font;
    run.layout = &layout;
    run.glyphs = laid.glyphs;
    run.color = color;
    device_->Glyphs(run);
}

QSize TCanvas::TextExtent(const QString &text, const QFont &font) {
    const Laid &laid = Layout(text, font);
    // The height is the font's ascent plus descent, whatever characters the text holds.
    return {ClampToInt(laid.width), ClampToInt(laid.font->Ascent() + laid.font->Descent())};
}

int TCanvas::TextWidth(const AnsiString &text) {
    return TextExtent(Decoded(text), QtFont()).width();
}

int TCanvas::TextHeight(const AnsiString &text) {
    return TextExtent(Decoded(text), QtFont()).height();
}

void TCanvas::End() {
    if (device_ != nullptr)
        device_->Flush();
}

} // namespace korvena
