#include "korvena/seal/SealDesign.h"
#include "korvena/draw/Image.h"
#include "korvena/platform/Clock.h"
#include "korvena/platform/Codepage.h"
#include "korvena/render/Export.h"
#include "korvena/render/Graphicscript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

using namespace korvena;

namespace {

struct Order {
    SealKind kind;
    std::vector<std::string> words;
    double millimetres;
    int weight = 0;
};

std::string Describe(const Order &order) {
    std::string text = std::string(InfoOf(order.kind).name);
    for (const std::string &word : order.words)
        text += ' ' + word;
    return text + " at " + std::to_string(order.millimetres) + " mm, weight " +
           std::to_string(order.weight);
}

SealScript Design(const Order &order, int dpi = 360) {
    SealOrder seal;
    seal.kind = order.kind;
    seal.words = order.words;
    seal.dpi = dpi;
    seal.side = static_cast<int>(std::lround(order.millimetres / 25.4 * dpi));
    seal.weight = order.weight;
    seal.madeBy = "korvena-seal test";
    return DesignSeal(seal);
}

std::vector<std::string> Lines(const AnsiString &script) {
    std::vector<std::string> lines;
    std::istringstream in(script);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line.substr(0, line.size() - (line.ends_with('\r') ? 1 : 0)));
    return lines;
}

std::string Word(const std::string &line) {
    return line.substr(0, line.find(' '));
}

bool IsTextLine(const std::string &line) {
    const std::string word = Word(line);
    return word.starts_with("Text") || word.starts_with("Date");
}

bool IsFrameLine(const std::string &line) {
    const std::string word = Word(line);
    return word == "Circle" || word == "Rect" || word == "Line";
}

// The script with the lines of one sort left out, drawn: which pixels are ink.
std::vector<bool> InkOf(const std::vector<std::string> &lines,
                        bool (*leaveOut)(const std::string &), int &width, int &height) {
    std::string script;
    for (const std::string &line : lines) {
        if (!leaveOut(line))
            script += line + "\r\n";
    }
    TImage image;
    EXPECT_NE(DrawGraphicScriptBytes(image, script), 0);
    const Picture &picture = image.Picture();
    width = picture.Width();
    height = picture.Height();
    std::vector<bool> ink(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            ink[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                (picture.Pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    }
    return ink;
}

// Text pixels with a frame pixel at most `reach` away (8-neighbourhood, repeated).
int TextTouchingFrame(const std::vector<std::string> &lines, int reach) {
    int width = 0, height = 0, w2 = 0, h2 = 0;
    const std::vector<bool> text = InkOf(lines, IsFrameLine, width, height);
    const std::vector<bool> frame = InkOf(lines, IsTextLine, w2, h2);
    int touching = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!text[static_cast<size_t>(y * width + x)])
                continue;
            bool near = x < reach || y < reach || x >= width - reach || y >= height - reach;
            for (int dy = -reach; dy <= reach && !near; ++dy) {
                for (int dx = -reach; dx <= reach && !near; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    near = nx >= 0 && ny >= 0 && nx < width && ny < height &&
                           frame[static_cast<size_t>(ny * width + nx)];
                }
            }
            touching += near ? 1 : 0;
        }
    }
    return touching;
}

std::vector<int> Numbers(const std::string &line, size_t skip) {
    std::istringstream in(line);
    std::string word;
    for (size_t i = 0; i < skip; ++i)
        in >> word;
    std::vector<int> numbers;
    for (int n; in >> n;)
        numbers.push_back(n);
    return numbers;
}

