#pragma once

// A lint for graphic scripts: finds the lines that do something other than what they seem to
// (a word that names no command, an argument that reads as 0, a Size that can no longer resize
// the picture, a ";" that is not a comment), each with the line number in the file.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvena {

// What a command's argument is read as.
enum class ArgumentKind { Number, Text, StyleWord, FaceWord };

struct CommandArgument {
    std::string_view name;
    ArgumentKind kind;
    // An optional argument is not missed when absent (the second word of a face name).
    bool optional = false;
};

// One command of the script language: its keyword, its arguments in order, and what it does.
struct CommandDescription {
    std::string_view keyword;
    std::span<const CommandArgument> arguments;
    std::string_view summary;
};

// Every command in the order the interpreter compares them.
std::span<const CommandDescription> ScriptCommands();

// One finding: the line of the file (counted from 1) and what is wrong, in one sentence.
struct ScriptFinding {
    int line = 0;
    std::string message;

    bool operator==(const ScriptFinding &) const = default;
};

// Checks the bytes of a script, read by the same rules as the renderer reads a file, and returns
// the findings in line order. Face names are looked up through fontconfig and Qt's fonts, so a
// QGuiApplication must exist. Messages are UTF-8.
std::vector<ScriptFinding> CheckGraphicScript(std::string_view scriptBytes);

} // namespace korvena
