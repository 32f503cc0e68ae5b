#pragma once

// --help as users have read it: the usage line, the options in two columns wrapped at 79, the
// arguments and the long explanation, in the user's language. Needs no Qt.

#include "cli/OptionTable.h"

#include <string>
#include <string_view>

namespace korvena {

std::string HelpText(const ProgramOptions &program = RenderProgram());

// `description` in lines beside `names`, as --help sets each option: the names in a column
// `width` wide (cut into pieces when longer), the text wrapped at blanks to end by column 79
// (cut where a line has none); line breaks in the text are kept.
std::string OptionColumns(std::string_view names, int width, std::string_view description);

} // namespace korvena