const std::vector<Order> &Orders() {
    static const std::vector<Order> orders = {
        // A person's seal: one character up to the most a customary size holds.
        {SealKind::Personal, {"林"}, 10.5},
        {SealKind::Personal, {"佐藤"}, 10.5},
        {SealKind::Personal, {"佐々木"}, 12},
        {SealKind::Personal, {"山本一郎"}, 12},
        {SealKind::Personal, {"山本", "一郎"}, 13.5},
        {SealKind::Personal, {"勅使河原", "美奈子"}, 15},
        {SealKind::Personal, {"長谷川ひかり"}, 18},
        // Strokes thickened as carved lines are: the thicker ink is what is kept clear.
        {SealKind::Personal, {"山本一郎"}, 12, 4},
        {SealKind::Square, {"株式会社青葉電機之印"}, 21, 5},
        {SealKind::Representative, {"株式会社青葉電機"}, 18, 3},
        {SealKind::Date, {"経理部", "山田"}, 18, 3},
        {SealKind::Representative, {"株式会社青葉電機製作所"}, 21, -1},
        {SealKind::Personal, {"佐藤"}, 15, -1},
        // Square: 4 to 20 characters.
        {SealKind::Square, {"青葉之印"}, 18},
        {SealKind::Square, {"株式会社青葉電機之印"}, 21},
        {SealKind::Square, {"株式会社青葉電機製作所之印"}, 24},
        {SealKind::Square, {"株式会社青葉電機製作所東京支店長之印"}, 24},
        {SealKind::Square, {"株式会社青葉電機製作所東京本社営業部之印"}, 24},
        // A company's ring, short to long, with the middle words of either kind.
        {SealKind::Representative, {"青葉"}, 16.5},
        {SealKind::Representative, {"株式会社青葉電機"}, 18},
        {SealKind::Representative, {"株式会社青葉電機製作所", "代表取締役社長印"}, 18},
        {SealKind::Representative, {"株式会社青葉電機製作所東京本社"}, 21},
        {SealKind::Bank, {"株式会社北辰"}, 13.5},
        {SealKind::Bank, {"株式会社青葉電機製作所"}, 16.5},
        // Date stamps.
        {SealKind::Date, {"経理部", "山田"}, 15},
        {SealKind::Date, {"営業企画部", "長谷川"}, 18},
        {SealKind::Date, {"総務", "林"}, 12},
    };
    return orders;
}

} // namespace

// Every order comes out fitted: no character's ink within a pixel of a line or the picture's
// edge, and the script's own check finds nothing (no centred text wider than its box).
TEST(SealDesign, EveryKindFitsItsWordsClearOfItsLines) {
    const Clock::ScopedDateOverride day(2047, 12, 28);
    for (const Order &order : Orders()) {
        SCOPED_TRACE(Describe(order));
        const SealScript seal = Design(order);
        ASSERT_TRUE(seal.error.empty()) << seal.error;
        const std::vector<std::string> lines = Lines(seal.script);
        EXPECT_EQ(TextTouchingFrame(lines, 1), 0);

        ExportOptions options;
        options.findings = true;
        StringSink png;
        const ExportResult result = ExportScriptBytes(seal.script, options, png);
        ASSERT_TRUE(result.ok) << result.error;
        for (const ScriptFinding &finding : result.findings)
            ADD_FAILURE() << "line " << finding.line << ": " << finding.message;
    }
}

// The script is the seal's own: CP932 with CR LF, the command that made it first, a comment
// before each block, and one FONTSIZE for the characters of a block.
TEST(SealDesign, ScriptSaysHowItWasMade) {
    const SealScript seal = Design({SealKind::Personal, {"山本一郎"}, 12});
    ASSERT_TRUE(seal.error.empty()) << seal.error;
    EXPECT_TRUE(seal.script.starts_with("; korvena-seal test\r\n"));
    EXPECT_EQ(std::count(seal.script.begin(), seal.script.end(), '\n'),
              std::count(seal.script.begin(), seal.script.end(), '\r'));
    const std::vector<std::string> lines = Lines(seal.script);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string &l) { return Word(l) == "FONTSIZE"; }),
              1);
    EXPECT_NE(seal.script.find(ConvertUtf8ToCp932("TextC 山 ").bytes), std::string::npos);
    // Read from the right: 山本 in the right column.
    int rightColumn = 0, leftColumn = 0;
    for (const std::string &line : lines) {
        if (line.starts_with(ConvertUtf8ToCp932("TextC 本").bytes))
            rightColumn = Numbers(line, 2).front();
        if (line.starts_with(ConvertUtf8ToCp932("TextC 郎").bytes))
            leftColumn = Numbers(line, 2).front();
    }
    EXPECT_GT(rightColumn, leftColumn);
}

