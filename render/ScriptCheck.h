#pragma once

// A lint for graphic scripts: runs a script through the interpreter on a picture without pixels
// and collects what the run finds (a word that names no command, an argument that reads as 0, a
// Size that can no longer resize the picture, a ";" that is not a comment), together with what
// the reading rules did to the file, each with the line number in the file.

#include "korvena/platform/AnsiString.h"
#include "korvena/render/Findings.h"
#include "korvena/render/Graphicscript.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvena {

class CScript;

// Gathers what a run of a script finds: pass it to the run (RunGraphicScript) as the sink, then
// Finish() gives every finding of the script.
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

} // namespace korvena
