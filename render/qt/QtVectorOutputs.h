#pragma once

// The vector outputs painted with Qt: what the output module hands the core, and what programs
// that link Qt anyway (the tests) may give it directly with UseVectorOutputs.

#include "korvena/render/VectorOutputs.h"

namespace korvena {

const VectorOutputs &QtVectorOutputs();

} // namespace korvena
