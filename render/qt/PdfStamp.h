#pragma once

// A drawing stamped onto the pages of a PDF document: the drawing becomes a PDF of its own
// (PdfBook), its page a form placed on each page asked for, and the document, everything else in
// it untouched, is written again by qpdf.

#include "korvena/draw/Picture.h"

namespace korvena {

class ByteSink;
class VectorDevice;
struct StampPlacement;
struct StampOutcome;

// False, with the reason in `outcome` (no problem named: writing failed), when nothing was
// written. Throws std::bad_alloc when memory runs out.
bool StampOntoDocument(const VectorDevice &seal, int pixelsPerMetre, Argb background,
                       const StampPlacement &placement, ByteSink &out, StampOutcome &outcome);

} // namespace korvena
