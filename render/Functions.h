#pragma once

// Settings the Date command reads: which form of the date it draws and the text put before it.
// They keep their start values (0 and empty) unless a caller assigns them.

#include "korvena/platform/AnsiString.h"

namespace korvena {

extern int DateMode;
extern AnsiString DatePrefix;

} // namespace korvena
