#include "render/Graphicscript.h"

#include "calendar/Mjd_date.h"
#include "platform/qt/Image.h"
#include "render/Functions.h"
#include "script/Script.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <memory>
#include <string_view>

namespace korvena {

namespace {

constexpr char FoldAscii(char byte) {
    return byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 'a' + 'A') : byte;
}

// Keywords match whatever the case of their ASCII letters; every other byte, double-byte
// characters included, must be equal as it stands.
constexpr bool SameWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (FoldAscii(a[i]) != FoldAscii(b[i]))
            return false;
    }
    return true;
}

// One line being run: what its handler needs to read its arguments and reach the image.
struct ScriptLine {
    TImage &image;
    CScript &script;
    int index;
    int &resolution;

    int Number(int token) const { return script.GetNumber(index, token); }
    // A copy: the reader's token buffer is rewritten by the next request.
    AnsiString Word(int token) const { return script.GetToken(index, token); }
    TCanvas &Canvas() const { return image.Canvas(); }

    // Tokens 1 to 3 as R, G, B: B x 65536 + G x 256 + R, wrapping in 32 bits.
    TColor Color() const {
        const auto red = static_cast<uint32_t>(Number(1));
        const auto green = static_cast<uint32_t>(Number(2));
        const auto blue = static_cast<uint32_t>(Number(3));
        return static_cast<TColor>(blue * 65536u + green * 256u + red);
    }
};

// "ＭＳゴシック"
const AnsiString SizeFontName = "\x82\x6C\x82\x72\x83\x53\x83\x56\x83\x62\x83\x4E";

void Size(const ScriptLine &line) {
    line.image.SetWidth(line.Number(1));
    line.image.SetHeight(line.Number(2));
    TCanvas &canvas = line.Canvas();
    canvas.Pen().SetColor(clRed);
    canvas.Pen().SetWidth(3);
    canvas.Pen().SetStyle(psSolid);
    canvas.Brush().SetStyle(bsClear);
    canvas.Font().SetName(SizeFontName);
    canvas.Font().SetColor(clRed);
    canvas.Font().SetSize(20);
}

void Reso(const ScriptLine &line) {
    line.resolution = ResolutionFromDpi(line.Number(1));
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

void LineStyle(const ScriptLine &line) {
    struct StyleWord {
        std::string_view word;
        TPenStyle style;
    };
    static constexpr StyleWord Styles[] = {
        {"SOLID", psSolid},           {"DASH", psDash}, {"DOT", psDot}, {"DASHDOT", psDashDot},
        {"DASHDOTDOT", psDashDotDot},
    };
    const AnsiString word = line.Word(1);
    for (const auto &[name, style] : Styles) {
        if (SameWord(word, name)) {
            line.Canvas().Pen().SetStyle(style);
            return;
        }
    }
}

// Two words make one name with a single space between them; each step is cut to 31 bytes.
void FontName(const ScriptLine &line) {
    const AnsiString first = line.Word(1);
    const AnsiString second = line.Word(2);
    TFont &font = line.Canvas().Font();
    font.SetName(first);
    if (!second.empty()) {
        font.SetName(font.Name() + " ");
        font.SetName(font.Name() + second);
    }
}

void FontSize(const ScriptLine &line) {
    line.Canvas().Font().SetSize(line.Number(1));
}

void FontColor(const ScriptLine &line) {
    const TColor color = line.Color();
    line.Canvas().Font().SetColor(color);
}

void Line(const ScriptLine &line) {
    TCanvas &canvas = line.Canvas();
    canvas.MoveTo(line.Number(1), line.Number(2));
    canvas.LineTo(line.Number(3), line.Number(4));
}

void Rect(const ScriptLine &line) {
    line.Canvas().Rectangle(line.Number(1), line.Number(2), line.Number(3), line.Number(4));
}

// One size for both sides of the corner ellipse; without it the corners are square.
void RoundRect(const ScriptLine &line) {
    const int corner = line.Number(5);
    line.Canvas().RoundRect(line.Number(1), line.Number(2), line.Number(3), line.Number(4), corner,
                            corner);
}

void Circle(const ScriptLine &line) {
    line.Canvas().Ellipse(line.Number(1), line.Number(2), line.Number(3), line.Number(4));
}

// The text comes first, then the point.
void Text(const ScriptLine &line) {
    const AnsiString text = line.Word(1);
    line.Canvas().TextOut(line.Number(2), line.Number(3), text);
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

void TextC(const ScriptLine &line) {
    const AnsiString text = line.Word(1);
    const int x1 = line.Number(2), y1 = line.Number(3);
    const int x2 = line.Number(4), y2 = line.Number(5);
    TCanvas &canvas = line.Canvas();
    const int x = CentredStart(x1, x2, canvas.TextWidth(text));
    const int y = CentredStart(y1, y2, canvas.TextHeight(text));
    canvas.TextOut(x, y, text);
}

// DatePrefix and today's date, composed in a 64-byte buffer (63 characters at most; a longer
// prefix is cut there). DateMode picks the form: 0 the two-digit year ("00.02.06"), 1 the era
// year ("12.02.06"), 2 the full year ("2000.02.06"), anything else no date. Should the clock
// give no date, the prefix is drawn alone.
void Date(const ScriptLine &line) {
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
    today.reset();

    line.Canvas().TextOut(line.Number(1), line.Number(2), AnsiString(buffer, length));
}

struct Command {
    std::string_view keyword;
    void (*run)(const ScriptLine &);
};

// Compared in this order.
constexpr Command Commands[] = {
    {"Size", Size},           {"Reso", Reso},           {"BGCOLOR", BgColor},
    {"LINECOLOR", LineColor}, {"LINEWIDTH", LineWidth}, {"LINESTYLE", LineStyle},
    {"FONTNAME", FontName},   {"FONTSIZE", FontSize},   {"FONTCOLOR", FontColor},
    {"Line", Line},           {"Rect", Rect},           {"ROUNDRECT", RoundRect},
    {"Circle", Circle},       {"Text", Text},           {"TextC", TextC},
    {"Date", Date},
};

} // namespace

int ResolutionFromDpi(int dotsPerInch) {
    // Exact integers for the extended-precision product: n x 5000 / 127 truncated toward zero,
    // and one less in magnitude where that division is exact, since the factor is just below
    // 1/2.54. |n x 5000 / 127| < 2^37, so 64 bits hold it; the result keeps the low 32 bits.
    int64_t pixels = int64_t{dotsPerInch} * 5000 / 127;
    if (dotsPerInch != 0 && dotsPerInch % 127 == 0)
        pixels += dotsPerInch > 0 ? -1 : 1;
    return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(pixels)));
}

int RunGraphicScript(TImage &image, CScript &script) {
    int resolution = DefaultResolution;
    for (int index = 0; index < script.LineCount; ++index) {
        const AnsiString word = script.GetToken(index, 0);
        if (word.empty())
            continue;
        for (const Command &command : Commands) {
            if (SameWord(word, command.keyword)) {
                command.run(ScriptLine{image, script, index, resolution});
                break;
            }
        }
    }
    // Text keeps a painter open on the picture; the caller gets a picture free of it.
    if (image.HasPicture())
        image.Canvas().End();
    return resolution;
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

} // namespace korvena
