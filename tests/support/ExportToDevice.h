#pragma once

// Exports into Qt's devices, for tests that read the results back through Qt (QBuffer, QImage,
// QSvgRenderer).

#include "korvena/render/Export.h"
#include "korvena/render/qt/SinkDevice.h"

#include <QByteArray>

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

// The SVG as QtSvg can show it. QtSvg takes a font-family attribute as one face name, where
// browsers and other viewers read the list of faces our SVGs give; a viewer that has the first
// face shows that one, so QtSvg is handed it alone.
inline QByteArray FirstFontFamily(QByteArray svg) {
    static const QByteArray attribute = "font-family=\"", quote = "&apos;";
    for (qsizetype at = svg.indexOf(attribute); at >= 0; at = svg.indexOf(attribute, at + 1)) {
        const qsizetype from = at + attribute.size();
        const qsizetype end = svg.indexOf('"', from);
        if (end < 0 || !svg.mid(from).startsWith(quote))
            continue;
        const qsizetype close = svg.indexOf(quote, from + quote.size());
        if (close < 0 || close > end)
            continue;
        const QByteArray first = svg.mid(from + quote.size(), close - from - quote.size());
        svg.replace(from, end - from, first);
    }
    return svg;
}

} // namespace korvena
