#include "korvena/render/Graphicscript.h"

#include "korvena/calendar/DateCodes.h"
#include "korvena/calendar/Mjd_date.h"
#include "korvena/draw/Image.h"
#include "korvena/render/Findings.h"
#include "korvena/render/Functions.h"
#include "korvena/script/Script.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace korvena {

// One line being run: what its handler needs to read its arguments, reach the image, and, in a
// checking run, report findings.
struct ScriptLine {
    // What lasts from line to line.
    struct Run {
        TImage &image;
        CScript &script;
        FindingSink *findings;
        int resolution = DefaultResolution;
        // For findings: the stored line whose command made the picture, and that command.
        int pictureLine = -1;
        const ScriptCommand *pictureMaker = nullptr;
        bool reportedEarlyPicture = false;
        // The codes DATEFORMAT set; none: the date in the form DateMode selects.
        std::optional<AnsiString> dateCodes{};
    };

    Run &run;
    int index;
    const ScriptCommand &command;

    int Number(int token) const { return run.script.GetNumber(index, token); }
    // A copy: the reader's token buffer is rewritten by the next request.
    AnsiString Word(int token) const { return run.script.GetToken(index, token); }
    TCanvas &Canvas() const { return run.image.Canvas(); }
    bool Checking() const { return run.findings != nullptr; }
    int FileLine() const { return run.script.FileLine(index); }
    void Report(std::string message) const { run.findings->Report(FileLine(), std::move(message)); }

    // Tokens 1 to 3 as R, G, B: B x 65536 + G x 256 + R, wrapping in 32 bits.
    TColor Color() const {
        const auto red = static_cast<uint32_t>(Number(1));
        const auto green = static_cast<uint32_t>(Number(2));
        const auto blue = static_cast<uint32_t>(Number(3));
        return static_cast<TColor>(blue * 65536u + green * 256u + red);
    }
};

namespace {

std::string Keyword(const ScriptCommand &command) {
    std::string name(1, '"');
    name.append(command.keyword).append(1, '"');
    return name;
}

// "a", "a and b", "a, b and c"; `last` the translated joining word.
std::string ListText(const std::vector<std::string_view> &names, std::string_view last) {
    std::string list;
    const std::string comma = CheckMessage(QT_TRANSLATE_NOOP("ScriptCheck", ", "));
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            list += i + 1 == names.size() ? std::string(last) : comma;
        list += names[i];
    }
    return list;
}

struct StyleWord {
    std::string_view word;
    TPenStyle style;
};

constexpr StyleWord PenStyles[] = {
    {"SOLID", psSolid},           {"DASH", psDash}, {"DOT", psDot}, {"DASHDOT", psDashDot},
    {"DASHDOTDOT", psDashDotDot},
};

std::optional<TPenStyle> PenStyleOf(std::string_view word) {
    for (const auto &[name, style] : PenStyles) {
        if (SameWord(word, name))
            return style;
    }
    return std::nullopt;
}

// "SOLID, DASH, DOT, DASHDOT or DASHDOTDOT"
std::string PenStyleList() {
    std::vector<std::string_view> words;
    for (const StyleWord &style : PenStyles)
        words.push_back(style.word);
    return ListText(words, CheckMessage(QT_TRANSLATE_NOOP("ScriptCheck", " or ")));
}

// "ＭＳゴシック"
const AnsiString SizeFontName = "\x82\x6C\x82\x72\x83\x53\x83\x56\x83\x62\x83\x4E";

void ReportLateSize(const ScriptLine &line);

// Where a drawing lands, for findings: columns and rows from left and top up to, not including,
// right and bottom.
struct Extent {
    int64_t left, top, right, bottom;
};

