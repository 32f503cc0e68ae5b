/*
 * Finds the largest font size at which a seal's text fits one of its parts, and the boxes the
 * script's commands need to draw it there. Each fitter builds a `place` lambda that measures every
 * character with GlyphMeter at one size, lays the cells out, and returns nothing as soon as any
 * ink leaves its area or its gap. Largest binary-searches the sizes with that lambda, and the
 * fitter calls `place` once more at the winning size to return the layout. InkCentredAt and
 * BoxStartingAt turn a wanted ink centre into the box TextC centres text in, so the ink computed
 * here is where the script puts it.
 */
#include "korvena/seal/SealFitting.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace korvena {

namespace {

// Used by FitArc to turn atan2 results and arc-length gaps into TextArc's degrees.
constexpr double DegreesPerRadian = 180 / 3.14159265358979323846;

// The largest size in the range for which `fits` holds, taking fitting as monotonic: what fits
// at one size fits at every smaller one.
std::optional<int> Largest(PointRange range, const std::function<bool(int)> &fits) {
    // The least size is tested here, so the loop can treat `low` as a size known to fit.
    if (range.most < range.least || !fits(range.least))
        return std::nullopt;
    int low = range.least, high = range.most;
    while (low < high) {
        // Rounds up so that `middle` is above `low`; rounding down would leave `low` unchanged
        // after a fit and never end. With 8..12: middle 10 fits, so low is 10; middle 11 fails, so
        // high is 10, and 10 is returned.
        const int middle = low + (high - low + 1) / 2;
        if (fits(middle))
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

// The box TextC centres a text of `size` in so that it starts at `start`: `span` wide, its spare
// room halved toward zero as TextC halves it.
std::pair<int, int> BoxStartingAt(int start, int size, int span) {
    // The spare room is halved with integer division, truncating toward zero. Start 10, size 20,
    // span 25: spare 5 halves to 2, so the box is 8..33 and TextC, halving the same way, starts
    // the text at 10.
    const int low = start - (span - size) / 2;
    return {low, low + span};
}

// Shifts a box measured about the text's own origin into picture coordinates.
InkBox Moved(const InkBox &ink, int64_t x, int64_t y) {
    return {ink.left + x, ink.top + y, ink.right + x, ink.bottom + y};
}

// The text's cell placed so that its ink's centre lies at (x, y), in a box span x span.
CentredBox InkCentredAt(const AnsiString &text, const TextMeasure &m, double x, double y, int spanX,
                        int spanY) {
    // Text without ink counts as an empty box at its origin, so its cell's corner goes at (x, y)
    // itself.
    const InkBox ink = m.ink.value_or(InkBox{});
    // The origin goes where the ink's midpoint lands on x. Ink 3..17 has its midpoint at 10, so x
    // 50 gives left 40.
    const auto left =
        static_cast<int>(std::lround(x - static_cast<double>(ink.left + ink.right) / 2));
    const auto top =
        static_cast<int>(std::lround(y - static_cast<double>(ink.top + ink.bottom) / 2));
    CentredBox box;
    box.text = text;
    // A span below 1 is raised to 1, so a box never has zero or negative size.
    std::tie(box.x1, box.x2) = BoxStartingAt(left, m.width, std::max(spanX, 1));
    std::tie(box.y1, box.y2) = BoxStartingAt(top, m.height, std::max(spanY, 1));
    // The ink moves with the same left and top that BoxStartingAt makes TextC start the text at.
    box.ink = Moved(ink, left, top);
    return box;
}

// Inclusive on every edge; compared as doubles, so fractional cell edges are not rounded.
bool Within(const InkBox &ink, double left, double top, double right, double bottom) {
    return static_cast<double>(ink.left) >= left && static_cast<double>(ink.top) >= top &&
           static_cast<double>(ink.right) <= right && static_cast<double>(ink.bottom) <= bottom;
}

} // namespace

std::vector<AnsiString> CharactersOf(std::string_view text) {
    std::vector<AnsiString> characters;
    for (size_t i = 0; i < text.size();) {
        // A lead byte as the text's last byte has no trail byte, so it is kept as a character of
        // its own.
        const size_t length =
            IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
        characters.emplace_back(text.substr(i, length));
        i += length;
    }
    return characters;
}

bool InkArea::Holds(const InkBox &ink) const {
    // A disc is convex, so a box whose four corners are inside it lies wholly inside.
    if (!round)
        return Within(ink, left, top, right, bottom);
    const auto inside = [this](int64_t x, int64_t y) {
        const double dx = static_cast<double>(x) - cx, dy = static_cast<double>(y) - cy;
        return dx * dx + dy * dy <= radius * radius;
    };
    return inside(ink.left, ink.top) && inside(ink.right, ink.top) &&
           inside(ink.left, ink.bottom) && inside(ink.right, ink.bottom);
}

std::optional<ColumnFit> FitColumns(GlyphMeter &meter,
                                    const std::vector<std::vector<AnsiString>> &columns,
                                    const InkArea &area, int gap, PointRange points) {
    const auto count = static_cast<int>(columns.size());
    // `rows` is the longest column, and every column is laid on a grid of that height.
    size_t rows = 0;
    for (const auto &column : columns)
        rows = std::max(rows, column.size());
    if (count == 0 || rows == 0)
        return std::nullopt;

    const auto place = [&](int size) {
        ColumnFit fit;
        fit.points = size;
        // Cell size comes from the widest and tallest ink of all the characters, so every cell is
        // alike.
        int widest = 0, tallest = 0;
        for (const auto &column : columns) {
            for (const AnsiString &c : column) {
                const TextMeasure &m = meter.Measure(c, size);
                widest = std::max(widest, m.InkWidth());
                tallest = std::max(tallest, m.InkHeight());
            }
        }
        // Round areas: cells as small as the ink allows (a pixel spare for rounding), the block
        // in the middle. Rectangles: the area shared out.
        double cellWidth = widest + gap + 1, cellHeight = tallest + gap + 1;
        double left = area.cx - cellWidth * count / 2;
        double top = area.cy - cellHeight * static_cast<double>(rows) / 2;
        if (!area.round) {
            cellWidth = (area.right - area.left) / count;
            cellHeight = (area.bottom - area.top) / static_cast<double>(rows);
            left = area.left;
            top = area.top;
        }
        for (int j = 0; j < count; ++j) {
            const auto &column = columns[static_cast<size_t>(j)];
            // Column j is count-1-j cells from the left, so the first column is the rightmost.
            const double x = left + cellWidth * (count - 1 - j);
            // A short column moves down by half its missing rows: in a grid of 3 rows, a column of
            // 1 starts one cell down.
            const double y = top + cellHeight * static_cast<double>(rows - column.size()) / 2;
            for (size_t i = 0; i < column.size(); ++i) {
                const TextMeasure &m = meter.Measure(column[i], size);
                const double cellTop = y + cellHeight * static_cast<double>(i);
                CentredBox box =
                    InkCentredAt(column[i], m, x + cellWidth / 2, cellTop + cellHeight / 2,
                                 static_cast<int>(std::lround(cellWidth)),
                                 static_cast<int>(std::lround(cellHeight)));
                // Characters without ink are placed but never tested, so they cannot make a size
                // fail.
                if (m.ink) {
                    const double half = gap / 2.0;
                    // Both tests are needed: the area keeps ink off the seal's edge, and the cell
                    // shrunk by half the gap keeps neighbours a whole gap apart.
                    if (!area.Holds(box.ink) ||
                        !Within(box.ink, x + half, cellTop + half, x + cellWidth - half,
                                cellTop + cellHeight - half))
                        return std::optional<ColumnFit>();
                }
                fit.cells.push_back(std::move(box));
            }
        }
        return std::optional<ColumnFit>(std::move(fit));
    };
    const std::optional<int> size = Largest(points, [&](int p) { return place(p).has_value(); });
    if (!size)
        return std::nullopt;
    return place(*size);
}

std::optional<LineFit> FitLine(GlyphMeter &meter, const AnsiString &text, const InkArea &area,
                               double rule, bool above, int gap, PointRange points) {
    const auto place = [&](int size) -> std::optional<LineFit> {
        const TextMeasure &m = meter.Measure(text, size);
        // Text with no ink at this size has nothing to place, so the size fails.
        if (!m.ink)
            return std::nullopt;
        // The floor or ceil moves the ink to the far side of the gap in whole pixels. The test at
        // 219 still rejects a size where centring rounds the ink across.
        const double middle = above ? std::floor(rule - gap) - m.InkHeight() / 2.0
                                    : std::ceil(rule + gap) + m.InkHeight() / 2.0;
        LineFit fit;
        fit.points = size;
        // The box is as tall as the text's cell, so BoxStartingAt adds nothing vertically and only
        // the width is centred.
        fit.box = InkCentredAt(text, m, area.cx, middle,
                               static_cast<int>(std::lround(2 * area.radius)), m.height);
        const bool clear = above ? static_cast<double>(fit.box.ink.bottom) <= rule - gap
                                 : static_cast<double>(fit.box.ink.top) >= rule + gap;
        if (!clear || !area.Holds(fit.box.ink))
            return std::nullopt;
        return fit;
    };
    const std::optional<int> size = Largest(points, [&](int p) { return place(p).has_value(); });
    if (!size)
        return std::nullopt;
    return place(*size);
}

std::optional<LineFit> FitBand(GlyphMeter &meter, const std::vector<AnsiString> &samples,
                               const InkArea &area, double top, double bottom, int gap,
                               PointRange points) {
    if (samples.empty())
        return std::nullopt;
    // The box spans the circle's diameter across and the distance between the rules down.
    const int spanX = static_cast<int>(std::lround(2 * area.radius));
    const int spanY = static_cast<int>(std::lround(bottom - top));
    const auto left = static_cast<int>(std::lround(area.cx - area.radius));
    const auto place = [&](int size) -> std::optional<LineFit> {
        // The rows of ink any of the texts may have, centred between the rules.
        std::optional<InkBox> rows;
        // The union of every sample's ink, so the band is centred on the extent any of them can
        // reach.
        for (const AnsiString &sample : samples) {
            const TextMeasure &m = meter.Measure(sample, size);
            if (m.ink)
                Include(rows, *m.ink);
        }
        if (!rows)
            return std::nullopt;
        // The first sample is the text the box carries, and its cell height sets the box's height.
        const int height = meter.Measure(samples.front(), size).height;
        const auto y = static_cast<int>(
            std::lround((top + bottom) / 2 - static_cast<double>(rows->top + rows->bottom) / 2));
        LineFit fit;
        fit.points = size;
        fit.box.text = samples.front();
        fit.box.x1 = left;
        fit.box.x2 = left + spanX;
        std::tie(fit.box.y1, fit.box.y2) = BoxStartingAt(y, height, spanY);
        std::optional<InkBox> placed;
        for (const AnsiString &sample : samples) {
            const TextMeasure &m = meter.Measure(sample, size);
            if (!m.ink)
                continue;
            // Where the box puts this text, as DateC will.
            const int x = left + (spanX - m.width) / 2;
            const InkBox ink = Moved(*m.ink, x, y);
            // Only the rules are tested here; the left and right limits come from area.Holds.
            if (!area.Holds(ink) || !Within(ink, -1e300, top + gap, 1e300, bottom - gap))
                return std::nullopt;
            Include(placed, ink);
        }
        // Not empty: `rows` had ink, and the same samples are measured again at the same size.
        fit.box.ink = *placed;
        return fit;
    };
    const std::optional<int> size = Largest(points, [&](int p) { return place(p).has_value(); });
    if (!size)
        return std::nullopt;
    return place(*size);
}

std::optional<ArcFit> FitArc(GlyphMeter &meter, const AnsiString &text, double inner, double outer,
                             int gap, double spread, PointRange points) {
    const std::vector<AnsiString> characters = CharactersOf(text);
    const auto n = static_cast<int>(characters.size());
    if (n == 0)
        return std::nullopt;

    // Each character's ink about its cell's centre: across (clockwise positive) and outwards.
    struct Local {
        // `across` runs from the cell's centre line; `out` runs from the cell's middle, with out0
        // the ink's innermost edge and out1 its outermost.
        double across0, across1, out0, out1;
    };
    const auto place = [&](int size) -> std::optional<ArcFit> {
        std::vector<Local> locals;
        double height = 0;
        for (const AnsiString &c : characters) {
            const TextMeasure &m = meter.Measure(c, size);
            // The last character's cell height stands for every cell's height.
            height = m.height;
            if (!m.ink) {
                locals.push_back({0, 0, 0, 0});
                continue;
            }
            const double half = m.width / 2.0, middle = m.height / 2.0;
            locals.push_back({static_cast<double>(m.ink->left) - half,
                              static_cast<double>(m.ink->right) - half,
                              middle - static_cast<double>(m.ink->bottom),
                              middle - static_cast<double>(m.ink->top)});
        }
        // The centres' radius: every ink inside `outer` and outside `inner`.
        double lowest = -1e300, highest = 1e300;
        for (const Local &l : locals) {
            // The wider side is taken; ink that reaches `outer` across can never be inside the
            // ring.
            const double across = std::max(std::abs(l.across0), std::abs(l.across1));
            if (across >= outer)
                return std::nullopt;
            // For a cell centre at radius r, the outer corner needs across² + (r+out1)² ≤ outer²,
            // so r ≤ sqrt(outer² - across²) - out1. The inner edge needs r + out0 ≥ inner.
            highest = std::min(highest, std::sqrt(outer * outer - across * across) - l.out1);
            lowest = std::max(lowest, inner - l.out0);
        }
        // Half the height turns a centre radius into TextArc's radius of the tops. Lowest 40.2,
        // highest 46.7 and height 10 give 46..51.
        const auto radiusLow = static_cast<int>(std::ceil(lowest + height / 2));
        const auto radiusHigh = static_cast<int>(std::floor(highest + height / 2));
        if (radiusLow > radiusHigh)
            return std::nullopt;
        ArcFit fit;
        fit.points = size;
        // The middle of the allowed radii (48 in that example), so the gaps to both rings are as
        // even as whole pixels allow.
        fit.radius = radiusLow + (radiusHigh - radiusLow) / 2;
        // A single character needs no spacing, and from = to = 0 puts it on 12.
        if (n == 1)
            return fit;

        // The angles each ink takes from its centre line, and the least step that keeps
        // neighbours `gap` apart where they are closest, at their inner edge.
        const double centre = fit.radius - height / 2;
        double step = 0;
        std::vector<std::pair<double, double>> spans;
        double nearest = 1e300;
        for (const Local &l : locals) {
            double low = 1e300, high = -1e300;
            for (double across : {l.across0, l.across1}) {
                for (double out : {l.out0, l.out1}) {
                    // The angle of each ink corner seen from the seal's centre, clockwise positive
                    // like `across`.
                    const double angle = std::atan2(across, centre + out) * DegreesPerRadian;
                    low = std::min(low, angle);
                    high = std::max(high, angle);
                }
            }
            spans.emplace_back(low, high);
            nearest = std::min(nearest, centre + l.out0);
        }
        if (nearest <= 0)
            return std::nullopt;
        // An arc of `gap` at the smallest radius any ink reaches is the widest angle that gap
        // takes. Gap 2 at radius 40 is about 2.86 degrees.
        const double gapAngle = gap / nearest * DegreesPerRadian;
        for (size_t i = 0; i + 1 < spans.size(); ++i)
            step = std::max(step, spans[i].second - spans[i + 1].first + gapAngle);
        const double most = spread / (n - 1);
        if (step > most)
            return std::nullopt;
        // A little air between the characters where the ring has room for it.
        const double wanted = std::min(most, step * 1.3);
        // `to` is half the whole spread in whole degrees. If rounding leaves the spacing under
        // `step`, it is raised by one. With n 4, step 10 and most 10.5, `to` becomes 16: spacing
        // 10.67 holds, but 32 degrees exceeds a spread of 31.5, so the size fails.
        int to = static_cast<int>(std::lround(wanted * (n - 1) / 2));
        if (2.0 * to / (n - 1) < step)
            ++to;
        if (2.0 * to > spread)
            return std::nullopt;
        fit.from = -to;
        fit.to = to;
        return fit;
    };
    const std::optional<int> size = Largest(points, [&](int p) { return place(p).has_value(); });
    if (!size)
        return std::nullopt;
    return place(*size);
}

} // namespace korvena
