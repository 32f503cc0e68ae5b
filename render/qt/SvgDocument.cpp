#include "korvena/render/qt/SvgDocument.h"

#include <QIODevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPolygonF>
#include <QRegion>
#include <QTextItem>
#include <QTransform>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <utility>

namespace korvena {

namespace {

// Device pixels per inch: fonts sized in points are sized as on a screen.
constexpr int DotsPerInch = 96;

void AppendNumber(std::string &out, double value) {
    // Fixed notation at its shortest round trip: a double has at most 17 significant digits,
    // but its fixed form may need 309 digits before the point or 324 after it.
    // Callers refuse numbers that are not finite; should one slip through, the XML stays valid.
    if (value == 0 || !std::isfinite(value)) {
        out += '0'; // -0 too
        return;
    }
    char buffer[400];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (error != std::errc()) {
        out += '0';
        return;
    }
    out.append(buffer, end);
}

void AppendColour(std::string &out, const char *name, const QColor &colour, double opacity) {
    static constexpr char Hex[] = "0123456789abcdef";
    const QColor rgb = colour.toRgb();
    out += ' ';
    out += name;
    out += "=\"#";
    for (const int channel : {rgb.red(), rgb.green(), rgb.blue()}) {
        out += Hex[channel >> 4];
        out += Hex[channel & 15];
    }
    out += '"';
    // From the 16-bit channel: an 8-bit alpha a gives exactly a / 255.
    const double alpha = rgb.rgba64().alpha() / 65535.0 * opacity;
    if (alpha < 1) {
        out += ' ';
        out += name;
        out += "-opacity=\"";
        AppendNumber(out, alpha);
        out += '"';
    }
}

// Attributes with a number: ` name="value"`.
void AppendAttribute(std::string &out, const char *name, double value) {
    out += ' ';
    out += name;
    out += "=\"";
    AppendNumber(out, value);
    out += '"';
}

void AppendPair(std::string &out, QPointF point) {
    AppendNumber(out, point.x());
    out += ' ';
    AppendNumber(out, point.y());
}

void AppendPoint(std::string &out, char command, QPointF point) {
    out += command;
    AppendPair(out, point);
}

// Path data: a subpath that ends where it starts is closed with Z, since Qt's stroker joins its
// ends there rather than capping them.
void AppendPathData(std::string &out, const QPainterPath &path) {
    const int count = path.elementCount();
    int start = 0;
    const auto endsSubpath = [&](int i) {
        return i + 1 == count || path.elementAt(i + 1).isMoveTo();
    };
    const auto closes = [&](int i) {
        const QPainterPath::Element &first = path.elementAt(start);
        const QPainterPath::Element &last = path.elementAt(i);
        return endsSubpath(i) && i - start >= 2 && first.x == last.x && first.y == last.y;
    };
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element &e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            start = i;
            AppendPoint(out, 'M', e);
            break;
        case QPainterPath::LineToElement:
            if (closes(i))
                out += 'Z';
            else
                AppendPoint(out, 'L', e);
            break;
        case QPainterPath::CurveToElement:
            if (i + 2 >= count)
                return; // a curve always has its two data elements; never seen short
            AppendPoint(out, 'C', e);
            out += ' ';
            AppendPair(out, path.elementAt(i + 1));
            out += ' ';
            AppendPair(out, path.elementAt(i + 2));
            i += 2;
            if (closes(i))
                out += 'Z';
            break;
        case QPainterPath::CurveToDataElement:
            AppendPoint(out, 'L', e); // only after a curve, consumed there
            break;
        }
    }
}

bool Finite(QPointF point) {
    return std::isfinite(point.x()) && std::isfinite(point.y());
}

