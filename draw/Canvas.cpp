/*
 * Turns the pen, brush and font state into calls on a CanvasDevice, settling boxes, corners, dash
 * patterns and text cells before anything reaches the device. Three caches sit behind the text
 * calls: the last CP932 bytes decoded, the last text laid out, and up to eight TextLayouts kept
 * most recently used first. Layout always goes through LayoutFont first, which moves the font to
 * the front. Evicting a font also drops the laid text that points at it, so no pointer outlives
 * its layout. The current position moves even when no device is set.
 */
#include "korvena/draw/Canvas.h"

#include "korvena/platform/Codepage.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace korvena {

// A negative width leaves the previous width as it was. A width of 0 is stored, and PenForDevice
// turns it into 1.
void TPen::SetWidth(int width) {
    if (width >= 0)
        width_ = width;
}

void TBrush::SetColor(TColor color) {
    color_ = color;
    // Because of this, SetStyle(bsClear) followed by SetColor gives a solid brush again.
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
    // Example: 9 points gives (36 + 1) / 3 = 12 pixels, and 10 points gives 41 / 3 = 13 (13.33
    // rounded). A size of 0 gives 0, which the clamp raises to MinEmHeight.
    const int64_t pixels = (points * 4 + 1) / 3;
    return static_cast<int>(std::clamp<int64_t>(pixels, MinEmHeight, MaxEmHeight));
}

namespace {

// Dash patterns of thin styled pens: pixels along the major axis, alternately on and off.
constexpr int Dash[] = {18, 6};
constexpr int Dot[] = {3, 3};
constexpr int DashDot[] = {9, 6, 3, 6};
constexpr int DashDotDot[] = {9, 3, 3, 3, 3, 3};

// psSolid, and any style not listed, gets an empty pattern.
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
    return {};
}

// Used where an int64 sum such as x + width can pass the range of int.
int ClampToInt(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

} // namespace

// Text as the current font lays it out.
struct TCanvas::Laid {
    // Points into fonts_. LayoutFont resets laid_ before freeing this font, so the pointer never
    // dangles.
    TextLayout *font = nullptr;
    std::u16string text;
    std::vector<PlacedGlyph> glyphs;
    int64_t width = 0;
};

TCanvas::TCanvas() = default;
TCanvas::~TCanvas() = default;

void TCanvas::SetDevice(CanvasDevice *device) {
    device_ = device;
}

// Gaps take the brush colour only when the brush is solid.
DevicePen TCanvas::PenForDevice() const {
    DevicePen pen;
    pen.color = pen_.Rgb();
    pen.width = std::max(pen_.Width(), 1);
    pen.thin.color = pen.color;
    // A styled pen shows its pattern only while thin.
    if (!pen.Wide())
        pen.thin.dashes = DashPattern(pen_.Style());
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
    // These are int64 so that subtracting 1 from INT32_MIN cannot overflow. Example: Box(10, 5, 2,
    // 8) gives columns 2..9 and rows 5..7.
    box.right = int64_t{std::max(x1, x2)} - 1;
    box.top = std::min(y1, y2);
    box.bottom = int64_t{std::max(y1, y2)} - 1;
    return box;
}

void TCanvas::DrawShape(const DeviceShape &shape) {
    // An empty box, or no device, draws nothing.
    if (device_ != nullptr && shape.left <= shape.right && shape.top <= shape.bottom)
        device_->Shape(shape, PenForDevice(), BrushForDevice());
}

void TCanvas::MoveTo(int x, int y) {
    penX_ = x;
    penY_ = y;
}

void TCanvas::LineTo(int x, int y) {
    // The position is updated before the device check, so LineTo moves it even with no device.
    const int64_t x0 = penX_, y0 = penY_;
    penX_ = x;
    penY_ = y;
    if (device_ == nullptr)
        return;
    const DevicePen pen = PenForDevice();
    // A wide pen draws even a zero-length line, whose round caps make a dot. A thin one draws
    // nothing in that case.
    if (pen.Wide())
        device_->WideLine(x0, y0, x, y, pen);
    else if (x0 != x || y0 != y)
        device_->ThinLine(x0, y0, x, y, pen.thin);
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
    DrawShape(Box(x1, y1, x2, y2));
}

