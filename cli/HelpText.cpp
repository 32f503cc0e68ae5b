#include "cli/HelpText.h"

#include "cli/OptionTable.h"
#include "cli/ProgramText.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

namespace korvena {

namespace {

constexpr int LineEnd = 79;
constexpr int Indent = 2;
constexpr int WidestNames = 50;

// A character of UTF-8 text: where it starts, and how many columns it takes on a terminal (CJK
// characters two). Text of narrow characters only wraps as the columns were always counted.
struct Character {
    size_t at;
    int columns;
    char32_t code;
};

// East Asian wide and fullwidth characters: CJK, kana, hangul, fullwidth forms.
bool IsWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF && c != 0x303F) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

std::vector<Character> Characters(std::string_view text) {
    std::vector<Character> characters;
    for (size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t i = 1; i < length && at + i < text.size(); ++i)
            code = (code << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
        characters.push_back({at, length == 4 || IsWide(code) ? 2 : 1, code});
        at += length;
    }
    return characters;
}

// Unicode's blanks and line breaks.
bool IsBlank(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

// Japanese line breaking: these never start a line (closing brackets, commas and stops, small
// kana, the long vowel mark) and these never end one (opening brackets).
bool NeverStartsALine(char32_t c) {
    static constexpr std::u32string_view closing =
        U")]},.:;!?"
        U"、。，．：；？！・ー）」』】〕〉》］｝ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ";
    return closing.find(c) != std::u32string_view::npos;
}
bool NeverEndsALine(char32_t c) {
    static constexpr std::u32string_view opening = U"([{（「『【〔〈《［｛";
    return opening.find(c) != std::u32string_view::npos;
}

// Whether a line may break between two characters with no blank between them: beside a wide
// character, as Japanese text breaks, unless a bracket or a stop would be left alone.
bool BreaksBetween(const Character &before, const Character &after) {
    return (before.columns == 2 || after.columns == 2) && !IsBlank(before.code) &&
           !IsBlank(after.code) && !NeverEndsALine(before.code) && !NeverStartsALine(after.code);
}

} // namespace

std::string OptionColumns(std::string_view names, int width, std::string_view description) {
    const int room = LineEnd - (Indent + width + 1);
    size_t namesShown = 0;
    const auto nextNames = [&] {
        const std::string_view piece = names.substr(namesShown, static_cast<size_t>(width));
        namesShown += piece.size();
        return std::string(piece);
    };
    const auto padded = [width](std::string piece) {
        piece.resize(std::max(piece.size(), static_cast<size_t>(width)), ' ');
        return piece;
    };

    const std::vector<Character> text = Characters(description);
    const size_t count = text.size();
    const auto bytesFrom = [&](size_t from, size_t to) {
        const size_t start = from < count ? text[from].at : description.size();
        const size_t end = to < count ? text[to].at : description.size();
        return description.substr(start, end - start);
    };
    std::string lines;
    size_t lineStart = 0;
    const auto emit = [&](size_t end) {
        lines += std::string(Indent, ' ') + padded(nextNames()) + ' ';
        lines += std::string(bytesFrom(lineStart, end)) + '\n';
    };
    // A line after the first counts from its second character: its first is taken as it comes,
    // which lets it hold one more column (a wide first character still counts its second).
    // Lines break at the last blank that fits, or between wide characters, where Japanese text
    // breaks; a blank where the line breaks is dropped.
    int column = 0;
    std::optional<size_t> lastBreak; // the character a line could end before
    bool breakIsBlank = false;
    for (size_t i = 0; i < count; ++i) {
        column += text[i].columns;
        if (IsBlank(text[i].code)) {
            lastBreak = i;
            breakIsBlank = true;
        } else if (i > lineStart && BreaksBetween(text[i - 1], text[i])) {
            lastBreak = i;
            breakIsBlank = false;
        }
        size_t end = 0, next = 0;
        if (column > room && lastBreak) {
            end = *lastBreak;
            next = breakIsBlank ? end + 1 : end;
        } else if ((column > room - 1 && !lastBreak) || i == count - 1) {
            end = next = i + 1;
        } else if (text[i].code == '\n') {
            end = i;
            next = i + 1;
        } else {
            continue;
        }
        emit(end);
        lastBreak.reset();
        lineStart = next;
        if (lineStart < count && IsBlank(text[lineStart].code))
            ++lineStart;
        column = lineStart < count ? text[lineStart].columns - 1 : 0;
        i = lineStart;
    }
    // A last character that starts a line of its own.
    if (lineStart < count)
        emit(count);
    while (namesShown < names.size())
        lines += std::string(Indent, ' ') + nextNames() + '\n';
    return lines;
}

std::string HelpText(const ProgramOptions &program) {
    const ArgumentRow &arguments = *program.arguments;
    std::string text =
        RenderMessage(QT_TRANSLATE_NOOP("korvena-render", "Usage: %1"),
                      std::string(program.name) + ' ' +
                          RenderMessage(QT_TRANSLATE_NOOP("korvena-render", "[options]")) + ' ' +
                          std::string(arguments.syntax)) +
        '\n';
    text += RenderMessage(program.description) + "\n\n";
    text += RenderMessage(QT_TRANSLATE_NOOP("korvena-render", "Options:")) + '\n';
    size_t widest = 0;
    for (const OptionRow &row : program.rows)
        widest = std::max(widest, HelpNames(row).size());
    const int width = std::min(WidestNames, static_cast<int>(widest) + 1);
    for (const OptionRow &row : program.rows)
        text += OptionColumns(HelpNames(row), width, RenderMessage(row.help));
    text += '\n' + RenderMessage(QT_TRANSLATE_NOOP("korvena-render", "Arguments:")) + '\n';
    text += OptionColumns(arguments.name, width, RenderMessage(arguments.help));
    return text + RenderMessage(program.epilogue);
}

} // namespace korvena
