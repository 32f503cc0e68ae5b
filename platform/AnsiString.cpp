/*
 * Trims bytes 0x00-0x20 from both ends: TrimView narrows the view over the caller's bytes, and
 * Trim copies that narrowed view into a new AnsiString.
 */
#include "korvena/platform/AnsiString.h"

namespace korvena {

std::string_view TrimView(std::string_view text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsTrimByte(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && IsTrimByte(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(begin, end - begin);
}

AnsiString Trim(std::string_view text) {
    return AnsiString(TrimView(text));
}

} // namespace korvena
