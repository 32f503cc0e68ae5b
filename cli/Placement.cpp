/*
 * Reads where a stamp goes into numbers: lengths in points, X,Y points made of two lengths, and
 * page lists as PageRange items made of single pages. A value is nullopt when any part of it fails
 * to read.
 */
#include "cli/Placement.h"

#include "cli/OptionParser.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>

namespace korvena {

namespace {

// A page number, or "last".
std::optional<int> ReadPage(std::string_view text) {
    text = Trimmed(text);
    // "last", in any case, stands for the final page, whatever its number.
    if (text.size() == 4 && EndsWithNoCase(text, "last"))
        return PageRange::LastPage;
    int page = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), page);
    // The whole trimmed text must be the number, so "", "3x", "0" and values beyond int's range
    // are refused.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || page < 1)
        return std::nullopt;
    return page;
}

} // namespace

std::optional<double> ReadPageLength(std::string_view text) {
    const std::optional<Measure> measure = ReadMeasure(text, {"mm", "pt", "in"});
    if (!measure)
        return std::nullopt;
    // mm is the case left over, so 25.4mm gives 25.4 × 72/25.4 = 72 points.
    const double unit = measure->unit == "pt" ? 1 : measure->unit == "in" ? 72 : 72 / 25.4;
    const double points = measure->number * unit;
    // Far beyond any page (a PDF page is at most 14,400 units of up to 75,000 points).
    if (std::abs(points) > 1e12)
        return std::nullopt;
    return points;
}

std::optional<std::pair<double, double>> ReadPagePoint(std::string_view text) {
    // The text splits at the first comma, so "10,20pt" gives x as 10 mm and y as 20 pt.
    const size_t comma = text.find(',');
    if (comma == std::string_view::npos)
        return std::nullopt;
    const auto x = ReadPageLength(text.substr(0, comma));
    const auto y = ReadPageLength(text.substr(comma + 1));
    if (!x || !y)
        return std::nullopt;
    return std::pair{*x, *y};
}

std::optional<std::vector<PageRange>> ReadPageList(std::string_view text) {
    if (Trimmed(text).size() == 3 && EndsWithNoCase(Trimmed(text), "all"))
        return std::vector{PageRange{1, PageRange::LastPage}};
    std::vector<PageRange> pages;
    for (;;) {
        const size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        const size_t dash = item.find('-');
        const auto first = ReadPage(item.substr(0, dash));
        // A lone page N becomes the range N-N, so "1,3-5" yields {1,1} and {3,5}.
        const auto last = dash == std::string_view::npos ? first : ReadPage(item.substr(dash + 1));
        if (!first || !last)
            return std::nullopt;
        pages.push_back({*first, *last});
        if (comma == std::string_view::npos)
            return pages;
        // A trailing comma leaves an empty item, which ReadPage refuses.
        text.remove_prefix(comma + 1);
    }
}

} // namespace korvena
