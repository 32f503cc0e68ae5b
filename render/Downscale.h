#pragma once

// Pictures made smaller by area averaging: each pixel of the result is the mean of the part of
// the picture it covers, partly covered pixels weighted by how much of them it covers.

#include "korvena/draw/Picture.h"

namespace korvena {

// `picture` brought down to `width` x `height`, which is no larger on either side and at least a
// pixel on each. The result is opaque for an opaque picture, else premultiplied, averaged in
// premultiplied colour so that see-through pixels lend no colour. Done a row at a time, with
// memory for a row of the result beside the result. Throws std::bad_alloc when the result can't
// be had.
Picture AreaAveraged(const PictureView &picture, int width, int height);

} // namespace korvena
