#pragma once

// The document side of stamping: the one part that reads and writes PDF documents, with qpdf.
// Kept to C++17 and the standard library, as qpdf's own headers are (clang 14 can't read them
// as C++20), so it builds as a unit of its own.

#include "korvena/render/Stamp.h"

#include <cstddef>
#include <functional>
#include <string>

namespace korvena {

// Takes each piece of the written document; false ends the writing.
using StampWriter = std::function<bool(const unsigned char *data, size_t size)>;

// Reads the document, places the first page of `sealPdf()` (asked for once the document and its
// pages are found good) as a form on each page asked for, and writes the whole document. False,
// with the reason in `outcome` (no problem named: writing failed), when nothing was written.
// Throws std::bad_alloc when memory runs out.
bool PlaceSealOnDocument(const std::function<std::string()> &sealPdf,
                         const StampPlacement &placement, const StampWriter &write,
                         StampOutcome &outcome);

} // namespace korvena
