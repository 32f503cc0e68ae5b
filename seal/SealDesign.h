#pragma once

// A seal made from its words: the kind of seal, the words and the size in, a complete graphic
// script out (CP932, CR LF), every block commented and fitted to the font's real glyphs.

#include "korvena/platform/AnsiString.h"
#include "korvena/platform/Messages.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvena {

// korvena-seal's texts, in its context of the translations (QT_TRANSLATE_NOOP("korvena-seal",
// ...) where each is written), %1 .. %9 filled with `args`.
template <typename... Args> std::string SealMessage(const char *english, const Args &...args) {
    return Message("korvena-seal", english, args...);
}

enum class SealKind { Personal, Square, Representative, Bank, Date };

struct SealKindInfo {
    SealKind kind;
    std::string_view name;                  // as the command line takes it: "personal"
    std::vector<std::string_view> japanese; // UTF-8: 認印, 実印
};

std::span<const SealKindInfo> SealKinds();
const SealKindInfo &InfoOf(SealKind kind);
// A kind by its English name (any case) or one of its Japanese names (UTF-8).
std::optional<SealKind> SealKindNamed(std::string_view name);

struct SealOrder {
    SealKind kind = SealKind::Personal;
    std::vector<std::string> words; // UTF-8
    int side = 0;                   // diameter or side in pixels (an odd one is made even)
    int dpi = 360;                  // the script's Reso
    AnsiString face;                // as FONTNAME takes it; empty: a Mincho
    int weight = -1;                // FONTWEIGHT, pixels; -1: a 24th of each block's em
    uint32_t color = 0xD3381C;      // RGB: a vermilion ink
    std::string madeBy;             // UTF-8: the command that made it, for the first line
    std::string sizeShown;          // the size as given ("18 mm"), for messages; empty: in mm
};

struct SealScript {
    AnsiString script; // CP932, CR LF line ends
    std::string error; // why there is none (UTF-8, in the user's language)
};

// The default face: the Mincho the examples name.
AnsiString DefaultSealFace();

SealScript DesignSeal(const SealOrder &order);

} // namespace korvena