// Whether the polygon is an upright rectangle that holds the whole of `view`, edges included.
bool RectangleHolding(const QPolygonF &polygon, const QRectF &view) {
    const QRectF bounds = polygon.boundingRect();
    if (polygon.size() < 4 || polygon.size() > 5 || !bounds.contains(view))
        return false;
    return std::ranges::all_of(polygon, [&](QPointF p) {
        return (p.x() == bounds.left() || p.x() == bounds.right()) &&
               (p.y() == bounds.top() || p.y() == bounds.bottom());
    });
}

// Whether a clip holds the whole view box: one of its parts is a rectangle that does, and no
// other part reaches into the view box, where it could cut a hole under either fill rule.
bool ClipHolding(const QList<QPolygonF> &parts, const QRectF &view) {
    int holding = 0;
    for (const QPolygonF &part : parts) {
        if (RectangleHolding(part, view))
            ++holding;
        else if (part.boundingRect().intersects(view))
            return false;
    }
    return holding == 1;
}

} // namespace

std::string SvgNumber(double value) {
    std::string text;
    AppendNumber(text, value);
    return text;
}

std::string SvgEscaped(const QString &text) {
    QString kept;
    kept.reserve(text.size());
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < size && text.at(i + 1).isLowSurrogate()) {
            kept += c;
            kept += text.at(++i);
            continue;
        }
        switch (c.unicode()) {
        case u'&':
            kept += u"&amp;";
            continue;
        case u'<':
            kept += u"&lt;";
            continue;
        case u'>':
            kept += u"&gt;";
            continue;
        case u'"':
            kept += u"&quot;";
            continue;
        case u'\'':
            kept += u"&apos;";
            continue;
        // As references, so that an attribute keeps them rather than reading them as blanks.
        case u'\t':
            kept += u"&#9;";
            continue;
        case u'\n':
            kept += u"&#10;";
            continue;
        case u'\r':
            kept += u"&#13;";
            continue;
        default:
            break;
        }
        const bool unfit =
            c.unicode() < 0x20 || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF || c.isSurrogate();
        kept += unfit ? QChar(QChar::ReplacementCharacter) : c;
    }
    return kept.toUtf8().toStdString();
}

QString SvgFontFamilies(const QString &family) {
    const QString folded = family.toLower();
    // A Mincho (serif) by its name; anything else is taken as a Gothic, as fontconfig's
    // fallback for an unknown face is.
    const bool mincho = folded.contains(u"mincho") || folded.contains(u"明朝") ||
                        folded.contains(u"serif") || folded.contains(u"ming") ||
                        folded.contains(u"song");
    const bool proportional = folded.startsWith(u"ipap") || folded.contains(u"ms p") ||
                              folded.contains(u"ｍｓ ｐ") || folded.contains(u"ipa p");
    QStringList names{family};
    if (folded.startsWith(u"ipa")) {
        // The IPA fonts' Japanese names, as some systems list them.
        names << (mincho ? (proportional ? u"IPA P明朝"_qs : u"IPA明朝"_qs)
                         : (proportional ? u"IPA Pゴシック"_qs : u"IPAゴシック"_qs));
    }
    if (mincho)
        names << u"Noto Serif CJK JP"_qs << u"Source Han Serif JP"_qs << u"Source Han Serif"_qs
              << u"Yu Mincho"_qs << u"Hiragino Mincho ProN"_qs
              << (proportional ? u"MS PMincho"_qs : u"MS Mincho"_qs);
    else
        names << u"Noto Sans CJK JP"_qs << u"Source Han Sans JP"_qs << u"Source Han Sans"_qs
              << u"Yu Gothic"_qs << u"Hiragino Sans"_qs
              << (proportional ? u"MS PGothic"_qs : u"MS Gothic"_qs);
    names.removeDuplicates();
    QString list;
    for (const QString &name : names) {
        // A quote or backslash in a face name is escaped for CSS.
        QString quoted = name;
        quoted.replace(u'\\', u"\\\\"_qs).replace(u'\'', u"\\'"_qs);
        list += u'\'' + quoted + u"', "_qs;
    }
    return list + (mincho ? u"serif"_qs : u"sans-serif"_qs);
}