namespace {

// Corners of cornerWidth x cornerHeight (magnitudes, limited to the box). A box too thin for
// them, or corners too small to curve, make the shape the rectangle.
void SetCorners(DeviceShape &box, int64_t cornerWidth, int64_t cornerHeight) {
    if (box.left > box.right || box.top > box.bottom)
        return;
    // Example: a corner size of 0 is raised to 1, and the check below then leaves the shape a
    // rectangle.
    const int64_t ew = std::clamp<int64_t>(cornerWidth, 1, box.Width());
    const int64_t eh = std::clamp<int64_t>(cornerHeight, 1, box.Height());
    if (box.Width() <= 2 || box.Height() <= 2 || ew <= 1 || eh <= 1)
        return;
    box.rectangle = false;
    box.cornerWidth = ew;
    box.cornerHeight = eh;
}

} // namespace

void TCanvas::RoundRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight) {
    DeviceShape box = Box(x1, y1, x2, y2);
    SetCorners(box, std::abs(int64_t{cornerWidth}), std::abs(int64_t{cornerHeight}));
    DrawShape(box);
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
    DeviceShape box = Box(x1, y1, x2, y2);
    // An ellipse is a rounded box whose corners take up the whole box.
    SetCorners(box, box.Width(), box.Height());
    DrawShape(box);
}

