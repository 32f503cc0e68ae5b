// The output module's one exported function; everything else in it stays hidden, so its copy of
// the core never stands in for the program's.

#include "korvena/render/qt/QtVectorOutputs.h"

#include <cstring>

extern "C" __attribute__((visibility("default"))) const korvena::VectorOutputs *
korvena_vector_outputs(const char *version, int interface) {
    if (version == nullptr || std::strcmp(version, KORVENA_VERSION) != 0 ||
        interface != korvena::VectorOutputsInterface)
        return nullptr;
    return &korvena::QtVectorOutputs();
}