// The paint engine behind SvgDocument. Solid pens and brushes (any opacity, painter opacity
// included), every cap, join, dash pattern and fill rule, affine transforms, paths, polygons,
// rectangles and text as text. SVG Tiny has no clipping of its own: a clip that holds the whole
// view box is kept by the viewport, and drawing under any other clip fails the document, as do
// images, gradients, pattern brushes and perspective transforms (QPainter::end() is false and
// nothing is written), rather than draw wrongly. QPainter itself keeps source-over for a device
// without composition modes. One approximation: past its limit Qt's MiterJoin cuts the miter
// off square where SVG (and Qt's SvgMiterJoin) bevels; below it they are the same.
class SvgPaintEngine : public QPaintEngine {
public:
    SvgPaintEngine()
        : QPaintEngine(PrimitiveTransform | PainterPaths | AlphaBlend | ConstantOpacity |
                       Antialiasing | PaintOutsidePaintEvent) {}

    bool begin(QPaintDevice *device) override;
    bool end() override;
    void updateState(const QPaintEngineState &state) override;

    void drawPath(const QPainterPath &path) override;
    void drawPolygon(const QPointF *points, int pointCount, PolygonDrawMode mode) override;
    void drawRects(const QRectF *rects, int rectCount) override;
    void drawTextItem(const QPointF &p, const QTextItem &textItem) override;
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override { Fail("images"); }
    void drawImage(const QRectF &, const QImage &, const QRectF &,
                   Qt::ImageConversionFlags) override {
        Fail("images");
    }
    void drawTiledPixmap(const QRectF &, const QPixmap &, const QPointF &) override {
        Fail("images");
    }
    Type type() const override { return User; }
    void Abandon() {
        std::string().swap(out_);
        groupOpen_ = false;
        abandoned_ = true;
    }

private:
    void Fail(const char *what);
    bool CanDraw();
    bool AppendStroke(std::string &style);
    bool AppendFill(std::string &style, Qt::FillRule rule);
    void AppendTransform(std::string &element);
    void Emit();
    void DrawOutline(Qt::FillRule rule, bool fill);

    SvgDocument *document_ = nullptr;
    std::string out_;
    // The item being made: its style attributes (shared by a group) and its element.
    std::string style_, element_;
    std::string groupStyle_;
    bool groupOpen_ = false;
    const char *failure_ = nullptr;
    bool abandoned_ = false;

    QPen pen_;
    QBrush brush_;
    QFont font_;
    QTransform transform_;
    double opacity_ = 1;
    bool clipEnabled_ = false;
    bool clipHoldsView_ = true; // the painter's clip holds the whole view box
};

bool SvgPaintEngine::begin(QPaintDevice *device) {
    document_ = static_cast<SvgDocument *>(device);
    out_.clear();
    groupStyle_.clear();
    groupOpen_ = false;
    failure_ = nullptr;
    abandoned_ = false;
    pen_ = QPen();
    brush_ = QBrush();
    transform_ = QTransform();
    opacity_ = 1;
    clipEnabled_ = false;
    clipHoldsView_ = true;

    out_ += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<svg";
    const QSizeF &mm = document_->millimetres_;
    for (const auto &[name, value] : {std::pair{"width", mm.width()}, {"height", mm.height()}}) {
        out_ += ' ';
        out_ += name;
        out_ += "=\"";
        AppendNumber(out_, value);
        out_ += "mm\"";
    }
    out_ += " viewBox=\"0 0 ";
    AppendNumber(out_, document_->viewBox_.width());
    out_ += ' ';
    AppendNumber(out_, document_->viewBox_.height());
    out_ += "\" xmlns=\"http://www.w3.org/2000/svg\" version=\"1.2\" baseProfile=\"tiny\">\n"
            "<title>";
    out_ += SvgEscaped(document_->title_);
    out_ += "</title>\n<desc>";
    out_ += SvgEscaped(document_->description_);
    out_ += "</desc>\n";
    setActive(true);
    return true;
}

