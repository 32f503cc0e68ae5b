/*
 * Maps Windows Japanese face names to IPA families by exact lookup in a fixed table; any other
 * name passes through as UTF-8.
 */
#include "korvena/platform/FontSubstitution.h"

#include "korvena/platform/Codepage.h"

#include <array>
#include <utility>

namespace korvena {

namespace {

const std::array<std::pair<std::u16string_view, std::string_view>, 10> Substitutes{{
    {u"ＭＳゴシック", "IPAGothic"},
    {u"ＭＳ ゴシック", "IPAGothic"},
    {u"MS Gothic", "IPAGothic"},
    {u"ＭＳ Ｐゴシック", "IPAPGothic"},
    {u"MS PGothic", "IPAPGothic"},
    {u"MS UI Gothic", "IPAPGothic"},
    {u"ＭＳ 明朝", "IPAMincho"},
    {u"MS Mincho", "IPAMincho"},
    {u"ＭＳ Ｐ明朝", "IPAPMincho"},
    {u"MS PMincho", "IPAPMincho"},
}};

} // namespace

std::string SubstituteFaceName(std::u16string_view faceName) {
    for (const auto &[windowsFace, installed] : Substitutes) {
        if (faceName == windowsFace)
            return std::string(installed);
    }
    // A name that differs from a table entry in any way, even by one space, reaches fontconfig
    // unchanged.
    return ToUtf8(faceName);
}

} // namespace korvena