Extent BoxExtent(int x1, int y1, int x2, int y2) {
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

Extent TextExtent(int x, int y, CanvasSize size) {
    return {x, y, int64_t{x} + size.width, int64_t{y} + size.height};
}

// A column's cells, widened by what thickening adds to the glyphs in them.
Extent ColumnExtent(const TCanvas &canvas, int x, int y, CanvasSize size) {
    const int64_t grow = (canvas.Font().Thicken() + 1) / 2;
    const Extent cells = TextExtent(x, y, size);
    return {cells.left - grow, cells.top - grow, cells.right + grow, cells.bottom + grow};
}

// The ink of text whose cell's top-left is at (x, y); none for text without ink.
std::optional<Extent> InkExtent(TCanvas &canvas, int x, int y, const AnsiString &text) {
    const std::optional<InkBox> ink = canvas.TextInk(text);
    if (!ink)
        return std::nullopt;
    return Extent{x + ink->left, y + ink->top, x + ink->right, y + ink->bottom};
}

void ReportOutside(const ScriptLine &line, const Extent &drawn, int64_t reach = 0);
void ReportShapeOutside(const ScriptLine &line, const Extent &box);
void ReportTooBig(const ScriptLine &line, int64_t width, int64_t height, const Extent &box);

void Size(const ScriptLine &line) {
    TImage &image = line.run.image;
    const bool made = image.HasPicture();
    image.SetWidth(line.Number(1));
    image.SetHeight(line.Number(2));
    TCanvas &canvas = line.Canvas();
    canvas.Pen().SetColor(clRed);
    canvas.Pen().SetWidth(3);
    canvas.Pen().SetStyle(psSolid);
    canvas.Brush().SetStyle(bsClear);
    canvas.Font().SetName(SizeFontName);
    canvas.Font().SetColor(clRed);
    canvas.Font().SetSize(20);
    canvas.Font().SetThicken(0);
    if (made && line.Checking())
        ReportLateSize(line);
}

void Reso(const ScriptLine &line) {
    line.run.resolution = ResolutionFromDpi(line.Number(1));
}

void BgColor(const ScriptLine &line) {
    const int red = line.Number(1), green = line.Number(2), blue = line.Number(3);
    TBrush &brush = line.Canvas().Brush();
    if (red == -1 || green == -1 || blue == -1) {
        brush.SetStyle(bsClear);
        return;
    }
    brush.SetStyle(bsSolid);
    brush.SetColor(line.Color());
}

void LineColor(const ScriptLine &line) {
    const TColor color = line.Color();
    TPen &pen = line.Canvas().Pen();
    pen.SetStyle(psSolid);
    pen.SetColor(color);
}

void LineWidth(const ScriptLine &line) {
    line.Canvas().Pen().SetWidth(line.Number(1));
}

// Another word, or none, leaves the style and the canvas alone.
void LineStyle(const ScriptLine &line) {
    if (const auto style = PenStyleOf(line.Word(1)))
        line.Canvas().Pen().SetStyle(*style);
}

// Two words make one name with a single space between them; each step is cut to 31 bytes.
void FontName(const ScriptLine &line) {
    const AnsiString first = line.Word(1);
    const AnsiString second = line.Word(2);
    TFont &font = line.Canvas().Font();
    bool cut = false;
    const auto set = [&](const AnsiString &name) {
        font.SetName(name);
        // The font keeps what it keeps; a checking run notes where that is less than asked.
        if (line.Checking() && !name.empty() && font.Name() != name)
            cut = true;
    };
    set(first);
    if (!second.empty()) {
        set(font.Name() + " ");
        set(font.Name() + second);
    }
    if (line.Checking() && !first.empty()) {
        if (auto problem = FaceProblem(font.Name(), cut))
            line.Report(std::move(*problem));
    }
}

void FontSize(const ScriptLine &line) {
    line.Canvas().Font().SetSize(line.Number(1));
}

// Strokes thickened by n pixels. A negative n is refused (the weight stays as it was); one over
// the bound is held there.
void FontWeight(const ScriptLine &line) {
    const int pixels = line.Number(1);
    TFont &font = line.Canvas().Font();
    if (pixels < 0) {
        if (line.Checking())
            line.Report(CheckMessage(QT_TRANSLATE_NOOP("ScriptCheck",
                                                       "FONTWEIGHT %1 is negative; the strokes "
                                                       "keep the weight they had (%2)"),
                                     std::to_string(pixels), std::to_string(font.Thicken())));
        return;
    }
    font.SetThicken(pixels);
    if (line.Checking() && font.Thicken() != pixels)
        line.Report(CheckMessage(QT_TRANSLATE_NOOP("ScriptCheck",
                                                   "FONTWEIGHT %1 is more than the %2 pixels "
                                                   "strokes can be thickened by; %2 is used"),
                                 std::to_string(pixels), std::to_string(font.Thicken())));
}

void FontColor(const ScriptLine &line) {
    const TColor color = line.Color();
    line.Canvas().Font().SetColor(color);
}

void Line(const ScriptLine &line) {
    TCanvas &canvas = line.Canvas();
    const int x1 = line.Number(1), y1 = line.Number(2);
    const int x2 = line.Number(3), y2 = line.Number(4);
    canvas.MoveTo(x1, y1);
    canvas.LineTo(x2, y2);
    if (line.Checking()) {
        // A line along a row or a column covers one pixel across.
        Extent drawn = BoxExtent(x1, y1, x2, y2);
        drawn.right += drawn.right == drawn.left;
        drawn.bottom += drawn.bottom == drawn.top;
        ReportShapeOutside(line, drawn);
    }
}

void Rect(const ScriptLine &line) {
    const int x1 = line.Number(1), y1 = line.Number(2);
    const int x2 = line.Number(3), y2 = line.Number(4);
    line.Canvas().Rectangle(x1, y1, x2, y2);
    if (line.Checking())
        ReportShapeOutside(line, BoxExtent(x1, y1, x2, y2));
}

// One size for both sides of the corner ellipse; without it the corners are square.
void RoundRect(const ScriptLine &line) {
    const int x1 = line.Number(1), y1 = line.Number(2);
    const int x2 = line.Number(3), y2 = line.Number(4);
    const int corner = line.Number(5);
    line.Canvas().RoundRect(x1, y1, x2, y2, corner, corner);
    if (line.Checking())
        ReportShapeOutside(line, BoxExtent(x1, y1, x2, y2));
}

void Circle(const ScriptLine &line) {
    const int x1 = line.Number(1), y1 = line.Number(2);
    const int x2 = line.Number(3), y2 = line.Number(4);
    line.Canvas().Ellipse(x1, y1, x2, y2);
    if (line.Checking())
        ReportShapeOutside(line, BoxExtent(x1, y1, x2, y2));
}

// The text with its cell's top-left at (x, y), and what a check finds of it.
void PlacedText(const ScriptLine &line, const AnsiString &text, int x, int y) {
    TCanvas &canvas = line.Canvas();
    canvas.TextOut(x, y, text);
    if (line.Checking()) {
        if (const std::optional<Extent> ink = InkExtent(canvas, x, y, text))
            ReportOutside(line, *ink);
    }
}

// The text comes first, then the point.
void Text(const ScriptLine &line) {
    const AnsiString text = line.Word(1);
    PlacedText(line, text, line.Number(2), line.Number(3));
}

// The start of a text of the given size centred between low and high: the spare room is halved
// toward zero before low is added (a box 10..20 and a 15-pixel text give 10 + (-5 / 2) = 8).
// Worked in 64 bits, so a box spanning the whole 32-bit range centres on its middle instead of
// wrapping; a start beyond 32 bits is held at the limit, where the text lies wholly outside any
// surface either way.
int CentredStart(int low, int high, int size) {
    const int64_t spare = int64_t{high} - low - size;
    const int64_t start = low + spare / 2;
    return static_cast<int>(std::clamp<int64_t>(start, std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()));
}

// The text centred in the box x1 y1 x2 y2, and what a check finds of it.
void CentredText(const ScriptLine &line, const AnsiString &text, int x1, int y1, int x2, int y2) {
    TCanvas &canvas = line.Canvas();
    const CanvasSize size{canvas.TextWidth(text), canvas.TextHeight(text)};
    if (line.Checking()) {
        if (const std::optional<InkBox> ink = canvas.TextInk(text))
            ReportTooBig(line, ink->right - ink->left, ink->bottom - ink->top,
                         BoxExtent(x1, y1, x2, y2));
    }
    PlacedText(line, text, CentredStart(x1, x2, size.width), CentredStart(y1, y2, size.height));
}

void TextC(const ScriptLine &line) {
    const AnsiString text = line.Word(1);
    CentredText(line, text, line.Number(2), line.Number(3), line.Number(4), line.Number(5));
}

// The text first, as in Text.
void TextArc(const ScriptLine &line) {
    const AnsiString text = line.Word(1);
    line.Canvas().TextArc(text, line.Number(2), line.Number(3), line.Number(4), line.Number(5),
                          line.Number(6));
}

void TextV(const ScriptLine &line) {
    const AnsiString text = line.Word(1);
    const int x = line.Number(2), y = line.Number(3);
    TCanvas &canvas = line.Canvas();
    canvas.TextVertical(x, y, text);
    if (line.Checking())
        ReportOutside(line, ColumnExtent(canvas, x, y, canvas.VerticalExtent(text)));
}

// The column centred in the box as TextC centres a line.
void TextVC(const ScriptLine &line) {
    const AnsiString text = line.Word(1);
    const int x1 = line.Number(2), y1 = line.Number(3);
    const int x2 = line.Number(4), y2 = line.Number(5);
    TCanvas &canvas = line.Canvas();
    const CanvasSize column = canvas.VerticalExtent(text);
    const int x = CentredStart(x1, x2, column.width), y = CentredStart(y1, y2, column.height);
    canvas.TextVertical(x, y, text);
    if (line.Checking()) {
        ReportTooBig(line, column.width, column.height, BoxExtent(x1, y1, x2, y2));
        ReportOutside(line, ColumnExtent(canvas, x, y, column));
    }
}

// DatePrefix (up to its first NUL) and today's date in the form DATEFORMAT gave; the prefix
// alone should the clock give no date.
AnsiString CodedDateText(const AnsiString &codes) {
    AnsiString text(std::string_view(DatePrefix.c_str()));
    TMjD_Date today;
    if (!today.SetToday())
        return text;
    int day = today.DayNumber;
    const int year = TMjD_Date::YearOfDay(day);
    const int month = TMjD_Date::MonthOfDay(day, year);
    return text + FormatDateCodes(codes, year, month, day);
}

// DatePrefix and today's date, composed in a 64-byte buffer (63 characters at most; a longer
// prefix is cut there). DateMode picks the form: 0 the two-digit year ("00.02.06"), 1 the era
// year ("12.02.06"), 2 the full year ("2000.02.06"), anything else no date. Should the clock
// give no date, the prefix is drawn alone. After DATEFORMAT, its codes give the form instead.
AnsiString DateText(const ScriptLine &line) {
    if (line.run.dateCodes)
        return CodedDateText(*line.run.dateCodes);
    constexpr size_t BufferSize = 64;
    char buffer[BufferSize];
    // The prefix as a C string: up to its first NUL.
    size_t length = std::min(std::string_view(DatePrefix.c_str()).size(), BufferSize - 1);
    std::copy_n(DatePrefix.c_str(), length, buffer);

    auto today = std::make_unique<TMjD_Date>();
    if (DateMode == 1)
        today->EraMode = 1;
    today->SetToday();
    const std::string_view text(
        today->Text,
        static_cast<size_t>(std::find(today->Text, std::end(today->Text), '\0') - today->Text));
    std::string_view date;
    if (DateMode == 0)
        date = text.substr(std::min<size_t>(2, text.size()));
    else if (DateMode == 1 || DateMode == 2)
        date = text;
    const size_t appended = std::min(date.size(), BufferSize - 1 - length);
    std::copy_n(date.data(), appended, buffer + length);
    length += appended;
    return AnsiString(buffer, length);
}

void Date(const ScriptLine &line) {
    PlacedText(line, DateText(line), line.Number(1), line.Number(2));
}

// The date centred in the box as TextC centres text.
void DateC(const ScriptLine &line) {
    CentredText(line, DateText(line), line.Number(1), line.Number(2), line.Number(3),
                line.Number(4));
}

// The codes the dates that follow are written in; no word: back to the form DateMode selects.
void DateFormat(const ScriptLine &line) {
    AnsiString codes = line.Word(1);
    if (codes.empty()) {
        line.run.dateCodes.reset();
        return;
    }
    if (line.Checking() && !HasDateCode(codes)) {
        line.Report(CheckMessage(QT_TRANSLATE_NOOP("ScriptCheck",
                                                   "%1 holds no date code (yyyy yy m mm d dd g gg "
                                                   "ggg e ee); dates are written as that text"),
                                 QuotedScriptText(codes)));
    }
    line.run.dateCodes = std::move(codes);
}

using Kind = ArgumentKind;

constexpr CommandArgument Num(std::string_view name) {
    return {name, Kind::Number};
}

constexpr CommandArgument SizeArgs[] = {Num("width"), Num("height")};
constexpr CommandArgument ResoArgs[] = {Num("dots-per-inch")};
constexpr CommandArgument ColorArgs[] = {Num("R"), Num("G"), Num("B")};
constexpr CommandArgument WidthArgs[] = {Num("width")};
constexpr CommandArgument StyleArgs[] = {{"style", Kind::StyleWord}};
constexpr CommandArgument FaceArgs[] = {{"face", Kind::FaceWord},
                                        {"face-word-2", Kind::FaceWord, true}};
constexpr CommandArgument PointsArgs[] = {Num("points")};
constexpr CommandArgument WeightArgs[] = {Num("pixels")};
constexpr CommandArgument BoxArgs[] = {Num("x1"), Num("y1"), Num("x2"), Num("y2")};
constexpr CommandArgument RoundBoxArgs[] = {Num("x1"), Num("y1"), Num("x2"), Num("y2"),
                                            Num("corner")};
constexpr CommandArgument TextArgs[] = {{"text", Kind::Text}, Num("x"), Num("y")};
constexpr CommandArgument TextBoxArgs[] = {
    {"text", Kind::Text}, Num("x1"), Num("y1"), Num("x2"), Num("y2")};
constexpr CommandArgument PointArgs[] = {Num("x"), Num("y")};
constexpr CommandArgument CodesArgs[] = {{"codes", Kind::Text, true}};
constexpr CommandArgument ArcArgs[] = {
    {"text", Kind::Text}, Num("cx"), Num("cy"), Num("r"), Num("a1"), Num("a2")};

// Compared in this order.
constexpr ScriptCommand Commands[] = {
    {"Size", Size, SizeArgs,
     QT_TRANSLATE_NOOP("ScriptCommands", "picture size in pixels; resets pen, brush and font")},
    {"Reso", Reso, ResoArgs, QT_TRANSLATE_NOOP("ScriptCommands", "resolution of the output")},
    {"BGCOLOR", BgColor, ColorArgs,
     QT_TRANSLATE_NOOP("ScriptCommands",
                       "brush colour for fills and text backgrounds; any -1: clear")},
    {"LINECOLOR", LineColor, ColorArgs,
     QT_TRANSLATE_NOOP("ScriptCommands", "pen colour; the pen becomes solid")},
    {"LINEWIDTH", LineWidth, WidthArgs, QT_TRANSLATE_NOOP("ScriptCommands", "pen width in pixels")},
    {"LINESTYLE", LineStyle, StyleArgs,
     QT_TRANSLATE_NOOP("ScriptCommands",
                       "SOLID, DASH, DOT, DASHDOT or DASHDOTDOT (thin pens only)")},
    {"FONTNAME", FontName, FaceArgs,
     QT_TRANSLATE_NOOP("ScriptCommands",
                       "font face; a second word joins the first after one space")},
    {"FONTSIZE", FontSize, PointsArgs,
     QT_TRANSLATE_NOOP("ScriptCommands", "font size in points (96 pixels per inch)")},
    {"FONTCOLOR", FontColor, ColorArgs, QT_TRANSLATE_NOOP("ScriptCommands", "text colour")},
    {"Line", Line, BoxArgs, QT_TRANSLATE_NOOP("ScriptCommands", "line from (x1, y1) to (x2, y2)")},
    {"Rect", Rect, BoxArgs, QT_TRANSLATE_NOOP("ScriptCommands", "rectangle")},
    {"ROUNDRECT", RoundRect, RoundBoxArgs,
     QT_TRANSLATE_NOOP("ScriptCommands", "rectangle with corners of a corner x corner ellipse")},
    {"Circle", Circle, BoxArgs,
     QT_TRANSLATE_NOOP("ScriptCommands", "ellipse inscribed in the box")},
    {"Text", Text, TextArgs,
     QT_TRANSLATE_NOOP("ScriptCommands", "text with the top-left of its cell at (x, y)")},
    {"TextC", TextC, TextBoxArgs, QT_TRANSLATE_NOOP("ScriptCommands", "text centred in the box")},
    {"Date", Date, PointArgs,
     QT_TRANSLATE_NOOP("ScriptCommands", "today's date (YY.MM.DD) at (x, y)")},
    {"TextArc", TextArc, ArcArgs,
     QT_TRANSLATE_NOOP(
         "ScriptCommands",
         "text around (cx, cy), tops outwards r from it, from angle a1 to a2 (clockwise from 12)"),
     true},
    {"TextV", TextV, TextArgs,
     QT_TRANSLATE_NOOP("ScriptCommands",
                       "text down a column whose top-left is (x, y), in vertical forms"),
     true},
    {"TextVC", TextVC, TextBoxArgs,
     QT_TRANSLATE_NOOP("ScriptCommands", "vertical text centred in the box"), true},
    {"DateC", DateC, BoxArgs,
     QT_TRANSLATE_NOOP("ScriptCommands", "today's date centred in the box"), true},
    {"DATEFORMAT", DateFormat, CodesArgs,
     QT_TRANSLATE_NOOP("ScriptCommands",
                       "how Date and DateC write the date: yyyy yy m mm d dd, the era g gg ggg "
                       "(letter, first character, name), its year e ee; no codes: as before"),
     true},
    {"FONTWEIGHT", FontWeight, WeightArgs,
     QT_TRANSLATE_NOOP("ScriptCommands",
                       "text strokes thickened by n pixels, n/2 on each side (0: as before)"),
     true},
};

// Findings of a checking run.

void ReportUnknownWord(ScriptLine::Run &run, int index, const AnsiString &word) {
    const int fileLine = run.script.FileLine(index);
    if (word.front() == ';') {
        run.findings->Report(
            fileLine, CheckMessage(QT_TRANSLATE_NOOP("ScriptCheck",
                                                     "\";\" after leading blanks does not make a "
                                                     "comment (only a \";\" as the first byte of a "
                                                     "line does); the line is read as the word %1, "
                                                     "which names no command"),
                                   QuotedScriptText(word)));
    } else if (!run.script.Continues(index)) {
        // The tail of a long line is told of with the line.
        run.findings->Report(
            fileLine, CheckMessage(QT_TRANSLATE_NOOP("ScriptCheck",
                                                     "%1 is not a command; the line is ignored"),
                                   QuotedScriptText(word)));
    }
}

// Each argument as the table describes it: present unless optional, a number where one is read,
// a style word where one is compared.
void CheckArguments(const ScriptLine &line) {
    CScript &script = line.run.script;
    const std::string name = Keyword(line.command);
    std::vector<std::string_view> missing;
    bool styleMissing = false, faceMissing = false, textMissing = false;
    for (size_t i = 0; i < line.command.arguments.size(); ++i) {
        const CommandArgument &argument = line.command.arguments[i];
        const int token = static_cast<int>(i) + 1;
        // An absent token is the shared empty string, never the token buffer.
        if (script.GetToken(line.index, token) != script.TokenBuffer) {
            if (!argument.optional) {
                missing.push_back(argument.name);
                styleMissing = styleMissing || argument.kind == Kind::StyleWord;
                faceMissing = faceMissing || argument.kind == Kind::FaceWord;
                textMissing = textMissing || argument.kind == Kind::Text;
            }
            continue;
        }
        const AnsiString text = script.TokenBuffer;
        if (argument.kind == Kind::Number) {
            if (auto problem = NumberProblem(text, line.Number(token)))
                line.Report(name + " " + std::string(argument.name) + " " + QuotedScriptText(text) +
                            " " + *problem);
        } else if (argument.kind == Kind::StyleWord && !PenStyleOf(text)) {
            line.Report(
                CheckMessage(QT_TRANSLATE_NOOP("ScriptCheck", "%1 is not a line style (%2); "
                                                              "the pen keeps its style"),
                             QuotedScriptText(text), PenStyleList()));
        }
    }
    if (missing.empty())
        return;
    const std::string list =
        ListText(missing, CheckMessage(QT_TRANSLATE_NOOP("ScriptCheck", " and ")));
    const char *text =
        styleMissing ? QT_TRANSLATE_NOOP("ScriptCheck", "%1 is missing %2; the pen keeps its style")
        : faceMissing
            ? QT_TRANSLATE_NOOP("ScriptCheck", "%1 is missing %2; the face name stays as it was")
        : textMissing
            ? QT_TRANSLATE_NOOP("ScriptCheck",
                                "%1 is missing %2; the text is empty and numbers read as 0")
        : missing.size() == 1
            ? QT_TRANSLATE_NOOP("ScriptCheck", "%1 is missing %2; it reads as 0")
            : QT_TRANSLATE_NOOP("ScriptCheck", "%1 is missing %2; they read as 0");
    line.Report(CheckMessage(text, name, list));
}

// The line's command made the picture: note where, and say when it can hold nothing.
void PictureMade(const ScriptLine &line) {
    ScriptLine::Run &run = line.run;
    run.pictureLine = line.index;
    run.pictureMaker = &line.command;
    const int width = run.image.PictureWidth(), height = run.image.PictureHeight();
    const bool bySize = line.command.handler == Size;
    const std::string size = SizeText(width, height);
    const std::string maker = Keyword(line.command);
    if (width == 0 || height == 0) {
        line.Report(bySize ? CheckMessage(QT_TRANSLATE_NOOP("ScriptCheck",
                                                            "Size %1 makes a picture without "
                                                            "pixels; nothing is drawn"),
                                          size)
                           : CheckMessage(QT_TRANSLATE_NOOP("ScriptCheck",
                                                            "%1 makes the picture at %2, without "
                                                            "pixels; nothing is drawn"),
                                          maker, size));
    } else if (!TImage::PictureAllowed(width, height)) {
        const std::string bytes = std::to_string(TImage::PictureBytes(width, height));
        const std::string limit = LimitText(TImage::PictureByteLimit());
        line.Report(bySize
                        ? CheckMessage(QT_TRANSLATE_NOOP("ScriptCheck",
                                                         "Size %1 needs a picture of %2 bytes, "
                                                         "more than the %3 allowed; the script "
                                                         "can't be rendered"),
                                       size, bytes, limit)
                        : CheckMessage(QT_TRANSLATE_NOOP("ScriptCheck",
                                                         "%1 makes the picture at %2, which "
                                                         "needs %3 bytes, more than the %4 "
                                                         "allowed; the script can't be rendered"),
                                       maker, size, bytes, limit));
    }
}

// A drawing that misses the picture, or is cut by its edge. Nothing to say of an empty one, or
// where the picture has no pixels (that has its own finding).
// A shape by its box: a wide pen reaches past the box, so a box outside the picture may still
// draw; only the box counts toward "cut off", lest every frame drawn to the edge be told of.
void ReportShapeOutside(const ScriptLine &line, const Extent &box) {
    const int width = line.Canvas().Pen().Width();
    ReportOutside(line, box, width > 1 ? width / 2 + 1 : 0);
}

// `reach`: how far past `drawn` ink may still fall.
void ReportOutside(const ScriptLine &line, const Extent &drawn, int64_t reach) {
    const TImage &image = line.run.image;
    const int64_t width = image.PictureWidth(), height = image.PictureHeight();
    if (!image.HasPicture() || width == 0 || height == 0 || drawn.right <= drawn.left ||
        drawn.bottom <= drawn.top)
        return;
    const std::string size = SizeText(width, height);
    if (drawn.right + reach <= 0 || drawn.bottom + reach <= 0 || drawn.left - reach >= width ||
        drawn.top - reach >= height) {
        line.Report(CheckMessage(QT_TRANSLATE_NOOP("ScriptCheck", "%1 lies wholly outside the %2 "
                                                                  "picture; it draws nothing"),
                                 Keyword(line.command), size));
    } else if (drawn.left < 0 || drawn.top < 0 || drawn.right > width || drawn.bottom > height) {
        line.Report(CheckMessage(QT_TRANSLATE_NOOP("ScriptCheck",
                                                   "%1 reaches outside the %2 picture; the part "
                                                   "outside is cut off"),
                                 Keyword(line.command), size));
    }
}

// Text centred in a box it doesn't fit (its ink; a column's cells): it runs over the box's sides.
void ReportTooBig(const ScriptLine &line, int64_t width, int64_t height, const Extent &box) {
    const int64_t boxWidth = box.right - box.left, boxHeight = box.bottom - box.top;
    if (width > boxWidth) {
        line.Report(CheckMessage(
            QT_TRANSLATE_NOOP("ScriptCheck", "%1 text is %2 pixels wide, wider than its "
                                             "box (%3); it runs over the box's sides"),
            Keyword(line.command), std::to_string(width), std::to_string(boxWidth)));
    }
    if (height > boxHeight) {
        line.Report(CheckMessage(
            QT_TRANSLATE_NOOP("ScriptCheck", "%1 text is %2 pixels high, taller than its "
                                             "box (%3); it runs over its top and bottom"),
            Keyword(line.command), std::to_string(height), std::to_string(boxHeight)));
    }
}

// A Size once the picture exists changes only the control.
void ReportLateSize(const ScriptLine &line) {
    ScriptLine::Run &run = line.run;
    const TImage &image = run.image;
    if (image.Width() == image.PictureWidth() && image.Height() == image.PictureHeight())
        return;
    const std::string made = SizeText(image.PictureWidth(), image.PictureHeight());
    const std::string size = SizeText(image.Width(), image.Height());
    line.Report(run.pictureLine >= 0
                    ? CheckMessage(QT_TRANSLATE_NOOP("ScriptCheck",
                                                     "Size %1 comes after the picture was made at "
                                                     "%2 (line %3); the picture keeps that size"),
                                   size, made, std::to_string(run.script.FileLine(run.pictureLine)))
                    : CheckMessage(QT_TRANSLATE_NOOP("ScriptCheck",
                                                     "Size %1 comes after the picture was made at "
                                                     "%2; the picture keeps that size"),
                                   size, made));
    if (run.pictureMaker != nullptr && run.pictureMaker->handler != Size &&
        !run.reportedEarlyPicture) {
        run.reportedEarlyPicture = true;
        run.findings->Report(
            run.script.FileLine(run.pictureLine),
            CheckMessage(QT_TRANSLATE_NOOP("ScriptCheck", "%1 before the first Size makes the "
                                                          "picture at once, at %2; the Size on "
                                                          "line %3 can't resize it"),
                         Keyword(*run.pictureMaker), made, std::to_string(line.FileLine())));
    }
}

} // namespace

