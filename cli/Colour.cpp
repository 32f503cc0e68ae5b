/*
 * Reads --background colour text into 0xAARRGGBB. ReadColour first takes the keyword none, then
 * sends text starting with '#' to ReadHex and any other text to ReadName. ReadHex widens every
 * channel to 16 bits and narrows it back to 8 with rounding, so all five hex lengths share one
 * rounding path. ReadName drops blanks and tabs, lowers ASCII letters and binary-searches the
 * Names table, whose order is checked at compile time.
 */
#include "cli/Colour.h"

#include <algorithm>
#include <string>

namespace korvena {

namespace {

// One table entry: a lower-case keyword and its colour as 0xAARRGGBB.
struct NamedColour {
    std::string_view name;
    std::uint32_t argb;
};

// The SVG 1.1 keywords and transparent, sorted for the search.
constexpr NamedColour Names[] = {
    {"aliceblue", 0xFFF0F8FF},
    {"antiquewhite", 0xFFFAEBD7},
    {"aqua", 0xFF00FFFF},
    {"aquamarine", 0xFF7FFFD4},
    {"azure", 0xFFF0FFFF},
    {"beige", 0xFFF5F5DC},
    {"bisque", 0xFFFFE4C4},
    {"black", 0xFF000000},
    {"blanchedalmond", 0xFFFFEBCD},
    {"blue", 0xFF0000FF},
    {"blueviolet", 0xFF8A2BE2},
    {"brown", 0xFFA52A2A},
    {"burlywood", 0xFFDEB887},
    {"cadetblue", 0xFF5F9EA0},
    {"chartreuse", 0xFF7FFF00},
    {"chocolate", 0xFFD2691E},
    {"coral", 0xFFFF7F50},
    {"cornflowerblue", 0xFF6495ED},
    {"cornsilk", 0xFFFFF8DC},
    {"crimson", 0xFFDC143C},
    {"cyan", 0xFF00FFFF},
    {"darkblue", 0xFF00008B},
    {"darkcyan", 0xFF008B8B},
    {"darkgoldenrod", 0xFFB8860B},
    {"darkgray", 0xFFA9A9A9},
    {"darkgreen", 0xFF006400},
    {"darkgrey", 0xFFA9A9A9},
    {"darkkhaki", 0xFFBDB76B},
    {"darkmagenta", 0xFF8B008B},
    {"darkolivegreen", 0xFF556B2F},
    {"darkorange", 0xFFFF8C00},
    {"darkorchid", 0xFF9932CC},
    {"darkred", 0xFF8B0000},
    {"darksalmon", 0xFFE9967A},
    {"darkseagreen", 0xFF8FBC8F},
    {"darkslateblue", 0xFF483D8B},
    {"darkslategray", 0xFF2F4F4F},
    {"darkslategrey", 0xFF2F4F4F},
    {"darkturquoise", 0xFF00CED1},
    {"darkviolet", 0xFF9400D3},
    {"deeppink", 0xFFFF1493},
    {"deepskyblue", 0xFF00BFFF},
    {"dimgray", 0xFF696969},
    {"dimgrey", 0xFF696969},
    {"dodgerblue", 0xFF1E90FF},
    {"firebrick", 0xFFB22222},
    {"floralwhite", 0xFFFFFAF0},
    {"forestgreen", 0xFF228B22},
    {"fuchsia", 0xFFFF00FF},
    {"gainsboro", 0xFFDCDCDC},
    {"ghostwhite", 0xFFF8F8FF},
    {"gold", 0xFFFFD700},
    {"goldenrod", 0xFFDAA520},
    {"gray", 0xFF808080},
    {"green", 0xFF008000},
    {"greenyellow", 0xFFADFF2F},
    {"grey", 0xFF808080},
    {"honeydew", 0xFFF0FFF0},
    {"hotpink", 0xFFFF69B4},
    {"indianred", 0xFFCD5C5C},
    {"indigo", 0xFF4B0082},
    {"ivory", 0xFFFFFFF0},
    {"khaki", 0xFFF0E68C},
    {"lavender", 0xFFE6E6FA},
    {"lavenderblush", 0xFFFFF0F5},
    {"lawngreen", 0xFF7CFC00},
    {"lemonchiffon", 0xFFFFFACD},
    {"lightblue", 0xFFADD8E6},
    {"lightcoral", 0xFFF08080},
    {"lightcyan", 0xFFE0FFFF},
    {"lightgoldenrodyellow", 0xFFFAFAD2},
    {"lightgray", 0xFFD3D3D3},
    {"lightgreen", 0xFF90EE90},
    {"lightgrey", 0xFFD3D3D3},
    {"lightpink", 0xFFFFB6C1},
    {"lightsalmon", 0xFFFFA07A},
    {"lightseagreen", 0xFF20B2AA},
    {"lightskyblue", 0xFF87CEFA},
    {"lightslategray", 0xFF778899},
    {"lightslategrey", 0xFF778899},
    {"lightsteelblue", 0xFFB0C4DE},
    {"lightyellow", 0xFFFFFFE0},
    {"lime", 0xFF00FF00},
    {"limegreen", 0xFF32CD32},
    {"linen", 0xFFFAF0E6},
    {"magenta", 0xFFFF00FF},
    {"maroon", 0xFF800000},
    {"mediumaquamarine", 0xFF66CDAA},
    {"mediumblue", 0xFF0000CD},
    {"mediumorchid", 0xFFBA55D3},
    {"mediumpurple", 0xFF9370DB},
    {"mediumseagreen", 0xFF3CB371},
    {"mediumslateblue", 0xFF7B68EE},
    {"mediumspringgreen", 0xFF00FA9A},
    {"mediumturquoise", 0xFF48D1CC},
    {"mediumvioletred", 0xFFC71585},
    {"midnightblue", 0xFF191970},
    {"mintcream", 0xFFF5FFFA},
    {"mistyrose", 0xFFFFE4E1},
    {"moccasin", 0xFFFFE4B5},
    {"navajowhite", 0xFFFFDEAD},
    {"navy", 0xFF000080},
    {"oldlace", 0xFFFDF5E6},
    {"olive", 0xFF808000},
    {"olivedrab", 0xFF6B8E23},
    {"orange", 0xFFFFA500},
    {"orangered", 0xFFFF4500},
    {"orchid", 0xFFDA70D6},
    {"palegoldenrod", 0xFFEEE8AA},
    {"palegreen", 0xFF98FB98},
    {"paleturquoise", 0xFFAFEEEE},
    {"palevioletred", 0xFFDB7093},
    {"papayawhip", 0xFFFFEFD5},
    {"peachpuff", 0xFFFFDAB9},
    {"peru", 0xFFCD853F},
    {"pink", 0xFFFFC0CB},
    {"plum", 0xFFDDA0DD},
    {"powderblue", 0xFFB0E0E6},
    {"purple", 0xFF800080},
    {"red", 0xFFFF0000},
    {"rosybrown", 0xFFBC8F8F},
    {"royalblue", 0xFF4169E1},
    {"saddlebrown", 0xFF8B4513},
    {"salmon", 0xFFFA8072},
    {"sandybrown", 0xFFF4A460},
    {"seagreen", 0xFF2E8B57},
    {"seashell", 0xFFFFF5EE},
    {"sienna", 0xFFA0522D},
    {"silver", 0xFFC0C0C0},
    {"skyblue", 0xFF87CEEB},
    {"slateblue", 0xFF6A5ACD},
    {"slategray", 0xFF708090},
    {"slategrey", 0xFF708090},
    {"snow", 0xFFFFFAFA},
    {"springgreen", 0xFF00FF7F},
    {"steelblue", 0xFF4682B4},
    {"tan", 0xFFD2B48C},
    {"teal", 0xFF008080},
    {"thistle", 0xFFD8BFD8},
    {"tomato", 0xFFFF6347},
    {"transparent", 0x00000000},
    {"turquoise", 0xFF40E0D0},
    {"violet", 0xFFEE82EE},
    {"wheat", 0xFFF5DEB3},
    {"white", 0xFFFFFFFF},
    {"whitesmoke", 0xFFF5F5F5},
    {"yellow", 0xFFFFFF00},
    {"yellowgreen", 0xFF9ACD32},
};

// Requires strictly increasing names, so a duplicate fails as well as a misplaced entry; the
// static_assert stops the build instead of letting lower_bound miss names.
constexpr bool Sorted() {
    for (size_t i = 1; i < std::size(Names); ++i) {
        if (!(Names[i - 1].name < Names[i].name))
            return false;
    }
    return true;
}
static_assert(Sorted());

// ASCII letters only; other bytes pass unchanged and no locale is consulted.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// -1 for any character that is not a hex digit.
int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// `digits` hex digits from `text`, or -1.
int Hex(std::string_view text, size_t from, size_t digits) {
    // The caller keeps from + digits within the text; at most four digits are read, so the value
    // stays within 0 to 65535.
    int value = 0;
    for (size_t i = from; i < from + digits; ++i) {
        const int digit = HexDigit(text[i]);
        if (digit < 0)
            return -1;
        value = value * 16 + digit;
    }
    return value;
}

// A 16-bit channel to 8 bits: the nearest of value / 257.
std::uint32_t Narrow(int channel) {
    // Rounds value / 257 without division: 0xFFFF gives 0x1007F, less 0x100, is 0xFF7F, shifted
    // 0xFF; 0x8080 gives 0x8100 less 0x81, 0x807F, shifted 0x80, exactly 0x8080 / 257; 0 gives 0.
    const auto wide = static_cast<std::uint32_t>(channel) + 0x80;
    return (wide - (wide >> 8)) >> 8;
}

// "#" and 3, 6, 8, 9 or 12 hex digits; each channel widened to 16 bits, then rounded to 8, so
// #RRRGGGBBB and #RRRRGGGGBBBB round as they always have.
std::optional<std::uint32_t> ReadHex(std::string_view text) {
    const std::string_view digits = text.substr(1);
    // Alpha stays fully opaque unless eight digits carry it; a channel that fails to read ends
    // negative.
    int alpha = 0xFFFF, red = -1, green = -1, blue = -1;
    switch (digits.size()) {
    case 3:
        // Times 0x1111 repeats the digit through 16 bits: "8" becomes 0x8888, which narrows to
        // 0x88, the same as #888888 would give.
        red = Hex(digits, 0, 1) * 0x1111;
        green = Hex(digits, 1, 1) * 0x1111;
        blue = Hex(digits, 2, 1) * 0x1111;
        break;
    case 6:
    case 8: {
        // The offset of the red pair: 0 for six digits, 2 for eight, where the first pair is
        // alpha.
        const size_t rgb = digits.size() - 6;
        if (rgb == 2)
            alpha = Hex(digits, 0, 2) * 0x101;
        red = Hex(digits, rgb, 2) * 0x101;
        green = Hex(digits, rgb + 2, 2) * 0x101;
        blue = Hex(digits, rgb + 4, 2) * 0x101;
        break;
    }
    case 9: {
        // 12 bits to 16: the top bits repeated below.
        const auto widen = [](int twelve) { return twelve < 0 ? -1 : twelve << 4 | twelve >> 8; };
        // Trace for digits ABC: 0xABC widens to 0xABCA (43978), and 43978 / 257 is about 171.1,
        // which narrows to 0xAB.
        red = widen(Hex(digits, 0, 3));
        green = widen(Hex(digits, 3, 3));
        blue = widen(Hex(digits, 6, 3));
        break;
    }
    // Twelve digits are already 16-bit channels and go straight to narrowing.
    case 12:
        red = Hex(digits, 0, 4);
        green = Hex(digits, 4, 4);
        blue = Hex(digits, 8, 4);
        break;
    default:
        return std::nullopt;
    }
    // A bad digit makes Hex give -1, which stays negative after any multiplier or widening, so one
    // bad digit rejects the whole text.
    if (std::min({alpha, red, green, blue}) < 0)
        return std::nullopt;
    // Each narrowed channel is at most 0xFF, so every shift stays within 32 bits.
    return Narrow(alpha) << 24 | Narrow(red) << 16 | Narrow(green) << 8 | Narrow(blue);
}

std::optional<std::uint32_t> ReadName(std::string_view text) {
    // Over 255 characters, blanks included, is too long for a name.
    if (text.size() > 255)
        return std::nullopt;
    // Blanks are dropped inside the name too, so "Light Blue" and "LIGHTBLUE" both read as
    // lightblue.
    std::string name;
    for (const char c : text) {
        if (c == ' ' || c == '\t')
            continue;
        name += Lower(c);
    }
    // lower_bound finds the first entry not below the key, and the equality test that follows
    // rejects a key such as "ligh" that only sorts before an entry.
    const auto found = std::lower_bound(
        std::begin(Names), std::end(Names), name,
        [](const NamedColour &entry, const std::string &key) { return entry.name < key; });
    if (found == std::end(Names) || found->name != name)
        return std::nullopt;
    return found->argb;
}

} // namespace

std::optional<std::uint32_t> ReadColour(std::string_view text) {
    // "none" is ours, not a colour name: taken only whole, in any case.
    if (text.size() == 4 &&
        std::equal(text.begin(), text.end(), "none", [](char c, char n) { return Lower(c) == n; }))
        return 0;
    // Checked before front() is read; empty text names no colour.
    if (text.empty())
        return std::nullopt;
    // After '#' any length may follow; ReadHex rejects every length other than 3, 6, 8, 9 and 12.
    return text.front() == '#' ? ReadHex(text) : ReadName(text);
}

bool IsColour(std::string_view text) {
    return ReadColour(text).has_value();
}

} // namespace korvena
