/*
 * Measures text at a given point size and keeps each result. The canvas's face is set once in the
 * constructor, while the size and thickening are set again before every measurement that isn't
 * already kept; results are kept in a map keyed by (points, text), so the references Measure
 * returns stay valid as the map grows.
 */
#include "korvena/seal/GlyphMeter.h"

namespace korvena {

GlyphMeter::GlyphMeter(const AnsiString &face, int weight) : weight_(weight) {
    canvas_.Font().SetName(face);
}

int GlyphMeter::WeightAt(int points) const {
    // A negative weight means automatic: a 24th of the em, rounded to nearest; an em of 36 gives
    // (36 + 12) / 24 = 2.
    return weight_ >= 0 ? weight_ : (EmOf(points) + 12) / 24;
}

int GlyphMeter::EmOf(int points) {
    TFont font;
    font.SetSize(points);
    return font.EmHeight();
}

const TextMeasure &GlyphMeter::Measure(const AnsiString &text, int points) {
    const auto key = std::make_pair(points, text);
    if (const auto kept = kept_.find(key); kept != kept_.end())
        return kept->second;
    canvas_.Font().SetSize(points);
    canvas_.Font().SetThicken(WeightAt(points));
    const TextMeasure measure{canvas_.TextWidth(text), canvas_.TextHeight(text),
                              canvas_.TextInk(text)};
    return kept_.emplace(key, measure).first->second;
}

} // namespace korvena
