#pragma once

// A lint for graphic scripts: runs a script through the interpreter on a picture without pixels
// and collects what the run finds (a word that names no command, an argument that reads as 0, a
// Size that can no longer resize the picture, a ";" that is not a comment), together with what
// the reading rules did to the file, each with the line number in the file.

#include "korvena/platform/AnsiString.h"
#include "korvena/render/Graphicscript.h"

#include "korvena/platform/Messages.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvena {

class CScript;

// One finding: the line of the file (counted from 1) and what is wrong, in one sentence.
struct ScriptFinding {
    int line = 0;
    std::string message;

    bool operator==(const ScriptFinding &) const = default;
};

// Gathers what a run of a script finds: pass it to the run (RunGraphicScript, or ExportScript
// through its options) as the sink, then Finish() gives every finding of the script.
class FindingCollector : public FindingSink {
public:
    void Report(int fileLine, std::string message) override;
    // The run's findings with what the reading rules did to the file and a word on an encoding
    // the script seems to have instead of CP932, in line order. `pictureMade` false adds the
    // finding that the script makes no picture.
    std::vector<ScriptFinding> Finish(const CScript &script, bool pictureMade = true);

private:
    std::vector<ScriptFinding> findings_;
};

// Checks a loaded script and returns the findings in line order. Face names are looked up
// through fontconfig. Messages are UTF-8.
std::vector<ScriptFinding> CheckGraphicScript(CScript &script);

// The same for script bytes held in memory, read by the same rules as a file.
std::vector<ScriptFinding> CheckGraphicScript(std::string_view scriptBytes);

// The wording findings share; the interpreter reports most of them as its lines run.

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

} // namespace korvena