// The company's name around the ring: centred on the vertical axis, the same angle either side,
// the ring's centre on the picture's.
TEST(SealDesign, RingTextIsSymmetric) {
    for (const Order &order : Orders()) {
        if (order.kind != SealKind::Representative && order.kind != SealKind::Bank)
            continue;
        SCOPED_TRACE(Describe(order));
        const SealScript seal = Design(order);
        ASSERT_TRUE(seal.error.empty()) << seal.error;
        int side = 0;
        bool arc = false;
        for (const std::string &line : Lines(seal.script)) {
            if (Word(line) == "Size")
                side = Numbers(line, 1).front();
            if (Word(line) != "TextArc")
                continue;
            arc = true;
            const std::vector<int> n = Numbers(line, 2); // cx cy r from to
            ASSERT_EQ(n.size(), 5u);
            EXPECT_EQ(n[0] * 2, side);
            EXPECT_EQ(n[1] * 2, side);
            EXPECT_EQ(n[3], -n[4]);
            EXPECT_GT(n[4], 0);
        }
        EXPECT_TRUE(arc);
    }
}

// The characters fill the space they have: the middle of a round seal is mostly ink's extent,
// not a small block in a large ring.
TEST(SealDesign, CharactersFillTheirSpace) {
    const Clock::ScopedDateOverride day(2026, 12, 13);
    for (const Order &order : Orders()) {
        if (order.kind != SealKind::Personal && order.kind != SealKind::Square)
            continue;
        SCOPED_TRACE(Describe(order));
        const SealScript seal = Design(order);
        ASSERT_TRUE(seal.error.empty()) << seal.error;
        int width = 0, height = 0;
        const std::vector<bool> ink = InkOf(Lines(seal.script), IsFrameLine, width, height);
        int left = width, right = 0, top = height, bottom = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (!ink[static_cast<size_t>(y * width + x)])
                    continue;
                left = std::min(left, x);
                right = std::max(right, x + 1);
                top = std::min(top, y);
                bottom = std::max(bottom, y + 1);
            }
        }
        // A round seal's text block fits inside the circle: its larger side reaches well over
        // half the diameter; a square's fills the frame's inside one way.
        const double larger = std::max(right - left, bottom - top);
        EXPECT_GT(larger / width, order.kind == SealKind::Square ? 0.75 : 0.55)
            << "ink " << left << ',' << top << ' ' << right << ',' << bottom << " of " << width;
    }
}

// What can't be made says which word and why.
TEST(SealDesign, WordsThatCannotFitAreErrorsNamingThem) {
    struct Case {
        Order order;
        std::string says;
    };
    const std::vector<Case> cases = {
        {{SealKind::Personal, {"寿限無寿限無五劫の擦り切れ海砂利水魚"}, 10.5}, "寿限無寿限無"},
        // A long word is shown by its first 40 characters.
        {{SealKind::Personal, {std::string(300, 'A')}, 10.5}, std::string(40, 'A') + "\u2026\""},
        {{SealKind::Square, {"青葉印"}, 24}, "青葉印"},
        {{SealKind::Square, {"株式会社青葉電機製作所東京本社営業部支店印"}, 24}, "21"},
        {{SealKind::Representative, {"株式会社青葉電機製作所東京本社営業部大阪支店"}, 13.5},
         "株式会社青葉電機製作所東京本社営業部大阪支店"},
        {{SealKind::Date, {"経理部"}, 18}, "1"},
        {{SealKind::Personal, {"山本😀"}, 12}, "山本😀"},
        {{SealKind::Personal, {"  "}, 12}, ""},
        // A control character would reach the script's lines and a terminal.
        {{SealKind::Personal, {"\x1B]0;x\x07"}, 12}, "control character"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(Describe(c.order));
        const SealScript seal = Design(c.order);
        EXPECT_TRUE(seal.script.empty());
        ASSERT_FALSE(seal.error.empty());
        EXPECT_NE(seal.error.find(c.says), std::string::npos) << seal.error;
    }
}

// Kinds by their names, English in any case or Japanese.
TEST(SealDesign, KindsAnswerToTheirNames) {
    EXPECT_EQ(SealKindNamed("personal"), SealKind::Personal);
    EXPECT_EQ(SealKindNamed("Square"), SealKind::Square);
    EXPECT_EQ(SealKindNamed("代表者印"), SealKind::Representative);
    EXPECT_EQ(SealKindNamed("銀行印"), SealKind::Bank);
    EXPECT_EQ(SealKindNamed("実印"), SealKind::Personal);
    EXPECT_EQ(SealKindNamed("日付印"), SealKind::Date);
    EXPECT_FALSE(SealKindNamed("round").has_value());
}
