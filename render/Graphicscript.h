#pragma once

// Renders a graphic script onto an image: the first word of each line names a command, which
// changes the size, resolution, pen, brush or font, or draws on the image's canvas. The one
// command table lives here: the interpreter dispatches through it, and the script check and
// korvena-render --list-commands read it.

#include "korvena/platform/AnsiString.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvena {

class CScript;
class TImage;

// Pixels per metre of a script that sets none (360 dots per inch).
constexpr int DefaultResolution = 14173;

// What a command's argument is read as.
enum class ArgumentKind {
    // A decimal integer (GetNumber).
    Number,
    // One word of text, drawn as it stands.
    Text,
    // One of the pen style words (PenStyleOf).
    StyleWord,
    // A word of a font's face name.
    FaceWord,
};

struct CommandArgument {
    std::string_view name;
    ArgumentKind kind;
    // An optional argument is not missed when absent (the second word of a face name).
    bool optional = false;
};

// The line a handler runs on; only the interpreter makes one.
struct ScriptLine;

// One command of the script language: its keyword, what runs it, its arguments in order, and
// what it does in one line. An addition is ours alone: other programs that read .pxg files
// don't know it and pass over its lines.
struct ScriptCommand {
    std::string_view keyword;
    void (*handler)(const ScriptLine &);
    std::span<const CommandArgument> arguments;
    std::string_view summary;
    bool addition = false;
};

// Every command, in the order the interpreter compares them.
std::span<const ScriptCommand> ScriptCommands();

// The words LINESTYLE takes, in upper case.
std::vector<std::string_view> PenStyleWords();

// Whether a word names a keyword: ASCII a-z folded to upper case on both sides, every other byte
// (double-byte characters included) equal as it stands, and the same length. Command words and
// pen style words are compared this way.
constexpr bool SameWord(std::string_view a, std::string_view b) {
    constexpr auto fold = [](char byte) {
        return byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 'a' + 'A') : byte;
    };
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (fold(a[i]) != fold(b[i]))
            return false;
    }
    return true;
}

// The command a word names, or null.
const ScriptCommand *FindCommand(std::string_view word);

// Hears what a run finds questionable in a script, as the lines run: a command word that names
// nothing, an argument that reads as something else, a picture that can't be what the script
// seems to ask for. A plain render runs without one and looks for none of it.
class FindingSink {
public:
    virtual ~FindingSink() = default;
    // A finding on a file line (counted from 1): what is wrong, in one sentence (UTF-8).
    virtual void Report(int fileLine, std::string message) = 0;
    // A line is about to run the command (an entry of ScriptCommands()).
    virtual void Running(int /*fileLine*/, const ScriptCommand & /*command*/) {}
};

// Loads the script file and runs its lines on the image (not null). The result is the resolution in
// pixels per metre after the last line, or 0 when the file can't be read; then the image is
// untouched. A platform Exception (a picture too large to make) passes through. The file name is
// passed to the file system as it is.
int DrawGraphicScript(TImage *image, AnsiString fileName);

// Renders script bytes held in memory, read exactly as a script file would be (no temporary
// file); for programs that have the script at hand. Returns the resolution.
int DrawGraphicScriptBytes(TImage &image, std::string_view scriptBytes);

// Runs every line of a loaded script on the image, from the default resolution; returns the
// resolution after the last line. The picture is left with no painter open on it. With a sink,
// findings are reported to it as the lines run.
int RunGraphicScript(TImage &image, CScript &script, FindingSink *findings = nullptr);

// The pixels per metre "Reso" makes of dots per inch: n x 100 x 0.3937... in extended precision,
// truncated, its low 32 bits. The factor lies just below 1/2.54, so a non-zero multiple of 127
// comes out one less in magnitude than n x 5000 / 127 (127 gives 4999).
int ResolutionFromDpi(int dotsPerInch);

} // namespace korvena
