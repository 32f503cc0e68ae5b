#pragma once

// Scripts and the window name Windows font faces; this maps them to the installed IPA fonts,
// which share their advance widths, so text keeps its measured size.

#include <QString>

namespace korvena {

// The family to ask Qt for: the IPA font standing in for a known Windows face (matched
// exactly), otherwise the name unchanged, for fontconfig to choose.
QString SubstituteFaceName(const QString &faceName);

} // namespace korvena
