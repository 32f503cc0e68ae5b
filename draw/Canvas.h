#pragma once

// The drawing state of an image: pen, brush and font, and the canvas that holds them together
// with the surface they draw on. The setters keep the rules scripts rely on (a negative pen width
// is ignored, a clear brush is white, a face name keeps 31 bytes).

#include "korvena/draw/CanvasDevice.h"
#include "korvena/draw/TextLayout.h"
#include "korvena/platform/AnsiString.h"
#include "korvena/platform/Graphics.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvena {

struct CanvasPoint {
    int x = 0, y = 0;
    bool operator==(const CanvasPoint &) const = default;
};

struct CanvasSize {
    int width = 0, height = 0;
    bool operator==(const CanvasSize &) const = default;
};

// Draws lines and the outlines of shapes. Width is in surface pixels; 0 draws like 1.
class TPen {
public:
    TColor Color() const { return color_; }
    void SetColor(TColor color) { color_ = color; }
    int Width() const { return width_; }
    // A negative width is ignored.
    void SetWidth(int width);
    TPenStyle Style() const { return style_; }
    void SetStyle(TPenStyle style) { style_ = style; }
    TPenMode Mode() const { return mode_; }
    void SetMode(TPenMode mode) { mode_ = mode; }

    // The pixel the colour draws as.
    Argb Rgb() const { return ResolveColor(color_); }

private:
    TColor color_ = clBlack;
    int width_ = 1;
    TPenStyle style_ = psSolid;
    TPenMode mode_ = pmCopy;
};

// Fills shapes and paints behind text and in the gaps of styled lines, unless clear.
class TBrush {
public:
    TColor Color() const { return color_; }
    // A colour makes a clear brush solid.
    void SetColor(TColor color);
    TBrushStyle Style() const { return style_; }
    // bsClear also turns the colour white.
    void SetStyle(TBrushStyle style);

    Argb Rgb() const { return ResolveColor(color_); }

private:
    TColor color_ = clWhite;
    TBrushStyle style_ = bsSolid;
};

// The face name (CP932 bytes), size and colour text draws with.
class TFont {
public:
    // Face names are stored in a 32-byte field: longer names keep their first 31 bytes, even
    // where that splits a double-byte character.
    static constexpr size_t MaxNameBytes = 31;
    // Em heights are kept within these bounds, whatever the size in points: below one pixel
    // nothing can be drawn, and an em beyond the surface's 32-bit coordinates is larger than
    // any surface (sizes over 1,610,612,735 points).
    static constexpr int MinEmHeight = 1;
    static constexpr int MaxEmHeight = std::numeric_limits<int>::max();

    const AnsiString &Name() const { return name_; }
    // An empty name is ignored.
    void SetName(const AnsiString &name);
    // Points, as set.
    int Size() const { return size_; }
    void SetSize(int points) { size_ = points; }
    TColor Color() const { return color_; }
    void SetColor(TColor color) { color_ = color; }
    // Pixels the strokes are thickened by (FontRequest::thicken), 0 .. MaxThicken: a value
    // beyond is held at the nearest bound. Thickening past a few ems only fills the cell, and
    // the bound keeps a glyph's mask within a few megabits.
    static constexpr int MaxThicken = 1000;
    int Thicken() const { return thicken_; }
    void SetThicken(int pixels) { thicken_ = std::clamp(pixels, 0, MaxThicken); }

    // The character (em) height in pixels: round(|points| x 96 / 72) at a fixed 96 pixels per
    // inch, kept within MinEmHeight..MaxEmHeight. A negative size counts by its magnitude, which
    // keeps such text about the size Windows gives it; 0 gives the minimum.
    int EmHeight() const;
    Argb Rgb() const { return ResolveColor(color_); }
    // The font text is laid out in: the face as named, the em height, a normal weight, the
    // thickening.
    FontRequest Request() const { return {name_, EmHeight(), 400, thicken_}; }

private:
    // "ＭＳ Ｐゴシック", the user-interface font of a Japanese system.
    AnsiString name_ = "\x82\x6C\x82\x72\x20\x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E";
    int size_ = 9;
    TColor color_ = clWindowText;
    int thicken_ = 0;
};

// The pen, brush and font of an image, the current position, and the drawing operations that
// use them. Every geometry rule is settled here, once: corners sorted and the right and bottom
// edges left out, a corner size of 0 or 1 giving a rectangle, the dash pattern of a thin styled
// pen (a wide pen draws solid), the text cell from the font's metrics. What is settled goes to
// the device (pixels or vectors); without a device only the current position moves. Owned by
// its TImage.
class TCanvas {
public:
    TCanvas();
    ~TCanvas();
    TCanvas(const TCanvas &) = delete;
    TCanvas &operator=(const TCanvas &) = delete;