bool SvgPaintEngine::end() {
    setActive(false);
    if (abandoned_)
        return false;
    if (groupOpen_)
        out_ += "</g>\n";
    out_ += "</svg>\n";
    bool written = false;
    if (failure_) {
        qWarning("SVG output: can't express %s", failure_);
    } else {
        const auto size = static_cast<qint64>(out_.size());
        written = document_->out_.write(out_.data(), size) == size;
    }
    out_ = std::string();
    return written;
}

void SvgPaintEngine::Fail(const char *what) {
    if (!failure_)
        failure_ = what;
}

void SvgPaintEngine::updateState(const QPaintEngineState &state) {
    const DirtyFlags flags = state.state();
    if (flags & DirtyPen)
        pen_ = state.pen();
    if (flags & DirtyBrush)
        brush_ = state.brush();
    if (flags & DirtyFont)
        font_ = state.font();
    if (flags & DirtyTransform)
        transform_ = state.transform();
    if (flags & DirtyOpacity)
        opacity_ = state.opacity();
    if (flags & DirtyClipEnabled)
        clipEnabled_ = state.isClipEnabled();
    if (flags & (DirtyClipRegion | DirtyClipPath)) {
        const Qt::ClipOperation operation = state.clipOperation();
        if (operation == Qt::NoClip) {
            clipEnabled_ = false;
            clipHoldsView_ = true;
            return;
        }
        // The clip as it lies on the view box, transformed by the matrix it was set under.
        QPainterPath clip;
        if (flags & DirtyClipRegion)
            clip.addRegion(state.clipRegion());
        else
            clip = state.clipPath();
        const QRectF view(QPointF(0, 0), QSizeF(document_->viewBox_));
        const bool holds = ClipHolding(state.transform().map(clip).toSubpathPolygons(), view);
        clipHoldsView_ =
            operation == Qt::ReplaceClip || !clipEnabled_ ? holds : clipHoldsView_ && holds;
        clipEnabled_ = true;
    }
}

bool SvgPaintEngine::CanDraw() {
    if (clipEnabled_ && !clipHoldsView_)
        Fail("a clip inside the picture");
    else if (!transform_.isAffine())
        Fail("perspective transforms");
    else if (!Finite(transform_.map(QPointF(0, 0))) ||
             !Finite(QPointF(transform_.m11(), transform_.m12())) ||
             !Finite(QPointF(transform_.m21(), transform_.m22())))
        Fail("numbers that are not finite");
    return !failure_;
}

// The pen's stroke attributes, false for no stroke.
bool SvgPaintEngine::AppendStroke(std::string &style) {
    if (pen_.style() == Qt::NoPen)
        return false;
    if (pen_.brush().style() != Qt::SolidPattern) {
        Fail("pens other than solid colours");
        return false;
    }
    const QList<qreal> pattern =
        pen_.style() == Qt::SolidLine ? QList<qreal>() : pen_.dashPattern();
    if (!std::isfinite(pen_.widthF()) || !std::isfinite(pen_.miterLimit()) ||
        !std::isfinite(pen_.dashOffset()) ||
        !std::ranges::all_of(pattern, [](qreal length) { return std::isfinite(length); })) {
        Fail("numbers that are not finite");
        return false;
    }
    AppendColour(style, "stroke", pen_.color(), opacity_);
    // A cosmetic pen is a device pixel wide whatever the transform, as Qt draws width 0.
    const double width = pen_.widthF();
    const double unit = std::max(width, 1.0);
    if (pen_.isCosmetic())
        style += " vector-effect=\"non-scaling-stroke\"";
    if (width != 1)
        AppendAttribute(style, "stroke-width", width == 0 ? 1 : width);
    switch (pen_.capStyle()) {
    case Qt::SquareCap:
        style += " stroke-linecap=\"square\"";
        break;
    case Qt::RoundCap:
        style += " stroke-linecap=\"round\"";
        break;
    default:
        break;
    }
    switch (pen_.joinStyle()) {
    case Qt::RoundJoin:
        style += " stroke-linejoin=\"round\"";
        break;
    case Qt::BevelJoin:
        style += " stroke-linejoin=\"bevel\"";
        break;
    default:
        // Qt's limit is SVG's: the miter's length over the pen's width.
        if (pen_.miterLimit() != 4)
            AppendAttribute(style, "stroke-miterlimit", std::max(pen_.miterLimit(), 1.0));
        break;
    }
    if (!pattern.isEmpty()) {
        // Qt counts dashes in pen widths, SVG in user units.
        style += " stroke-dasharray=\"";
        for (qsizetype i = 0; i < pattern.size(); ++i) {
            if (i > 0)
                style += ',';
            AppendNumber(style, pattern[i] * unit);
        }
        style += '"';
        if (pen_.dashOffset() != 0)
            AppendAttribute(style, "stroke-dashoffset", pen_.dashOffset() * unit);
    }
    return true;
}

