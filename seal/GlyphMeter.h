#pragma once

// Text measured as the script will draw it: the same canvas, font matching and glyphs, so a
// seal fitted by these numbers is the seal the renderer draws.

#include "korvena/draw/Canvas.h"
#include "korvena/platform/AnsiString.h"

#include <map>
#include <optional>
#include <utility>

namespace korvena {

// A text's cell (what TextC centres) and where its ink lies from the cell's top-left.
struct TextMeasure {
    int width = 0, height = 0;
    std::optional<InkBox> ink; // none for text without ink

    // The ink's extent; 0 without ink.
    int InkWidth() const { return ink ? static_cast<int>(ink->right - ink->left) : 0; }
    int InkHeight() const { return ink ? static_cast<int>(ink->bottom - ink->top) : 0; }
};

class GlyphMeter {
public:
    // `face` as FONTNAME takes it (CP932); `weight` as FONTWEIGHT takes it, in pixels, or
    // AutomaticWeight for a weight that follows the size. The ink measured is the thickened
    // strokes' own.
    static constexpr int AutomaticWeight = -1;
    GlyphMeter(const AnsiString &face, int weight);

    // The FONTWEIGHT text at FONTSIZE `points` is drawn with: the weight given, or a 24th of the
    // em, about the thickness a carved line adds to a Mincho's strokes.
    int WeightAt(int points) const;

    // The text at FONTSIZE `points`; kept, since fitting asks the same sizes again.
    const TextMeasure &Measure(const AnsiString &text, int points);

    // The em in pixels that FONTSIZE `points` gives.
    static int EmOf(int points);

private:
    int weight_;
    TCanvas canvas_;
    std::map<std::pair<int, AnsiString>, TextMeasure> kept_;
};

} // namespace korvena
