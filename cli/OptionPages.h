#pragma once

// What else the option table makes: the man page's option list and the shell completions.
// Needs no Qt.

#include <optional>
#include <string>
#include <string_view>

namespace korvena {

// The OPTIONS section of korvena-render(1), in roff: a tagged paragraph a row (rows without
// text of their own share the next one's).
std::string ManOptions();

// `page` with its OPTIONS section made from the table; nothing when it has none.
std::optional<std::string> WithManOptions(std::string_view page);

std::string BashCompletion();
std::string ZshCompletion();

} // namespace korvena
