/*
 * Builds the wording of script findings: script bytes quoted for display, a token that does not
 * read as a 32-bit integer, a face name no installed font has, and a size as "W x H". Face names
 * are decoded from CP932, substituted, then looked up through fontconfig, and each message goes
 * through CheckMessage with a translatable template.
 */
#include "korvena/render/Findings.h"

#include "korvena/draw/Canvas.h"
#include "korvena/draw/FontFace.h"
#include "korvena/platform/Codepage.h"
#include "korvena/platform/FontSubstitution.h"

#include <fontconfig/fontconfig.h>

namespace korvena {

namespace {

// Whether an installed font has this family name, in any of its languages, compared as
// fontconfig compares them (case and blanks ignored): "IPAゴシック" names IPAGothic too.
bool FamilyInstalled(const std::string &family) {
    // Lists installed fonts whose family matches the pattern and asks for the family only; any
    // result at all counts as found, and a null list as not found.
    FcPattern *pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family.c_str()));
    FcObjectSet *objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet *fonts = FcFontList(nullptr, pattern, objects);
    const bool found = fonts != nullptr && fonts->nfont > 0;
    if (fonts != nullptr)
        FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return found;
}

} // namespace

std::string QuotedScriptText(std::string_view bytes) {
    constexpr size_t MaxShown = 40;
    std::u16string text = DecodeCp932(bytes);
    // Cut before escaping, so an escape sequence is never split; past 40 UTF-16 units the text
    // keeps 40 and gains an ellipsis.
    if (text.size() > MaxShown) {
        text.resize(MaxShown);
        text += u'…';
    }
    text = ShowEscapedBytes(std::move(text));
    // Appended, not concatenated: GCC 12 at -O3 sees a false overlap in "\"" + std::string.
    std::string quoted(1, '"');
    quoted += ToUtf8(text);
    quoted += '"';
    return quoted;
}

std::optional<std::string> NumberProblem(std::string_view token, int readsAs) {
    size_t i = 0;
    if (i < token.size() && (token[i] == '+' || token[i] == '-'))
        ++i;
    const size_t digitsFrom = i;
    int64_t value = 0;
    bool tooLarge = false;
    while (i < token.size() && token[i] >= '0' && token[i] <= '9') {
        value = value * 10 + (token[i] - '0');
        // Clamping at 2^32 keeps the int64 from overflowing on long digit runs while still marking
        // the value as too large.
        if (value > INT64_C(1) << 32) {
            tooLarge = true;
            value = INT64_C(1) << 32;
        }
        ++i;
    }
    // Needs at least one digit and nothing after the digits: "-" or "12a" is not a number,
    // "2147483648" does not fit, "-2147483648" fits.
    if (i > digitsFrom && i == token.size()) {
        const int64_t signedValue = token[0] == '-' ? -value : value;
        if (!tooLarge && signedValue >= INT32_MIN && signedValue <= INT32_MAX)
            return std::nullopt;
        return CheckMessage(
            QT_TRANSLATE_NOOP("ScriptCheck", "does not fit in 32 bits; it reads as %1"),
            std::to_string(readsAs));
    }
    return CheckMessage(QT_TRANSLATE_NOOP("ScriptCheck", "is not a number; it reads as %1"),
                        std::to_string(readsAs));
}

std::optional<std::string> FaceProblem(const AnsiString &face, bool cut) {
    const std::u16string decoded = DecodeCp932(face);
    const std::string family = SubstituteFaceName(decoded);
    if (FamilyInstalled(family))
        return std::nullopt;
    // MatchFamily's pick names the face the text is drawn in instead.
    const std::string fallback = MatchFamily(family).family;
    std::string name = QuotedScriptText(face);
    // The substituted family is shown in parentheses only when substitution changed the name.
    if (family != ToUtf8(decoded))
        name += " (" + ToUtf8(ShowEscapedBytes(FromUtf8(family))) + ")";
    const std::string drawnIn = "\"" + fallback + "\"";
    if (cut) {
        return CheckMessage(QT_TRANSLATE_NOOP("ScriptCheck",
                                              "no installed font matches the face name %1, which "
                                              "is kept to its first %2 bytes; text is drawn in %3 "
                                              "instead"),
                            name, std::to_string(TFont::MaxNameBytes), drawnIn);
    }
    return CheckMessage(QT_TRANSLATE_NOOP("ScriptCheck", "no installed font matches the face name "
                                                         "%1; text is drawn in %2 instead"),
                        name, drawnIn);
}

std::string SizeText(int64_t width, int64_t height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

} // namespace korvena
