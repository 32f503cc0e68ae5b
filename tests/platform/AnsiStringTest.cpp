/*
 * Checks Trim and IsLeadByte byte by byte. Trim must strip bytes at or below 0x20 from both ends
 * only, keeping inner runs and high bytes. IsLeadByte must match the two lead-byte ranges for each
 * of the 256 values.
 */
#include "korvena/platform/AnsiString.h"

#include <gtest/gtest.h>

using namespace korvena;

using namespace std::string_literals;

TEST(Trim, RemovesControlBytesAndSpacesAtBothEndsOnly) {
    struct Case {
        std::string in, out;
    } const cases[] = {
        {"", ""},
        {" \t\r\n", ""},
        {"\x01\x1F Size 10 \x20", "Size 10"},
        {"\0\0abc\0"s, "abc"},
        {"a  b", "a  b"},
        // Bytes of double-byte characters are above 0x20 when compared unsigned: nothing goes.
        {"\x81\x40", "\x81\x40"},
        {" \x83\x65\x83\x58\x83\x67 ", "\x83\x65\x83\x58\x83\x67"},
        {"\xFF\x20", "\xFF"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Trim(c.in), c.out) << "input of " << c.in.size() << " bytes";
}

TEST(IsLeadByte, FollowsTheCp932Ranges) {
    // byte is an int so the loop can reach 256 and stop; an unsigned char counter would wrap to 0
    // and never end.
    for (int byte = 0; byte < 256; ++byte) {
        const bool lead = (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
        EXPECT_EQ(IsLeadByte(static_cast<unsigned char>(byte)), lead) << byte;
    }
}
