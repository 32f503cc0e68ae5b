#include "korvena/seal/GlyphMeter.h"

namespace korvena {

GlyphMeter::GlyphMeter(AnsiString face, int weight)
    : face_(std::move(face)), grow_((weight + 1) / 2) {
    canvas_.Font().SetName(face_);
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
    TextMeasure measure;
    measure.width = canvas_.TextWidth(text);
    measure.height = canvas_.TextHeight(text);
    if (const std::optional<InkBox> ink = canvas_.TextInk(text)) {
        measure.inked = true;
        measure.ink = {ink->left - grow_, ink->top - grow_, ink->right + grow_,
                       ink->bottom + grow_};
    }
    return kept_.emplace(key, measure).first->second;
}

} // namespace korvena
