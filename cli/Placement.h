#pragma once

// Where a stamp goes, as the command line takes it: lengths, points and pages. Needs no Qt.

#include "korvena/render/Stamp.h"

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace korvena {

// A length as users give one: a number with mm (the default), pt or in; in points.
std::optional<double> ReadPageLength(std::string_view text);
// "X,Y", each a length as above.
std::optional<std::pair<double, double>> ReadPagePoint(std::string_view text);
// "all", "last", a page number, or a comma-separated list of them and ranges A-B (either end may
// be "last"): 1,3-5 or 2-last.
std::optional<std::vector<PageRange>> ReadPageList(std::string_view text);

} // namespace korvena
