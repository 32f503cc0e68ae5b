/*
 * Implements the module's entry points on top of a VectorDevice. Record wraps the device in a
 * Recording, and each later call turns the caller's VectorRecording back into that device through
 * Vectors. SVG painting writes straight into the caller's ByteSink. PDF pages and stamping are
 * passed on to PdfBook and StampOntoDocument. Enlarging paints into a Picture's pixels.
 * QtVectorOutputs gathers these functions into the one table that the exported function returns.
 */
#include "korvena/render/qt/QtVectorOutputs.h"

#include "korvena/draw/qt/PictureImage.h"
#include "korvena/draw/qt/VectorDevice.h"
#include "korvena/platform/qt/GuiApplication.h"
#include "korvena/render/PageSize.h"
#include "korvena/render/qt/PdfBook.h"
#include "korvena/render/qt/PdfStamp.h"
#include "korvena/render/qt/SinkDevice.h"
#include "korvena/render/qt/SvgDocument.h"

#include <QHashSeed>
#include <QPainter>

#include <new>

namespace korvena {

namespace {

// The only VectorRecording this module makes. Its size is the device's surface, and SetLook is
// passed straight to the device.
class Recording : public VectorRecording {
public:
    CanvasDevice &Device() override { return device; }
    int Width() const override { return device.Surface().width(); }
    int Height() const override { return device.Surface().height(); }
    void SetLook(bool mirrored, bool textAsOutlines) override {
        device.SetLook(mirrored, textAsOutlines);
    }

    VectorDevice device;
};

// The static_cast holds only for recordings made by Record in this module. A VectorRecording made
// anywhere else would be read as the wrong type.
const VectorDevice &Vectors(const VectorRecording &drawing) {
    return static_cast<const Recording &>(drawing).device;
}

// Adapts PdfBook to the PdfPages interface, unwrapping each recording to its VectorDevice.
class Pages : public PdfPages {
public:
    explicit Pages(const std::string &title) : book_(QString::fromStdString(title)) {}
    bool Add(const VectorRecording &drawing, int pixelsPerMetre, Argb background) override {
        return book_.Add(Vectors(drawing), pixelsPerMetre, background);
    }
    bool Empty() const override { return book_.Empty(); }
    bool Finish(ByteSink &out) override { return book_.Finish(out); }

private:
    PdfBook book_;
};

bool Prepare() {
    // Qt's PDF writer orders the fonts it embeds by a hash whose seed is drawn per process, so
    // the same script made different bytes from run to run.
    QHashSeed::setDeterministicGlobalSeed();
    return EnsureGuiApplication();
}

std::unique_ptr<VectorRecording> Record(bool textAsOutlines) {
    auto recording = std::make_unique<Recording>();
    // Outlines are chosen when the recording is made, before anything is drawn on its device.
    if (textAsOutlines)
        recording->device.KeepTextAsOutlines();
    return recording;
}

bool WriteSvg(const VectorRecording &drawing, Argb background, int pixelsPerMetre,
              const std::string &title, ByteSink &out) {
    const VectorDevice &vectors = Vectors(drawing);
    const QSize surface = vectors.Surface();
    const PhysicalSize size = Millimetres(surface.width(), surface.height(), pixelsPerMetre);
    SinkDevice device(out);
    SvgDocument document(device, surface, QSizeF(size.width, size.height),
                         QString::fromStdString(title), QStringLiteral("Rendered by Korvena"));
    QPainter painter;
    // When the painter can't begin on the document, nothing is painted and false is returned.
    if (!painter.begin(&document))
        return false;
    try {
        vectors.Paint(painter, QColor::fromRgba(background));
        return painter.end();
    } catch (const std::bad_alloc &) {
        // The document is handed the painter to let go of before the exception leaves, so the
        // painter isn't ended normally during unwinding.
        document.Abandon(painter);
        throw;
    }
}

std::unique_ptr<PdfPages> Pdf(const std::string &title) {
    return std::make_unique<Pages>(title);
}

Picture Enlarge(const VectorRecording &drawing, int width, int height, Argb background) {
    const VectorDevice &vectors = Vectors(drawing);
    const QSize surface = vectors.Surface();
    // The format follows the background's alpha: 255 gives an opaque picture, and any lower value
    // gives a premultiplied one.
    Picture picture(
        width, height,
        AlphaOf(background) == 255 ? PictureFormat::Opaque : PictureFormat::Premultiplied, 0);
    QImage image = WritableImageOf(picture);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Maps surface pixels onto the requested size. For example, a 100x50 surface enlarged to
    // 400x100 is scaled by 4 across and 2 down.
    painter.scale(double(width) / surface.width(), double(height) / surface.height());
    vectors.Paint(painter, QColor::fromRgba(background));
    return picture;
}

bool Stamp(const VectorRecording &drawing, int pixelsPerMetre, Argb background,
           const StampPlacement &placement, ByteSink &out, StampOutcome &outcome) {
    return StampOntoDocument(Vectors(drawing), pixelsPerMetre, background, placement, out, outcome);
}

} // namespace

const VectorOutputs &QtVectorOutputs() {
    // A static local, so it is built once even across threads. The functions must follow the order
    // of VectorOutputs' fields: prepare, record, writeSvg, pdf, enlarge, stamp.
    static const VectorOutputs outputs{Prepare, Record, WriteSvg, Pdf, Enlarge, Stamp};
    return outputs;
}

} // namespace korvena
