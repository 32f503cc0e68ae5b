#pragma once

// Exports into Qt's devices, for tests that read the results back through Qt (QBuffer, QImage,
// QSvgRenderer).

#include "korvena/render/Export.h"
#include "korvena/render/qt/SinkDevice.h"

namespace korvena {

inline ExportResult ExportScriptBytes(std::string_view bytes, const ExportOptions &options,
                                      QIODevice &out) {
    DeviceSink sink(out);
    return ExportScriptBytes(bytes, options, sink);
}

inline ExportResult ExportScriptsAsPdf(std::span<CScript *const> scripts,
                                       const ExportOptions &options, QIODevice &out,
                                       std::vector<ExportResult> &results) {
    DeviceSink sink(out);
    return ExportScriptsAsPdf(scripts, options, sink, results);
}

} // namespace korvena
