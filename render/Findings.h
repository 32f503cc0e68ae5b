#pragma once

// The wording of findings, beneath the interpreter and the check alike: what the run of a line
// reports and what the check adds use the same messages, quoting and size texts.

#include "korvena/platform/AnsiString.h"
#include "korvena/platform/Messages.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvena {

// One finding: the line of the file (counted from 1) and what is wrong, in one sentence.
struct ScriptFinding {
    int line = 0;
    std::string message;

    bool operator==(const ScriptFinding &) const = default;
};

// A message in the program's language: the English text (marked with
// QT_TRANSLATE_NOOP("ScriptCheck", ...)) translated, the arguments put in for %1, %2 ... (UTF-8).
template <typename... Args> std::string CheckMessage(const char *english, const Args &...args) {
    return Message("ScriptCheck", english, args...);
}

// Script text for a message: decoded from CP932, in quotes, long words shortened.
std::string QuotedScriptText(std::string_view bytes);

// Why a number token reads as something other than it says ("is not a number; it reads as 4"),
// or nothing when it is exactly a decimal number in the 32-bit range.
std::optional<std::string> NumberProblem(std::string_view token, int readsAs);

// Why text in this face (CP932) comes out in another font, when it does: no installed font has
// the name the face stands for. `cut` says the font kept only the start of the name asked for.
std::optional<std::string> FaceProblem(const AnsiString &face, bool cut);

// "400 x 300".
std::string SizeText(int64_t width, int64_t height);

} // namespace korvena
