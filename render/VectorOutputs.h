#pragma once

// The outputs that are painted with Qt's painter: SVG, PDF, and raster pictures enlarged with
// antialiased edges. They live in a module of their own that is loaded the first time such an
// output is asked for, so that drawing PNG and BMP pictures, checking scripts and making
// thumbnails never map Qt. The module comes from the same build as the program that loads it.

#include "korvena/draw/Picture.h"

#include <memory>
#include <string>

namespace korvena {

class ByteSink;
class CanvasDevice;
struct StampPlacement;
struct StampOutcome;

// What a script drew, kept as shapes for the outputs below. The canvas draws on Device().
class VectorRecording {
public:
    virtual ~VectorRecording() = default;
    virtual CanvasDevice &Device() = 0;
    // The surface's size as the drawing began it.
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // How the outputs show the drawing, set before it is drawn: mirrored left for right, and
    // text as its glyphs' outlines.
    virtual void SetLook(bool mirrored, bool textAsOutlines) = 0;
};

// A PDF made a page at a time: each drawing on a page of its physical size.
class PdfPages {
public:
    virtual ~PdfPages() = default;
    // False when the page can't be made; std::bad_alloc when memory runs out.
    virtual bool Add(const VectorRecording &drawing, int pixelsPerMetre, Argb background) = 0;
    virtual bool Empty() const = 0;
    // Writes the document; false when it can't be finished or written.
    virtual bool Finish(ByteSink &out) = 0;
};

// The module's entry points. Each throws std::bad_alloc when memory runs out.
struct VectorOutputs {
    // False when painting can't be had in this process (a QCoreApplication runs).
    bool (*prepare)();
    // With `textAsOutlines`, text is kept as its glyphs' outlines: shapes, no characters.
    std::unique_ptr<VectorRecording> (*record)(bool textAsOutlines);
    // SVG: the surface's pixels as user units, the physical size from the resolution.
    bool (*writeSvg)(const VectorRecording &drawing, Argb background, int pixelsPerMetre,
                     const std::string &title, ByteSink &out);
    std::unique_ptr<PdfPages> (*pdf)(const std::string &title);
    // The drawing painted again, antialiased, at width x height: opaque over an opaque
    // background, else premultiplied.
    Picture (*enlarge)(const VectorRecording &drawing, int width, int height, Argb background);
    // The drawing, at its physical size, stamped onto the pages of the placement's document,
    // the whole document written to `out`. False when nothing could be written: the outcome
    // says why (no problem named: the writing failed).
    bool (*stamp)(const VectorRecording &drawing, int pixelsPerMetre, Argb background,
                  const StampPlacement &placement, ByteSink &out, StampOutcome &outcome);
};

// The module's one exported function, asked with the version and interface the program was built
// with: a module of another version answers null.
inline constexpr char VectorOutputsEntry[] = "korvena_vector_outputs";
inline constexpr int VectorOutputsInterface = 3;
using VectorOutputsFunction = const VectorOutputs *(*)(const char *version, int interface);

// The outputs, the module loaded on the first call (thread-safe). Null, with the reason in
// `error`, when the module can't be found or loaded.
const VectorOutputs *LoadVectorOutputs(std::string &error);

// For programs that link the outputs in (tests, the editor): no module is loaded then.
void UseVectorOutputs(const VectorOutputs *outputs);

} // namespace korvena
