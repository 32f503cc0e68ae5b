#pragma once

// Pictures made ready for cutting: mirrored, since a stamp prints the reverse of what is carved,
// and negative, where the engraver cuts away the ink rather than the paper. Both work on the
// pixels in place and keep the picture's size (and so its density and physical size).

#include "korvena/draw/Picture.h"

namespace korvena {

// Left for right: each row reversed.
void MirrorPicture(const PictureView &picture);

// Ink and paper exchanged. A picture of exactly two colours (a seal's ink and its paper, as a
// palette PNG holds them) swaps them, see-through paper included; any other has each pixel's
// colour inverted and its alpha kept (a premultiplied pixel inverted within its alpha).
void NegatePicture(const PictureView &picture);

} // namespace korvena
