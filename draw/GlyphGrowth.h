#pragma once

// Thickened glyphs: an outline grown by a radius on every side, as a round pen drawn along it
// grows it. A pixel is inked where its centre lies within the radius of the outline's edge (or
// inside the outline, which the fill covers): the union of the capsules the pen sweeps along each
// flattened edge, found row by row as runs, so a radius of hundreds of pixels costs a run per
// edge and row, and no turned-over border can leave holes.

#include <cstdint>
#include <functional>
#include <vector>

typedef struct FT_Outline_ FT_Outline;

namespace korvena {

// An edge of a flattened outline in pixels, y growing down.
struct OutlineEdge {
    double x0, y0, x1, y1;
};

// The outline's edges, its curves flattened to within a tenth of a pixel: each point (x, y) in
// the outline's 26.6 units, y up, lands at (x * scale, -y * scale).
std::vector<OutlineEdge> FlattenOutline(const FT_Outline &outline, double scale);

// Calls sink(y, x0, x1) for each run x0..x1 (inclusive) of pixels in [left, right) x [top,
// bottom) whose centres lie within `radius` of an edge placed at (dx, dy); rows top down, each
// row's runs merged and left to right.
using GrowthSink = std::function<void(int64_t y, int64_t x0, int64_t x1)>;
void GrowthSpans(const std::vector<OutlineEdge> &edges, double radius, double dx, double dy,
                 int64_t left, int64_t top, int64_t right, int64_t bottom, const GrowthSink &sink);

} // namespace korvena
