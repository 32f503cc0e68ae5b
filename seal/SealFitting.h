#pragma once

// Words fitted into the parts of a seal: columns of cells in a circle or a square, a line of text
// in a segment of a circle, a word around a ring. Each finds the largest FONTSIZE at which every
// character's ink (as GlyphMeter measures it) keeps its gap to every line and to its neighbours,
// and where the script's commands put the text so that it lands there.

#include "korvena/seal/GlyphMeter.h"

#include <optional>
#include <string_view>
#include <vector>

namespace korvena {

// The characters of CP932 text, each whole (one or two bytes).
std::vector<AnsiString> CharactersOf(std::string_view text);

// What TextC is given for one text: the box it centres the text in.
struct CentredBox {
    AnsiString text;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    InkBox ink; // where its ink lands, in the picture
};

// The sizes tried: at least `least` points (the smallest legible), at most `most`.
struct PointRange {
    int least = 1, most = 1;
};

// Where ink may lie: within `radius` of the centre, or (not round) inside the rectangle.
struct InkArea {
    bool round = true;
    double cx = 0, cy = 0, radius = 0;
    double left = 0, top = 0, right = 0, bottom = 0;

    bool Holds(const InkBox &ink) const;
};

struct ColumnFit {
    int points = 0;
    std::vector<CentredBox> cells; // right column first, each top down
};

// Columns (the first is the rightmost), a character to a cell; every cell alike. Round areas get
// cells just large enough for the largest ink plus `gap`, the block centred; rectangular ones
// are divided into equal cells that fill them, the ink `gap` / 2 inside each. A column shorter
// than the longest is centred in its height. Nothing when even `least` points won't fit.
std::optional<ColumnFit> FitColumns(GlyphMeter &meter,
                                    const std::vector<std::vector<AnsiString>> &columns,
                                    const InkArea &area, int gap, PointRange points);

struct LineFit {
    int points = 0;
    CentredBox box;
};

// One line of text centred across, its ink `gap` from the edge of `area` and from a straight line
// at `rule`: above it (the ink's bottom at rule - gap) or below it (the ink's top at rule + gap).
std::optional<LineFit> FitLine(GlyphMeter &meter, const AnsiString &text, const InkArea &area,
                               double rule, bool above, int gap, PointRange points);

// The text between two rules, its ink centred between them and `gap` from them and the area's
// edge: `samples` are texts it may be (the widest day a date can be), measured all.
std::optional<LineFit> FitBand(GlyphMeter &meter, const std::vector<AnsiString> &samples,
                               const InkArea &area, double top, double bottom, int gap,
                               PointRange points);

struct ArcFit {
    int points = 0;
    int radius = 0;       // where the cells' tops lie, as TextArc takes it
    int from = 0, to = 0; // TextArc's angles: clockwise from 12, symmetric about it
};

// A word around the seal's centre, tops outwards, its ink between `inner` and `outer` (radii), the
// same gap to both as near as whole pixels allow, characters evenly spaced and at least `gap`
// apart, the whole centred on the top and spread over at most `spread` degrees.
std::optional<ArcFit> FitArc(GlyphMeter &meter, const AnsiString &text, double inner, double outer,
                             int gap, double spread, PointRange points);

} // namespace korvena