// The brush's fill attributes, false for no fill (then written as fill="none").
bool SvgPaintEngine::AppendFill(std::string &style, Qt::FillRule rule) {
    if (brush_.style() == Qt::NoBrush) {
        style += " fill=\"none\"";
        return false;
    }
    if (brush_.style() != Qt::SolidPattern) {
        Fail("brushes other than solid colours");
        return false;
    }
    AppendColour(style, "fill", brush_.color(), opacity_);
    if (rule == Qt::OddEvenFill)
        style += " fill-rule=\"evenodd\"";
    return true;
}

void SvgPaintEngine::AppendTransform(std::string &element) {
    if (transform_.isIdentity())
        return;
    element += " transform=\"matrix(";
    const double values[] = {transform_.m11(), transform_.m12(), transform_.m21(),
                             transform_.m22(), transform_.dx(),  transform_.dy()};
    for (size_t i = 0; i < std::size(values); ++i) {
        if (i > 0)
            element += ' ';
        AppendNumber(element, values[i]);
    }
    element += ")\"";
}

// Writes the item made in style_ and element_, in the group before it where the style is the
// same.
void SvgPaintEngine::Emit() {
    if (!groupOpen_ || style_ != groupStyle_) {
        if (groupOpen_)
            out_ += "</g>\n";
        out_ += "<g";
        out_ += style_;
        out_ += ">\n";
        groupStyle_ = style_;
        groupOpen_ = true;
    }
    out_ += element_;
    out_ += '\n';
}

// Writes the outline in element_ (path data so far) as a path with the current pen and brush.
void SvgPaintEngine::DrawOutline(Qt::FillRule rule, bool fill) {
    style_.clear();
    const bool filled = fill ? AppendFill(style_, rule) : (style_ += " fill=\"none\"", false);
    const bool stroked = AppendStroke(style_);
    if (failure_ || (!filled && !stroked))
        return;
    element_ += '"';
    AppendTransform(element_);
    element_ += "/>";
    Emit();
}

void SvgPaintEngine::drawPath(const QPainterPath &path) {
    if (!CanDraw() || path.isEmpty())
        return;
    for (int i = 0; i < path.elementCount(); ++i) {
        if (!Finite(path.elementAt(i)))
            return Fail("numbers that are not finite");
    }
    element_ = "<path d=\"";
    AppendPathData(element_, path);
    DrawOutline(path.fillRule(), true);
}

void SvgPaintEngine::drawPolygon(const QPointF *points, int pointCount, PolygonDrawMode mode) {
    if (!CanDraw() || pointCount < 1)
        return;
    if (!std::all_of(points, points + pointCount, Finite))
        return Fail("numbers that are not finite");
    element_ = "<path d=\"";
    for (int i = 0; i < pointCount; ++i)
        AppendPoint(element_, i == 0 ? 'M' : 'L', points[i]);
    const bool polyline = mode == PolylineMode;
    if (!polyline)
        element_ += 'Z';
    DrawOutline(mode == OddEvenMode ? Qt::OddEvenFill : Qt::WindingFill, !polyline);
}

