#pragma once

// What else the option table makes: the man page's option list and the shell completions.
// Needs no Qt.

#include "cli/OptionTable.h"

#include <optional>
#include <string>
#include <string_view>

namespace korvena {

// The OPTIONS section of a program's man page, in roff: a tagged paragraph a row (rows without
// text of their own share the next one's).
std::string ManOptions(const ProgramOptions &program = RenderProgram());

// `page` with its OPTIONS section made from the table; nothing when it has none.
std::optional<std::string> WithManOptions(std::string_view page,
                                          const ProgramOptions &program = RenderProgram());

std::string BashCompletion(const ProgramOptions &program = RenderProgram());
std::string ZshCompletion(const ProgramOptions &program = RenderProgram());

} // namespace korvena
