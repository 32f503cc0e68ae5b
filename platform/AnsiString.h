#pragma once

// Byte strings as scripts hold them: CP932 (Shift-JIS) bytes, never converted inside the core.

#include <string>
#include <string_view>

namespace korvena {

using AnsiString = std::string;

// True for a byte that starts a CP932 double-byte character (0x81-0x9F, 0xE0-0xFC).
constexpr bool IsLeadByte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// True for the bytes Trim removes: 0x00 to 0x20, compared unsigned, so no byte of a
// double-byte character (all >= 0x40) ever counts.
constexpr bool IsTrimByte(unsigned char byte) {
    return byte <= 0x20;
}

// The text with every byte 0x00-0x20 removed from both ends.
std::string_view TrimView(std::string_view text);
AnsiString Trim(std::string_view text);

} // namespace korvena