void SvgPaintEngine::drawRects(const QRectF *rects, int rectCount) {
    for (int i = 0; i < rectCount && CanDraw(); ++i) {
        // Relative sides keep the rectangle's own numbers, corner and size.
        const QRectF &r = rects[i];
        if (!Finite(r.topLeft()) || !Finite(r.bottomRight()))
            return Fail("numbers that are not finite");
        element_ = "<path d=\"";
        AppendPoint(element_, 'M', r.topLeft());
        element_ += 'h';
        AppendNumber(element_, r.width());
        element_ += 'v';
        AppendNumber(element_, r.height());
        element_ += 'h';
        AppendNumber(element_, -r.width());
        element_ += 'Z';
        DrawOutline(Qt::WindingFill, true);
    }
}

void SvgPaintEngine::drawTextItem(const QPointF &p, const QTextItem &textItem) {
    if (!CanDraw() || pen_.style() == Qt::NoPen)
        return;
    if (!Finite(p))
        return Fail("numbers that are not finite");
    const QString text = textItem.text();
    if (text.isEmpty())
        return;
    if (pen_.brush().style() != Qt::SolidPattern) {
        Fail("pens other than solid colours");
        return;
    }
    const QFont font = textItem.font();
    style_.clear();
    AppendColour(style_, "fill", pen_.color(), opacity_);
    style_ += " font-family=\"";
    style_ += SvgEscaped(SvgFontFamilies(font.family()));
    style_ += '"';
    AppendAttribute(style_, "font-size",
                    font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * DotsPerInch / 72);
    // CSS weights are hundreds from 100 to 900; Qt's weights are on the same scale.
    const int weight = std::clamp((font.weight() + 50) / 100 * 100, 100, 900);
    if (weight != 400)
        style_ += weight == 700 ? std::string(" font-weight=\"bold\"")
                                : " font-weight=\"" + std::to_string(weight) + '"';
    if (font.style() == QFont::StyleItalic)
        style_ += " font-style=\"italic\"";
    else if (font.style() == QFont::StyleOblique)
        style_ += " font-style=\"oblique\"";

    element_ = "<text";
    AppendAttribute(element_, "x", p.x());
    AppendAttribute(element_, "y", p.y());
    AppendTransform(element_);
    element_ += " xml:space=\"preserve\">";
    element_ += SvgEscaped(text);
    element_ += "</text>";
    Emit();
}

SvgDocument::SvgDocument(QIODevice &out, QSize viewBox, QSizeF millimetres, QString title,
                         QString description)
    : out_(out), viewBox_(viewBox), millimetres_(millimetres), title_(std::move(title)),
      description_(std::move(description)), engine_(std::make_unique<SvgPaintEngine>()) {}

SvgDocument::~SvgDocument() = default;

QPaintEngine *SvgDocument::paintEngine() const {
    return engine_.get();
}

void SvgDocument::Abandon(QPainter &painter) {
    engine_->Abandon();
    Drop(painter);
}

int SvgDocument::metric(PaintDeviceMetric metric) const {
    const auto whole = [](double value) {
        return static_cast<int>(std::clamp(std::round(value), 0.0, double(INT_MAX)));
    };
    switch (metric) {
    case PdmWidth:
        return viewBox_.width();
    case PdmHeight:
        return viewBox_.height();
    case PdmWidthMM:
        return whole(millimetres_.width());
    case PdmHeightMM:
        return whole(millimetres_.height());
    case PdmNumColors:
        return INT_MAX;
    case PdmDepth:
        return 32;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return static_cast<int>(devicePixelRatioFScale());
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return DotsPerInch;
    default:
        return QPaintDevice::metric(metric);
    }
}

} // namespace korvena
