/*
 * Holds the date form and prefix that Date and DateC read when drawing.
 */
#include "korvena/render/Functions.h"

namespace korvena {

// At 0, the date drops its first two characters, for example "2000.02.06" becomes "00.02.06".
int DateMode = 0;
AnsiString DatePrefix;

} // namespace korvena
