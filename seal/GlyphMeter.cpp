#include "korvena/seal/GlyphMeter.h"

namespace korvena {

GlyphMeter::GlyphMeter(AnsiString face, int weight) : face_(std::move(face)), weight_(weight) {
    canvas_.Font().SetName(face_);
}

int GlyphMeter::WeightAt(int points) const {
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
    TextMeasure measure;
    measure.width = canvas_.TextWidth(text);
    measure.height = canvas_.TextHeight(text);
    if (const std::optional<InkBox> ink = canvas_.TextInk(text)) {
        measure.inked = true;
        measure.ink = *ink;
    }
    return kept_.emplace(key, measure).first->second;
}

} // namespace korvena
