/*
 * Maps a requested face name to an installed family by an exact, case-sensitive linear search of a
 * fixed table. Names not found pass through unchanged.
 */
#include "platform/qt/FontSubstitution.h"

#include <array>
#include <utility>

namespace korvena {

namespace {

using namespace Qt::StringLiterals;

// Each key appears once, and several spellings of one face share a target, so the order of the
// entries doesn't change any answer.
const std::array<std::pair<QStringView, QStringView>, 10> Substitutes{{
    {u"ＭＳゴシック", u"IPAGothic"},
    {u"ＭＳ ゴシック", u"IPAGothic"},
    {u"MS Gothic", u"IPAGothic"},
    {u"ＭＳ Ｐゴシック", u"IPAPGothic"},
    {u"MS PGothic", u"IPAPGothic"},
    {u"MS UI Gothic", u"IPAPGothic"},
    {u"ＭＳ 明朝", u"IPAMincho"},
    {u"MS Mincho", u"IPAMincho"},
    {u"ＭＳ Ｐ明朝", u"IPAPMincho"},
    {u"MS PMincho", u"IPAPMincho"},
}};

} // namespace

QString SubstituteFaceName(const QString &faceName) {
    for (const auto &[windowsFace, installed] : Substitutes) {
        if (faceName == windowsFace)
            return installed.toString();
    }
    return faceName;
}

} // namespace korvena
