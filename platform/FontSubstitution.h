#pragma once

// Scripts and the window name Windows font faces; this maps them to the installed IPA fonts,
// which share their advance widths, so text keeps its measured size.

#include <string>
#include <string_view>

namespace korvena {

// The family to ask fontconfig for (UTF-8): the IPA font standing in for a known Windows face
// (matched exactly), otherwise the name unchanged, for fontconfig to choose.
std::string SubstituteFaceName(std::u16string_view faceName);

} // namespace korvena
