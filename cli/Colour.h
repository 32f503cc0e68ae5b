#pragma once

// The colours --background takes, read as users have always written them: the SVG colour
// names (without case, blanks or tabs), transparent, none, and #RGB, #RRGGBB, #AARRGGBB,
// #RRRGGGBBB or #RRRRGGGGBBBB. Needs no Qt.

#include <cstdint>
#include <optional>
#include <string_view>

namespace korvena {

// The colour as 0xAARRGGBB (transparent is 0); nothing when the text names none.
std::optional<std::uint32_t> ReadColour(std::string_view text);

// Whether the text names a colour, as ReadColour reads it.
bool IsColour(std::string_view text);

} // namespace korvena