TextLayout &TCanvas::LayoutFont(const FontRequest &font) {
    // A linear search is enough for at most eight entries. A hit is rotated to the front, which
    // keeps the list in most-recently-used order.
    for (size_t i = 0; i < fonts_.size(); ++i) {
        if (fonts_[i]->Matches(font)) {
            std::rotate(fonts_.begin(), fonts_.begin() + static_cast<std::ptrdiff_t>(i),
                        fonts_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            return *fonts_.front();
        }
    }
    constexpr size_t kept = 8;
    // The last entry is the least recently used, so it is the one dropped.
    if (fonts_.size() >= kept) {
        if (laid_ && laid_->font == fonts_.back().get())
            laid_.reset();
        fonts_.pop_back();
    }
    fonts_.insert(fonts_.begin(), std::make_unique<TextLayout>(font));
    return *fonts_.front();
}

const std::u16string &TCanvas::Decoded(const AnsiString &text) {
    // The flag marks whether the cache has been filled at all. Otherwise only the last bytes
    // decoded are kept.
    if (!decodedValid_ || decodedBytes_ != text) {
        decodedText_ = DecodeCp932(text);
        decodedBytes_ = text;
        decodedValid_ = true;
    }
    return decodedText_;
}

const TCanvas::Laid &TCanvas::Layout(std::u16string_view text, const FontRequest &font) {
    TextLayout &layout = LayoutFont(font);
    // Reuse needs the same font object and the same text. An evicted font's laid text has already
    // been reset, so a new layout at a reused address cannot match by mistake.
    if (!laid_)
        laid_ = std::make_unique<Laid>();
    else if (laid_->font == &layout && laid_->text == text)
        return *laid_;
    laid_->text.assign(text);
    laid_->font = &layout;
    // Layout fills glyphs and returns the advance width that the cell, the fill and the pen move
    // all use.
    laid_->width = layout.Layout(laid_->text, laid_->glyphs);
    return *laid_;
}

void TCanvas::TextOut(int x, int y, const AnsiString &text) {
    DrawText(x, y, Decoded(text), font_.Request(), font_.Rgb());
}

void TCanvas::DrawText(int x, int y, std::u16string_view text, const FontRequest &font,
                       Argb color) {
    const Laid &laid = Layout(text, font);
    // The pen moves before the device and empty-text checks, so measuring-free moves happen
    // without a device too. The int64 sum is clamped back into int.
    penX_ = ClampToInt(x + laid.width);
    penY_ = y;
    if (device_ == nullptr || laid.text.empty())
        return;
    TextLayout &layout = *laid.font;
    if (brush_.Style() == bsSolid) {
        // The fill covers x .. x + width - 1, leaving the right and bottom edges out as shapes do.
        // It is drawn before the glyphs so the text lies on top.
        device_->FillBox(x, y, x + laid.width - 1, y + layout.Ascent() + layout.Descent() - 1,
                         brush_.Rgb());
    }
    DeviceText run;
    run.x = x;
    run.y = y;
    run.width = laid.width;
    run.ascent = layout.Ascent();
    run.descent = layout.Descent();
    run.text = laid.text;
    run.layout = &layout;
    run.glyphs = laid.glyphs;
    run.color = color;
    device_->Glyphs(run);
}

CanvasSize TCanvas::TextExtent(std::u16string_view text, const FontRequest &font) {
    const Laid &laid = Layout(text, font);
    // The height is ascent plus descent, so it does not depend on the text.
    return {ClampToInt(laid.width), ClampToInt(laid.font->Ascent() + laid.font->Descent())};
}

int TCanvas::TextWidth(const AnsiString &text) {
    return TextExtent(Decoded(text), font_.Request()).width;
}

int TCanvas::TextHeight(const AnsiString &text) {
    return TextExtent(Decoded(text), font_.Request()).height;
}

std::optional<InkBox> TCanvas::TextInk(const AnsiString &text) {
    const Laid &laid = Layout(Decoded(text), font_.Request());
    const TextLayout &layout = *laid.font;
    std::optional<InkBox> ink;
    for (const PlacedGlyph &g : laid.glyphs) {
        std::optional<InkBox> glyph = layout.Ink(g.face, g.glyph);
        if (!glyph)
            continue;
        // Glyph ink is given relative to the glyph's pen point on the baseline. Shifting by the
        // glyph's x and by the ascent gives cell coordinates. Ink stays empty if no glyph has any.
        const int64_t dx = g.x, dy = layout.Ascent();
        Include(ink, {glyph->left + dx, glyph->top + dy, glyph->right + dx, glyph->bottom + dy});
    }
    return ink;
}

struct TCanvas::Character {
    std::u16string text;
    bool wide = false; // a double-byte character
    int64_t width = 0;
    std::vector<PlacedGlyph> glyphs;
};

std::vector<TCanvas::Character> TCanvas::Characters(const AnsiString &text, TextLayout &layout) {
    std::vector<Character> characters;
    for (size_t i = 0; i < text.size();) {
        // A lead byte in the last position is taken alone, as a one-byte character.
        const bool wide = IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size();
        const size_t length = wide ? 2 : 1;
        Character c;
        c.text = DecodeCp932(std::string_view(text).substr(i, length));
        c.wide = wide;
        // Each character is laid out alone, so it has its own width and glyph positions.
        c.width = layout.Layout(c.text, c.glyphs);
        characters.push_back(std::move(c));
        i += length;
    }
    return characters;
}

void TCanvas::DrawTurned(TextLayout &layout, const std::vector<TurnedGlyph> &glyphs) {
    if (device_ == nullptr || glyphs.empty())
        return;
    DeviceTurnedText run;
    run.ascent = layout.Ascent();
    run.descent = layout.Descent();
    run.layout = &layout;
    run.glyphs = glyphs;
    run.color = font_.Rgb();
    device_->TurnedGlyphs(run);
}

namespace {

// Where character i of n stands on the arc: angles a1 + (a2 - a1) i / (n - 1), the middle one
// alone, worked as exact fractions so that a quarter turn comes out exactly.
struct ArcAngle {
    double degrees = 0; // in [0, 360)
    double sine = 0, cosine = 1;
};

// Example: a1 = 0, a2 = 90, n = 3, i = 1 gives numerator 90 over denominator 2, so 45°. i = 2
// gives 180 / 2, which is an exact quarter turn, so sine 1 and cosine 0.
ArcAngle AngleOnArc(int64_t a1, int64_t a2, int64_t i, int64_t n) {
    int64_t numerator = 0, denominator = 1;
    if (n == 1) {
        numerator = a1 + a2;
        denominator = 2;
    } else {
        numerator = a1 * (n - 1) + (a2 - a1) * i;
        denominator = n - 1;
    }
    const int64_t turn = 360 * denominator;
    // The double modulo puts negative angles into [0, turn). Example: a1 = a2 = -90 with n = 1
    // gives -180 / 2, which reduces to 540 / 2 = 270°.
    const int64_t reduced = ((numerator % turn) + turn) % turn;
    ArcAngle angle;
    angle.degrees = static_cast<double>(reduced) / static_cast<double>(denominator);
    // Exact quarter turns take exact values, so no residue such as sin(180°) ≈ 1e-16 shifts a
    // glyph.
    if (reduced % (90 * denominator) == 0) {
        constexpr double sines[] = {0, 1, 0, -1};
        const auto quarter = static_cast<size_t>(reduced / (90 * denominator));
        angle.sine = sines[quarter];
        angle.cosine = sines[(quarter + 1) % 4];
    } else {
        constexpr double radiansPerDegree = 3.14159265358979323846 / 180;
        angle.sine = std::sin(angle.degrees * radiansPerDegree);
        angle.cosine = std::cos(angle.degrees * radiansPerDegree);
    }
    return angle;
}

// The turn of a glyph cell cellWidth x height about its centre, which lands at (x, y).
Affine TurnAbout(int64_t cellWidth, double height, double x, double y, double sine, double cosine) {
    // The translation makes the turned cell centre (cx, cy) land on (x, y).
    const double cx = static_cast<double>(cellWidth) / 2, cy = height / 2;
    return {
        cosine, -sine, sine, cosine, x - (cx * cosine - cy * sine), y - (cx * sine + cy * cosine)};
}

} // namespace

void TCanvas::TextArc(const AnsiString &text, int cx, int cy, int r, int a1, int a2) {
    if (text.empty())
        return;
    TextLayout &layout = LayoutFont(font_.Request());
    const std::vector<Character> characters = Characters(text, layout);
    const auto n = static_cast<int64_t>(characters.size());
    const double height = static_cast<double>(layout.Ascent() + layout.Descent());
    // The cell's centre lies half its height inside the circle its top touches.
    const double reach = static_cast<double>(r) - height / 2;
    std::vector<TurnedGlyph> glyphs;
    for (int64_t i = 0; i < n; ++i) {
        const Character &c = characters[static_cast<size_t>(i)];
        const ArcAngle angle = AngleOnArc(a1, a2, i, n);
        // y grows downward, so 0° points up. Example: 90° puts the centre at (cx + reach, cy).
        const double centreX = cx + reach * angle.sine;
        const double centreY = cy - reach * angle.cosine;
        for (size_t g = 0; g < c.glyphs.size(); ++g) {
            glyphs.push_back(
                {c.glyphs[g].face, c.glyphs[g].glyph, c.glyphs[g].x, c.width, centreX, centreY,
                 angle.degrees,
                 TurnAbout(c.width, height, centreX, centreY, angle.sine, angle.cosine),
                 g == 0 ? c.text : std::u16string()});
        }
    }
    DrawTurned(layout, glyphs);
}

void TCanvas::TextVertical(int x, int y, const AnsiString &text) {
    if (text.empty())
        return;
    TextLayout &layout = LayoutFont(font_.Request());
    const std::vector<Character> characters = Characters(text, layout);
    const int64_t column = layout.FullWidth();
    const double height = static_cast<double>(layout.Ascent() + layout.Descent());
    std::vector<TurnedGlyph> glyphs;
    int64_t top = y;
    for (const Character &c : characters) {
        // Whole pixels across, so that the glyph lands where Text would put it.
        const int64_t left = x + (column - c.width) / 2;
        const double centreX = static_cast<double>(left) + static_cast<double>(c.width) / 2;
        const double centreY = static_cast<double>(top) + height / 2;
        for (size_t g = 0; g < c.glyphs.size(); ++g) {
            const PlacedGlyph &placed = c.glyphs[g];
            // Only double-byte characters are swapped for vertical forms. A glyph that was swapped
            // carries no text.
            const uint32_t form =
                c.wide ? layout.VerticalForm(placed.face, placed.glyph) : placed.glyph;
            glyphs.push_back({placed.face, form, placed.x, c.width, centreX, centreY, 0,
                              TurnAbout(c.width, height, centreX, centreY, 0, 1),
                              g == 0 && form == placed.glyph ? c.text : std::u16string()});
        }
        top += column;
    }
    DrawTurned(layout, glyphs);
}

CanvasSize TCanvas::VerticalExtent(const AnsiString &text) {
    TextLayout &layout = LayoutFont(font_.Request());
    int64_t count = 0;
    for (size_t i = 0; i < text.size(); ++count)
        i += IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
    const int64_t column = layout.FullWidth();
    return {ClampToInt(count == 0 ? 0 : column), ClampToInt(count * column)};
}

} // namespace korvena
