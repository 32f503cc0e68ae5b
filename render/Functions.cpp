#include "render/Functions.h"

int DateMode = 0;
AnsiString DatePrefix;
