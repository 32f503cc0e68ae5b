#pragma once

// Glyph outlines at any size: the part of an outline a window shows, as polygons in the window's
// own coordinates. A font engine renders no em above 65,535 pixels and Qt's rasteriser neither
// takes coordinates of billions nor flattens a curve that long finely enough, so text larger
// than that is filled from the face's design outline through this.

#include <QPainterPath>
#include <QRectF>
#include <QTransform>

namespace korvena {

// The outline mapped through `toDevice` and cut to `window`, filled with the same pixels inside
// the window as the mapped outline (nonzero winding): pieces inside are flattened to within
// 1/32 pixel, pieces outside are pressed onto the window's edge, which leaves every point inside
// wound as often as before. The result's coordinates lie within the window, however large the
// mapping, and its size grows with what the window shows, not with the outline's size.
QPainterPath VisibleOutline(const QPainterPath &outline, const QTransform &toDevice,
                            const QRectF &window);

} // namespace korvena