    TPen &Pen() { return pen_; }
    const TPen &Pen() const { return pen_; }
    TBrush &Brush() { return brush_; }
    const TBrush &Brush() const { return brush_; }
    TFont &Font() { return font_; }
    const TFont &Font() const { return font_; }

    // Where drawing goes, or null; not owned. The canvas's state stays as it is.
    void SetDevice(CanvasDevice *device);
    CanvasDevice *Device() const { return device_; }

    // Drawing, with the pen, brush and font as they are at the call. Coordinates may be any
    // 32-bit values: what falls outside the surface is cut off.

    // The current position, where LineTo starts; MoveTo draws nothing.
    void MoveTo(int x, int y);
    CanvasPoint PenPos() const { return {penX_, penY_}; }
    // A line from the current position to (x, y), which becomes the current position. A thin
    // pen paints the start pixel but not the end pixel (nothing for a zero-length line); a wide
    // one includes both ends with round caps. A styled pen paints its gaps with a solid brush.
    void LineTo(int x, int y);
    // Shapes in the box with corners (x1, y1) and (x2, y2), in either order: filled with the
    // brush, outlined with the pen, the right and bottom edges left out.
    void Rectangle(int x1, int y1, int x2, int y2);
    // Corners are quarters of a cornerWidth x cornerHeight ellipse (magnitudes, limited to the
    // box); a size of 0 or 1 gives the rectangle.
    void RoundRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight);
    void Ellipse(int x1, int y1, int x2, int y2);
    // Text (CP932 bytes) with the top-left corner of its cell at (x, y), in the font's colour on
    // the brush (a solid brush paints the cell first). The current position becomes
    // (x + width, y).
    void TextOut(int x, int y, const AnsiString &text);
    // The width and height of the text's cell in the current font; the height is the font's
    // ascent plus descent, whatever the text.
    int TextWidth(const AnsiString &text);
    int TextHeight(const AnsiString &text);
    // Where the text's ink lies from the top-left of its cell; nothing for text without ink.
    // Thickened text takes in its thickening: up to an em of TextLayout::MaxMaskEm the box is
    // exactly the pixels drawn; beyond, the outlines' box widened by (thicken + 1) / 2 on each
    // side (TextLayout::Ink).
    std::optional<InkBox> TextInk(const AnsiString &text);
    // The same for text already decoded (UTF-16), in a font and colour of the caller's: what
    // TextOut does once it has decoded the bytes and taken the current font.
    void DrawText(int x, int y, std::u16string_view text, const FontRequest &font, Argb color);
    CanvasSize TextExtent(std::u16string_view text, const FontRequest &font);

    // Text placed a character at a time (a lead and trail byte pair is one character): glyphs
    // only, in the font's colour, never on a cell background; the current position stays.
    //
    // Around a circle: the cell centres evenly spaced on angles from a1 to a2 (degrees, 0 at
    // twelve o'clock, growing clockwise; a1 > a2 runs anticlockwise; a single character at the
    // middle angle), each character turned so that its top faces away from (cx, cy) and the
    // top of its cell lies r from it.
    void TextArc(const AnsiString &text, int cx, int cy, int r, int a1, int a2);
    // Down a column whose top-left is (x, y), as wide as a full-width character and advancing
    // by that: each character centred across it, full-width ones in their vertical forms,
    // half-width ones upright.
    void TextVertical(int x, int y, const AnsiString &text);
    // The column's width and height.
    CanvasSize VerticalExtent(const AnsiString &text);

private:
    DevicePen PenForDevice() const;
    DeviceBrush BrushForDevice() const;
    DeviceShape Box(int x1, int y1, int x2, int y2) const;
    void DrawShape(const DeviceShape &shape);
    // The laid-out text, kept until other text or another font is asked for: centring
    // measures and then draws the same text.
    struct Laid;
    const Laid &Layout(std::u16string_view text, const FontRequest &font);
    TextLayout &LayoutFont(const FontRequest &font);
    const std::u16string &Decoded(const AnsiString &text);
    // The characters of the text, each decoded and laid out on its own.
    struct Character;
    std::vector<Character> Characters(const AnsiString &text, TextLayout &layout);
    void DrawTurned(TextLayout &layout, const std::vector<TurnedGlyph> &glyphs);

    TPen pen_;
    TBrush brush_;
    TFont font_;
    CanvasDevice *device_ = nullptr;
    int penX_ = 0, penY_ = 0;

    std::unique_ptr<Laid> laid_;
    AnsiString decodedBytes_;
    std::u16string decodedText_;
    bool decodedValid_ = false;
    std::vector<std::unique_ptr<TextLayout>> fonts_; // most recently used first
};

} // namespace korvena
