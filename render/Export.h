#pragma once

// From a script to a written picture in one call: the script runs once, on the device its format
// needs, and the result goes out as PNG (a palette where exact, with the resolution as density),
// BMP, SVG or PDF (vectors at the physical size the resolution gives). For the command-line
// renderer, the editor and any program that links the library. PNG and BMP at the drawn size or
// smaller need nothing beyond the core; SVG, PDF and enlargements load the vector output module
// (see VectorOutputs.h) when first asked for.

#include "korvena/draw/Picture.h"
#include "korvena/platform/Clock.h"
#include "korvena/render/ByteSink.h"
#include "korvena/render/Findings.h"
#include "korvena/render/ScriptFile.h"
#include "korvena/render/Stamp.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvena {

class CScript;

enum class ExportFormat { Png, Bmp, Svg, Pdf };

// What a format is and can do, declared once for everyone who offers formats.
struct ExportFormatInfo {
    ExportFormat format;
    std::string_view name;                        // lower case: "png"
    std::span<const std::string_view> extensions; // without the dot, the usual one first
    bool vector;                                  // shapes at the physical size, not pixels
    bool transparency;                            // a see-through background stays see-through
    bool pages; // several scripts can make one document, a page each
};

// Every format, in the order they are offered.
std::span<const ExportFormatInfo> ExportFormats();
const ExportFormatInfo &FormatInfo(ExportFormat format);

// A format's name or one of its extensions, in any case; nothing for another name.
std::optional<ExportFormat> ExportFormatFromName(std::string_view name);
// The lower-case name, which is also the file extension.
std::string_view ExportFormatName(ExportFormat format);
bool IsVectorFormat(ExportFormat format);

struct ExportOptions {
    ExportFormat format = ExportFormat::Png;
    // What the picture starts as (0xAARRGGBB): white unless set; transparent is 0. BMP has no
    // transparency and writes a transparent background as white.
    Argb background = 0xFFFFFFFF;
    // Raster formats: the size of the written picture. At most one of these is used, in this
    // order: fitSize, to fit fitSize x fitSize (a thumbnail); width and height in pixels (one of
    // them: the other side in proportion; both: to fit inside them); dpi, the density wanted
    // (the script's resolution scaled to it); zoom, a factor. None set keeps the picture as
    // drawn. An enlargement draws the script's shapes again at the size, so edges stay sharp;
    // a reduction averages pixels. The density written is the resolution scaled alike.
    int fitSize = 0;
    int width = 0, height = 0;
    int dpi = 0;
    double zoom = 1;
    // Raster formats: draw the picture again, antialiased, at the size it is written (its own
    // included), as an enlargement is drawn.
    bool antialias = false;
    // Left for right, in every format: raster pictures by their rows, vector ones by a transform
    // of the whole drawing (the text stays text, its glyphs mirrored).
    bool mirror = false;
    // Raster formats: ink and paper exchanged (see NegatePicture); vector formats ignore it.
    bool negative = false;
    // Vector formats: glyphs written as filled outlines, not as text in a font, so that a viewer
    // without the font shows the same shapes.
    bool textAsOutlines = false;
    // The day the script's Date commands write: today where none is given. It holds for this
    // call alone, so threads may render different days at once.
    std::optional<Clock::Date> date;
    // Vector formats: the document's title (UTF-8).
    std::string title;
    // Whether the result carries what the run finds questionable in the script, as a check
    // says it (the run is the check: the script runs once either way).
    bool findings = false;
    // PDF: the seal stamped onto these pages of this document, which is written whole with it,
    // instead of a page of its own. Its text goes in as outlines, so that the document's text
    // stays what it was.
    std::optional<StampPlacement> onto;
};

// What an export made, or why it could not.
struct ExportResult {
    bool ok = false;
    std::string error; // why nothing was written
    std::string note;  // a remark on a written picture (empty when there is nothing to say)
    int resolution = 0;
    int width = 0, height = 0; // the picture's size in pixels as the script made it
    // With ExportOptions::findings: what the run found, in line order (also when it failed).
    std::vector<ScriptFinding> findings;
};

// Runs the loaded script (its lines as read) once and writes the picture to `out`. A script that
// makes no picture, or one without pixels, writes nothing and fails; so does a picture too large
// to make, or a write that fails.
ExportResult ExportScript(CScript &script, const ExportOptions &options, ByteSink &out);
// The same for script bytes at hand, read exactly as a file would be.
ExportResult ExportScriptBytes(std::string_view bytes, const ExportOptions &options, ByteSink &out);
// The same for a script file (the file system's bytes as its name; "-" is standard input),
// loaded as LoadScriptFile loads it. One that can't be loaded fails with "NAME: REASON".
ExportResult ExportScriptFile(const std::string &fileName, const ExportOptions &options,
                              ByteSink &out, ScriptEncoding encoding = ScriptEncoding::Cp932);

// Several loaded scripts as the pages of one PDF, in their order, each at its own physical size;
// the format in the options is taken as PDF. `results` gets each script's own result: one that
// makes no picture has no page, and says why. The book fails only when no page can be made or
// the writing fails; a script whose page was being made then says why, and those after it,
// never reached, have neither `ok` nor an error. With the options' `findings`, each result
// carries its own script's.
ExportResult ExportScriptsAsPdf(std::span<CScript *const> scripts, const ExportOptions &options,
                                ByteSink &out, std::vector<ExportResult> &results);

// Gives script `index` when its page is due, or null with the reason in `result.error` when it
// can't be had. A script given must last until the next one is asked for or the book is done.
using ScriptSource = std::function<CScript *(size_t index, ExportResult &result)>;

// The same for `count` scripts had one at a time: each page is painted as its script is drawn,
// so the book holds one drawing at a time, and a caller may load each script only when asked.
ExportResult ExportScriptsAsPdf(size_t count, const ScriptSource &source,
                                const ExportOptions &options, ByteSink &out,
                                std::vector<ExportResult> &results);

} // namespace korvena
