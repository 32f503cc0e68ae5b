#include "cli/HelpText.h"

#include "cli/OptionTable.h"
#include "cli/ProgramText.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace korvena {

namespace {

constexpr int LineEnd = 79;
constexpr int Indent = 2;
constexpr int WidestNames = 50;

// A character of UTF-8 text: where it starts and how many UTF-16 units it counts as, since the
// columns have always been counted in those.
struct Character {
    size_t at;
    int units;
    char32_t code;
};

std::vector<Character> Characters(std::string_view text) {
    std::vector<Character> characters;
    for (size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t i = 1; i < length && at + i < text.size(); ++i)
            code = (code << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
        characters.push_back({at, length == 4 ? 2 : 1, code});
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
    // which lets it hold one more.
    int column = 0;
    std::optional<size_t> lastBlank;
    for (size_t i = 0; i < count; ++i) {
        column += text[i].units;
        if (IsBlank(text[i].code))
            lastBlank = i;
        size_t end = 0, next = 0;
        if (column > room && lastBlank) {
            end = *lastBlank;
            next = end + 1;
        } else if ((column > room - 1 && !lastBlank) || i == count - 1) {
            end = next = i + 1;
        } else if (text[i].code == '\n') {
            end = i;
            next = i + 1;
        } else {
            continue;
        }
        emit(end);
        column = 0;
        lastBlank.reset();
        lineStart = next;
        if (lineStart < count && IsBlank(text[lineStart].code))
            ++lineStart;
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
