#include "platform/qt/Canvas.h"

#include "platform/qt/Codepage.h"
#include "platform/qt/FontSubstitution.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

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
