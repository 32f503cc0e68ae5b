/*
 * Turns a seal order into the text of a graphic script, or into an error message. DesignSeal
 * splits the words at blanks, rejects control characters and anything CP932 can't hold, and checks
 * the side and dpi. It then evens the side and hands the order to a Designer. The Designer writes
 * a heading, then the commands for one seal kind into a ScriptText. It sizes the text with the
 * fitting functions, which measure through one GlyphMeter within the legible point range. A failed
 * fit leaves a message in error_, and Design then drops the partly written script.
 */
#include "korvena/seal/SealDesign.h"

#include "korvena/calendar/DateCodes.h"
#include "korvena/platform/Codepage.h"
#include "korvena/seal/SealFitting.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace korvena {

namespace {

// The source's own texts are UTF-8 and all within CP932.
AnsiString Cp932(std::string_view utf8) {
    return ConvertUtf8ToCp932(utf8).bytes;
}

std::string Utf8(const AnsiString &cp932) {
    return ToUtf8(DecodeCp932(cp932));
}

// A word as messages show it: whole up to 40 characters, its start and an ellipsis beyond.
std::string Shown(const std::string &utf8) {
    size_t characters = 0, at = 0;
    for (; at < utf8.size() && characters < 40; ++characters) {
        const auto lead = static_cast<unsigned char>(utf8[at]);
        // Steps over one UTF-8 sequence by its lead byte: below 0x80 one byte, below 0xE0 two,
        // below 0xF0 three, otherwise four.
        at += lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    }
    // `at` may pass the end on a cut-short sequence, which `>=` treats as the whole word; a
    // 45-letter ASCII word gives its first 40 bytes and the ellipsis.
    return at >= utf8.size() ? utf8 : utf8.substr(0, at) + "\xE2\x80\xA6";
}

std::string Number(double value) {
    char text[32];
    // %g keeps at most six significant digits and drops trailing zeros: 12.7 prints as "12.7",
    // 10.0 as "10".
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// The script as it is written: lines of CP932 ended by CR LF.
class ScriptText {
public:
    // The "; " start makes the line one that CScript drops when it loads the script.
    void Comment(std::string_view utf8) { Line("; " + Cp932(utf8)); }
    void Line(const AnsiString &line) {
        text_ += line;
        text_ += "\r\n";
    }
    // The fold appends a space and std::to_string of each number in order, so Command("Size", 300,
    // 300) writes "Size 300 300" and CR LF.
    template <typename... Numbers> void Command(std::string_view word, Numbers... numbers) {
        AnsiString line(word);
        ((line += ' ', line += std::to_string(numbers)), ...);
        Line(line);
    }
    template <typename... Numbers>
    void TextCommand(std::string_view word, const AnsiString &text, Numbers... numbers) {
        AnsiString line(word);
        line += ' ';
        line += text;
        ((line += ' ', line += std::to_string(numbers)), ...);
        Line(line);
    }
    // Moves the text out; Design calls it once, after every command has been written.
    AnsiString Take() { return std::move(text_); }

private:
    AnsiString text_;
};

// The proportions of a seal's lines and gaps, from its side in pixels.
struct SealFrame {
    int outerPen = 0, innerPen = 0, rulePen = 0;
    int gap = 0;   // between ink and any line, and between characters
    int inset = 0; // from the picture's edge to the outer line's path
    double centre = 0;
    double outerPath = 0; // the outer ring's or frame's path, from the centre
    double inkLimit = 0;  // how far from the centre ink may reach inside the outer line

    // Pens and gap scale with the side but have minimums. For d = 300: outerPen lround(10.5) = 11,
    // innerPen 4, rulePen 5, gap 6, inset 7, centre 150, outerPath 143, inkLimit 143 - 6 - 1 - 6 =
    // 130.
    explicit SealFrame(int d) {
        outerPen = std::max(2, static_cast<int>(std::lround(d * 0.035)));
        innerPen = std::max(1, static_cast<int>(std::lround(d * 0.012)));
        rulePen = std::max(1, static_cast<int>(std::lround(d * 0.016)));
        gap = std::max(1, static_cast<int>(std::lround(d * 0.02)));
        // Half the outer pen rounded up, plus one pixel, from the picture's edge.
        inset = (outerPen + 1) / 2 + 1;
        centre = d / 2.0;
        outerPath = centre - inset;
        inkLimit = outerPath - (outerPen + 1) / 2.0 - 1 - gap;
    }
};

// The smallest size a seal's characters stay legible at: an em of 1.2 mm, and never under 8
// pixels.
PointRange LegibleRange(int dpi, int side) {
    // The em wanted is 1.2 mm at the given dpi, rounded up and at least 8: at 600 dpi that is
    // ceil(28.35) = 29 pixels. The loop then raises the point size from 1 until EmOf reaches it.
    const int leastEm = std::max(8, static_cast<int>(std::ceil(1.2 / 25.4 * dpi)));
    PointRange range;
    range.least = 1;
    while (GlyphMeter::EmOf(range.least) < leastEm)
        ++range.least;
    // Integer arithmetic: a side of 300 gives 300 * 72 / 96 + 1 = 226, and the upper end is never
    // below the lower.
    range.most = std::max(range.least, side * 72 / 96 + 1);
    return range;
}

std::string Millimetres(int pixels, int dpi) {
    // Rounded to tenths of a millimetre: 300 pixels at 600 dpi give 127 tenths, shown as "12.7".
    return Number(std::round(pixels * 254.0 / dpi) / 10);
}

// Words split at blanks (ASCII or ideographic), as typed or as read from a list.
std::vector<std::string> SplitWords(const std::vector<std::string> &words) {
    std::vector<std::string> split;
    for (const std::string &word : words) {
        std::string current;
        // Each blank ends the current word and empty pieces are dropped, so "a  b" gives "a" and
        // "b". Words from different entries are never joined together.
        for (size_t i = 0; i < word.size();) {
            if (word[i] == ' ' || word[i] == '\t') {
                ++i;
            } else if (word.compare(i, 3, "\xE3\x80\x80") == 0) { // U+3000
                i += 3;
            } else {
                current += word[i++];
                continue;
            }
            if (!current.empty())
                split.push_back(std::move(current));
            current.clear();
        }
        if (!current.empty())
            split.push_back(std::move(current));
    }
    return split;
}

std::vector<std::vector<AnsiString>> SplitIntoColumns(const std::vector<AnsiString> &characters,
                                                      int count) {
    std::vector<std::vector<AnsiString>> columns;
    // Ceiling of size / count, so 5 characters in 2 columns go 3 and 2, and 4 characters asked for
    // 3 columns go 2 and 2 (only two columns). With no characters, perColumn is 0, the loop never
    // runs, and no columns result. count must be above 0.
    const size_t perColumn =
        (characters.size() + static_cast<size_t>(count) - 1) / static_cast<size_t>(count);
    for (size_t i = 0; i < characters.size(); i += perColumn)
        columns.emplace_back(characters.begin() + static_cast<std::ptrdiff_t>(i),
                             characters.begin() + static_cast<std::ptrdiff_t>(
                                                      std::min(characters.size(), i + perColumn)));
    return columns;
}

AnsiString Joined(const std::vector<AnsiString> &words) {
    AnsiString joined;
    for (const AnsiString &word : words)
        joined += word;
    return joined;
}

class Designer {
public:
    // meter_ is built from face_, which is declared before it and so already set. An empty face
    // falls back to the default face, and an empty sizeShown falls back to the side in
    // millimetres.
    Designer(const SealOrder &order, std::vector<AnsiString> words)
        : order_(order), words_(std::move(words)),
          face_(order.face.empty() ? DefaultSealFace() : order.face),
          size_(order.sizeShown.empty() ? Millimetres(order.side, order.dpi) + " mm"
                                        : order.sizeShown),
          frame_(order.side), meter_(face_, order.weight),
          range_(LegibleRange(order.dpi, order.side)) {}

    SealScript Design();

private:
    void Heading();
    void RoundFrame();
    void Inks();
    void Cells(const ColumnFit &fit);
    void FontSize(int points);
    bool Personal();
    bool Square();
    bool Company(const AnsiString &defaultCentre);
    bool Date();
    std::optional<ColumnFit> CentreColumns(const AnsiString &words, double radius);
    bool TooLarge(const AnsiString &word, std::string_view where);

    // A reference: the order must outlive the Designer; DesignSeal's evened copy does.
    const SealOrder &order_;
    std::vector<AnsiString> words_;
    AnsiString face_;
    std::string size_; // as messages and the heading say it
    SealFrame frame_;
    GlyphMeter meter_;
    PointRange range_;
    ScriptText script_;
    std::string error_;
    // Both start at 0, so the first FontSize always writes FONTSIZE, since points are at least 1.
    // It writes FONTWEIGHT only when the weight isn't 0.
    int currentPoints_ = 0;
    int currentWeight_ = 0; // Size leaves text unthickened
};

void Designer::Heading() {
    script_.Comment(order_.madeBy);
    const SealKindInfo &info = InfoOf(order_.kind);
    std::string words;
    for (const AnsiString &word : words_)
        words += (words.empty() ? "" : " ") + Utf8(word);
    // Names the kind by its first Japanese name and its English name, then the size, dpi and
    // words.
    script_.Comment(std::string(info.japanese.front()) + " (" + std::string(info.name) + "), " +
                    size_ + " / " + std::to_string(order_.dpi) + " dpi: " + words);
    script_.Command("Size", order_.side, order_.side);
    script_.Command("Reso", order_.dpi);
    script_.Comment("塗りつぶしも文字の背景もなし (no fills, no text backgrounds)");
    script_.Command("BGCOLOR", -1, -1, -1);
    // The colour is read as 0xRRGGBB: 0xC8102E gives 200, 16, 46.
    const int r = static_cast<int>(order_.color >> 16 & 0xFF);
    const int g = static_cast<int>(order_.color >> 8 & 0xFF);
    const int b = static_cast<int>(order_.color & 0xFF);
    script_.Comment("朱肉の色 (the ink's colour)");
    script_.Command("LINECOLOR", r, g, b);
    script_.Command("FONTCOLOR", r, g, b);
}

void Designer::RoundFrame() {
    script_.Comment("外枠 (the outer ring)");
    script_.Command("LINEWIDTH", frame_.outerPen);
    // The ring is given by its bounding box, inset from every edge so the box is square and
    // centred.
    script_.Command("Circle", frame_.inset, frame_.inset, order_.side - frame_.inset,
                    order_.side - frame_.inset);
}

void Designer::Inks() {
    // Written as a plain line, since the face is text, not a number.
    script_.Line("FONTNAME " + face_);
}

// FONTSIZE, and FONTWEIGHT with it where the weight follows the size, for the next block.
void Designer::FontSize(int points) {
    // Each command is written only when its value changes, so blocks at one size share a single
    // FONTSIZE. With a fixed weight, FONTWEIGHT is written at most once.
    if (points != currentPoints_)
        script_.Command("FONTSIZE", points);
    currentPoints_ = points;
    const int weight = meter_.WeightAt(points);
    if (weight != currentWeight_)
        script_.Command("FONTWEIGHT", weight);
    currentWeight_ = weight;
}

void Designer::Cells(const ColumnFit &fit) {
    FontSize(fit.points);
    for (const CentredBox &cell : fit.cells)
        script_.TextCommand("TextC", cell.text, cell.x1, cell.y1, cell.x2, cell.y2);
}

bool Designer::TooLarge(const AnsiString &word, std::string_view where) {
    // Always returns false so callers can return it as their own failure. The message gives the
    // least em in millimetres.
    error_ = SealMessage(
        QT_TRANSLATE_NOOP("korvena-seal",
                          "\"%1\" does not fit %2 of a %3 seal with characters at least %4 mm "
                          "high; make the seal larger or the word shorter"),
        Shown(Utf8(word)), where, size_, Millimetres(GlyphMeter::EmOf(range_.least), order_.dpi));
    return false;
}

// A person's name in one column, or two read from the right: a family name and a given name
// given apart go one to a column.
bool Designer::Personal() {
    std::vector<std::vector<AnsiString>> columns;
    // Exactly two words keep family and given name apart. Any other count is joined: up to 3
    // characters make one column, more make two (4 go 2 and 2, 5 go 3 and 2).
    if (words_.size() == 2) {
        columns = {CharactersOf(words_[0]), CharactersOf(words_[1])};
    } else {
        const std::vector<AnsiString> characters = CharactersOf(Joined(words_));
        columns = SplitIntoColumns(characters, characters.size() <= 3 ? 1 : 2);
    }
    // Frame and font lines are written before the fit is known; on failure Design discards the
    // whole script.
    RoundFrame();
    Inks();
    InkArea area;
    area.cx = area.cy = frame_.centre;
    area.radius = frame_.inkLimit;
    const std::optional<ColumnFit> fit = FitColumns(meter_, columns, area, frame_.gap, range_);
    if (!fit)
        return TooLarge(Joined(words_), SealMessage(QT_TRANSLATE_NOOP("korvena-seal", "the ring")));
    script_.Comment(columns.size() == 1 ? "名前 (the name)"
                                        : "名前: 右の列から (the name, right "
                                          "column first)");
    Cells(*fit);
    return true;
}

// Characters in a grid of equal cells, columns read from the right, inside a square frame.
bool Designer::Square() {
    const std::vector<AnsiString> characters = CharactersOf(Joined(words_));
    const auto n = static_cast<int>(characters.size());
    // Counts characters, not words.
    if (n < 4 || n > 20) {
        error_ = SealMessage(QT_TRANSLATE_NOOP("korvena-seal",
                                               "a square seal holds 4 to 20 characters; \"%1\" "
                                               "has %2"),
                             Shown(Utf8(Joined(words_))), std::to_string(n));
        return false;
    }
    // Columns hold `rows` characters each, with the last column shorter: n = 5 gives rows 3 and
    // two columns of 3 and 2, and n = 20 gives four columns of 5.
    const auto rows = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    const int count = (n + rows - 1) / rows;
    std::vector<std::vector<AnsiString>> columns;
    for (int j = 0; j < count; ++j)
        columns.emplace_back(characters.begin() + j * rows,
                             characters.begin() + std::min(n, (j + 1) * rows));

    script_.Comment("外枠 (the frame)");
    script_.Command("LINEWIDTH", frame_.outerPen);
    script_.Command("Rect", frame_.inset, frame_.inset, order_.side - frame_.inset,
                    order_.side - frame_.inset);
    Inks();
    InkArea area;
    area.round = false;
    // The ink box stops half the pen (rounded up), one pixel and half the gap inside the frame's
    // path: for d = 300 that is 7 + 6 + 1 + 3 = 17, so it spans 17 to 283.
    const double edge = frame_.inset + (frame_.outerPen + 1) / 2.0 + 1 + frame_.gap / 2.0;
    area.left = area.top = edge;
    area.right = area.bottom = order_.side - edge;
    area.cx = area.cy = frame_.centre;
    const std::optional<ColumnFit> fit = FitColumns(meter_, columns, area, frame_.gap, range_);
    if (!fit)
        return TooLarge(Joined(words_),
                        SealMessage(QT_TRANSLATE_NOOP("korvena-seal", "the frame")));
    script_.Comment("文字: 右の列から、上から下へ (the characters, right column first, top down)");
    Cells(*fit);
    return true;
}

std::optional<ColumnFit> Designer::CentreColumns(const AnsiString &words, double radius) {
    const std::vector<AnsiString> characters = CharactersOf(words);
    const size_t n = characters.size();
    // Up to 3 characters make one column, 4 to 8 make two, more make three; 6 characters go 3 and
    // 3.
    const int count = n <= 3 ? 1 : n <= 8 ? 2 : 3;
    InkArea area;
    area.cx = area.cy = frame_.centre;
    area.radius = radius;
    return FitColumns(meter_, SplitIntoColumns(characters, count), area, frame_.gap, range_);
}

// The company's name around the ring, facing outwards and centred on the top, the gap at the
// bottom; the centre words in columns inside an inner ring. The inner ring goes where the
// smaller of the two sizes is largest.
bool Designer::Company(const AnsiString &defaultCentre) {
    const AnsiString &name = words_.front();
    // The first word goes round the ring; any others are joined for the middle, or the kind's
    // default text is used.
    const AnsiString centre =
        words_.size() > 1 ? Joined(std::vector<AnsiString>(words_.begin() + 1, words_.end()))
                          : defaultCentre;
    const int pen = frame_.innerPen;
    struct Choice {
        int radius = 0;
        ArcFit ring;
        ColumnFit middle;
    };
    std::optional<Choice> best;
    bool ringFits = false;
    // A side of 300 tries every radius; a side of 1000 tries every fifth.
    const int step = std::max(1, order_.side / 200);
    // Inner-ring radii from 40% to 75% of inkLimit, in truncated integers: for d = 300 that is 52
    // to 97.
    for (auto r = static_cast<int>(frame_.inkLimit * 0.40);
         r <= static_cast<int>(frame_.inkLimit * 0.75); r += step) {
        // The name's arc must stay outside the inner ring: half its pen rounded up, one pixel and
        // the gap beyond r.
        const double ringInner = r + (pen + 1) / 2.0 + 1 + frame_.gap;
        const std::optional<ArcFit> ring =
            FitArc(meter_, name, ringInner, frame_.inkLimit, frame_.gap, 300, range_);
        // Remembers whether the name fitted at any radius, so the message can blame either the
        // ring or the middle.
        ringFits = ringFits || ring.has_value();
        const std::optional<ColumnFit> middle =
            CentreColumns(centre, r - (pen + 1) / 2.0 - 1 - frame_.gap);
        if (!ring || !middle)
            continue;
        // Pairs compare the smaller size first, then the sum: (20, 40) beats (18, 50), and (20,
        // 45) beats (20, 40). The strict > keeps the smallest radius among equal scores.
        const auto score = [](const Choice &c) {
            return std::make_pair(std::min(c.ring.points, c.middle.points),
                                  c.ring.points + c.middle.points);
        };
        Choice choice{r, *ring, *middle};
        if (!best || score(choice) > score(*best))
            best = std::move(choice);
    }
    if (!best) {
        if (!ringFits)
            return TooLarge(
                name, SealMessage(QT_TRANSLATE_NOOP("korvena-seal", "the ring around the edge")));
        return TooLarge(centre, SealMessage(QT_TRANSLATE_NOOP("korvena-seal",
                                                              "the middle inside the inner ring")));
    }
    RoundFrame();
    script_.Comment("内枠 (the inner ring)");
    script_.Command("LINEWIDTH", pen);
    // The side is even, so the centre is a whole number and the cast loses nothing.
    const auto c = static_cast<int>(frame_.centre);
    script_.Command("Circle", c - best->radius, c - best->radius, c + best->radius,
                    c + best->radius);
    Inks();
    script_.Comment("社名: 外側を向け、上を中心に (the company's name, facing outwards, centred on "
                    "the top)");
    FontSize(best->ring.points);
    // The arc shares the inner ring's centre; its radius and angles come from the chosen fit.
    script_.TextCommand("TextArc", name, c, c, best->ring.radius, best->ring.from, best->ring.to);
    script_.Comment("中央: 右の列から (the middle, right column first)");
    Cells(best->middle);
    return true;
}

// The dates a stamp may show, for the widest and tallest the band must hold.
std::vector<AnsiString> DateSamples(std::string_view codes) {
    std::vector<AnsiString> samples;
    // Every sample is formatted with the same codes; FitBand must fit all of them, so the band
    // holds any of these dates.
    for (const auto &[y, m, d] : std::array<std::array<int, 3>, 5>{
             {{2026, 12, 13}, {2047, 12, 28}, {2040, 10, 30}, {2048, 11, 11}, {2044, 8, 18}}})
        samples.push_back(FormatDateCodes(codes, y, m, d));
    return samples;
}

// A round stamp: a top word, the date in a band between two rules, a bottom word.
bool Designer::Date() {
    if (words_.size() != 2) {
        error_ = SealMessage(QT_TRANSLATE_NOOP("korvena-seal",
                                               "a date stamp takes two words, the top one and "
                                               "the bottom one; %1 given"),
                             std::to_string(words_.size()));
        return false;
    }
    const int d = order_.side;
    // The band is 28% of the side, centred: d = 300 gives band 84, top 108, bottom 192.
    const int band = static_cast<int>(std::lround(d * 0.28));
    const int top = d / 2 - band / 2, bottom = top + band;
    const int pen = frame_.rulePen;
    // Text stays half a rule's pen (rounded up) plus a pixel from each rule: a pen of 5 gives 4.
    const double half = (pen + 1) / 2.0 + 1;
    InkArea area;
    area.cx = area.cy = frame_.centre;
    area.radius = frame_.inkLimit;
    const std::optional<LineFit> above =
        FitLine(meter_, words_[0], area, top - half, true, frame_.gap, range_);
    if (!above)
        return TooLarge(words_[0], SealMessage(QT_TRANSLATE_NOOP("korvena-seal", "the top")));
    const std::optional<LineFit> below =
        FitLine(meter_, words_[1], area, bottom + half, false, frame_.gap, range_);
    if (!below)
        return TooLarge(words_[1], SealMessage(QT_TRANSLATE_NOOP("korvena-seal", "the bottom")));
    // One codes string serves both the measured samples and the DATEFORMAT written below, so what
    // was fitted is what is drawn.
    const std::string_view codes = "ge.m.d";
    const std::optional<LineFit> date =
        FitBand(meter_, DateSamples(codes), area, top + half, bottom - half, frame_.gap, range_);
    if (!date)
        return TooLarge(Cp932("R29.12.28"),
                        SealMessage(QT_TRANSLATE_NOOP("korvena-seal", "the band")));

    RoundFrame();
    script_.Comment("日付の帯の線 (the rules around the date)");
    script_.Command("LINEWIDTH", pen);
    for (const int y : {top, bottom}) {
        // Measures from the rule's pixel row centre. reach is half the chord of the outer path at
        // that height, so each rule ends on the ring: d = 300, y = 108 gives dy = -41.5, reach
        // about 136.8, and a line from 13 to 287. max keeps the root from going negative.
        const double dy = y + 0.5 - frame_.centre;
        const double reach =
            std::sqrt(std::max(0.0, frame_.outerPath * frame_.outerPath - dy * dy));
        script_.Command("Line", static_cast<int>(std::lround(frame_.centre - reach)), y,
                        static_cast<int>(std::lround(frame_.centre + reach)), y);
    }
    Inks();
    // Writes the comment, the size, and one centred text for a fitted line.
    const auto line = [this](std::string_view comment, const LineFit &fit) {
        script_.Comment(comment);
        FontSize(fit.points);
        script_.TextCommand("TextC", fit.box.text, fit.box.x1, fit.box.y1, fit.box.x2, fit.box.y2);
    };
    line("上の文字 (the top word)", *above);
    script_.Comment("日付: 元号の略字と年.月.日 (the date: the era's letter, year.month.day)");
    FontSize(date->points);
    // DATEFORMAT comes before DateC and after the date's FONTSIZE.
    script_.Line("DATEFORMAT " + AnsiString(codes));
    script_.Command("DateC", date->box.x1, date->box.y1, date->box.x2, date->box.y2);
    line("下の文字 (the bottom word)", *below);
    return true;
}

SealScript Designer::Design() {
    // The heading is written for every kind; a kind not listed in the switch leaves made false and
    // the error empty.
    Heading();
    bool made = false;
    switch (order_.kind) {
    case SealKind::Personal:
        made = Personal();
        break;
    case SealKind::Square:
        made = Square();
        break;
    case SealKind::Representative:
        made = Company(Cp932("代表取締役印"));
        break;
    case SealKind::Bank:
        made = Company(Cp932("銀行之印"));
        break;
    case SealKind::Date:
        made = Date();
        break;
    }
    SealScript result;
    if (made) {
        result.script = script_.Take();
    } else {
        result.error = error_;
    }
    return result;
}

} // namespace

std::span<const SealKindInfo> SealKinds() {
    // Built once. InfoOf falls back to the first entry for a kind not in the table.
    static const std::vector<SealKindInfo> kinds = {
        {SealKind::Personal, "personal", {"認印", "実印"}},
        {SealKind::Square, "square", {"角印"}},
        {SealKind::Representative, "representative", {"代表者印", "代表印"}},
        {SealKind::Bank, "bank", {"銀行印"}},
        {SealKind::Date, "date", {"日付印", "データ印"}},
    };
    return kinds;
}

const SealKindInfo &InfoOf(SealKind kind) {
    for (const SealKindInfo &info : SealKinds())
        if (info.kind == kind)
            return info;
    return SealKinds().front();
}

std::optional<SealKind> SealKindNamed(std::string_view name) {
    for (const SealKindInfo &info : SealKinds()) {
        if (name.size() == info.name.size() &&
            std::equal(name.begin(), name.end(), info.name.begin(), [](char a, char b) {
                // Only the input's ASCII capitals are lowered, so "Personal" matches "personal".
                // Japanese names must match exactly.
                return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b;
            }))
            return info.kind;
        if (std::find(info.japanese.begin(), info.japanese.end(), name) != info.japanese.end())
            return info.kind;
    }
    return std::nullopt;
}

AnsiString DefaultSealFace() {
    return Cp932("ＭＳ 明朝");
}

SealScript DesignSeal(const SealOrder &order) {
    std::vector<AnsiString> words;
    for (const std::string &word : SplitWords(order.words)) {
        // Tabs are already gone after the split; any other byte below 0x20, or 0x7F, is refused.
        if (std::any_of(word.begin(), word.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; })) {
            SealScript failed;
            failed.error = SealMessage(QT_TRANSLATE_NOOP("korvena-seal",
                                                         "\"%1\" holds a control character, which "
                                                         "a seal can't show"),
                                       Shown(word));
            return failed;
        }
        // The words are checked in order: control characters, then the code page, then that some
        // word remains, then the side and dpi.
        const Utf8ToCp932 converted = ConvertUtf8ToCp932(word);
        if (!converted.ok) {
            SealScript failed;
            failed.error = SealMessage(
                QT_TRANSLATE_NOOP("korvena-seal",
                                  "\"%1\" has a character that a script's code page (CP932) "
                                  "cannot hold"),
                Shown(word));
            return failed;
        }
        words.push_back(converted.bytes);
    }
    if (words.empty()) {
        SealScript failed;
        failed.error = SealMessage(QT_TRANSLATE_NOOP("korvena-seal", "no words for the seal"));
        return failed;
    }
    // A dpi below 1 is refused as well, with the same message.
    if (order.side < 16 || order.dpi < 1) {
        SealScript failed;
        failed.error = SealMessage(
            QT_TRANSLATE_NOOP("korvena-seal", "a seal needs at least 16 pixels across"));
        return failed;
    }
    // An even side puts the centre on a pixel corner, so that the ring, TextArc's centre and
    // the columns share one vertical axis.
    SealOrder even = order;
    // 301 becomes 302; an even side is unchanged.
    even.side += even.side % 2;
    // The Designer holds a reference to `even`, which lives until Design returns.
    Designer designer(even, std::move(words));
    return designer.Design();
}

} // namespace korvena