std::span<const ScriptCommand> ScriptCommands() {
    return Commands;
}

const ScriptCommand *FindCommand(std::string_view word) {
    for (const ScriptCommand &command : Commands) {
        if (SameWord(word, command.keyword))
            return &command;
    }
    return nullptr;
}

int ResolutionFromDpi(int dotsPerInch) {
    // Exact integers for the extended-precision product: n x 5000 / 127 truncated toward zero,
    // and one less in magnitude where that division is exact, since the factor is just below
    // 1/2.54. |n x 5000 / 127| < 2^37, so 64 bits hold it; the result keeps the low 32 bits.
    int64_t pixels = int64_t{dotsPerInch} * 5000 / 127;
    if (dotsPerInch != 0 && dotsPerInch % 127 == 0)
        pixels += dotsPerInch > 0 ? -1 : 1;
    return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(pixels)));
}

int RunGraphicScript(TImage &image, CScript &script, FindingSink *findings) {
    ScriptLine::Run run{image, script, findings};
    for (int index = 0; index < script.LineCount; ++index) {
        const AnsiString word = script.GetToken(index, 0);
        if (word.empty())
            continue;
        const ScriptCommand *command = FindCommand(word);
        if (command == nullptr) {
            if (findings != nullptr)
                ReportUnknownWord(run, index, word);
            continue;
        }
        const ScriptLine line{run, index, *command};
        if (findings == nullptr) {
            command->handler(line);
            continue;
        }
        findings->Running(line.FileLine(), *command);
        CheckArguments(line);
        const bool hadPicture = image.HasPicture();
        command->handler(line);
        if (!hadPicture && image.HasPicture())
            PictureMade(line);
    }
    return run.resolution;
}

int DrawGraphicScript(TImage *image, AnsiString fileName) {
    const auto script = std::make_unique<CScript>();
    if (script->Load(fileName.c_str()) == -1)
        return 0;
    return RunGraphicScript(*image, *script);
}

int DrawGraphicScriptBytes(TImage &image, std::string_view scriptBytes) {
    CScript script;
    script.LoadFromMemory(scriptBytes);
    return RunGraphicScript(image, script);
}

std::vector<std::string_view> PenStyleWords() {
    std::vector<std::string_view> words;
    for (const StyleWord &style : PenStyles)
        words.push_back(style.word);
    return words;
}

} // namespace korvena
