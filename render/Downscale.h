#pragma once

// Pictures made smaller by area averaging: each pixel of the result is the mean of the part of
// the picture it covers, partly covered pixels weighted by how much of them it covers.

#include <QImage>
#include <QSize>

namespace korvena {

// `picture` (RGB32, ARGB32 or premultiplied ARGB32) brought down to `target`, which is no larger
// on either side and at least a pixel on each. The result is RGB32 for an RGB32 picture, else
// premultiplied ARGB32, averaged in premultiplied colour so that see-through pixels lend no
// colour. Done in this thread, a row at a time, with memory for a row of the result: Qt's own
// smooth scaling hands large pictures to threads it starts, and waits for ever where it can't
// start them. Throws std::bad_alloc when the result can't be had.
QImage AreaAveraged(const QImage &picture, QSize target);

} // namespace korvena
