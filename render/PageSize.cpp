/*
 * Converts a picture's pixels to inches or millimetres at the script's resolution. Where that
 * resolution rounds to a whole dpi that ResolutionFromDpi turns back into the same pixels per
 * metre, the whole dpi is divided by instead of the converted resolution, so sizes match the
 * script's stated dpi.
 */
#include "korvena/render/PageSize.h"

#include "korvena/render/Graphicscript.h"

#include <cmath>

namespace korvena {

namespace {

constexpr double MillimetresPerInch = 25.4;

int WholeDotsPerInch(int pixelsPerMetre) {
    return static_cast<int>(std::lround(pixelsPerMetre * MillimetresPerInch / 1000));
}

} // namespace

double PixelsPerInch(int pixelsPerMetre) {
    // For example, 11811 pixels per metre gives 299.9994, which rounds to 300; 300 maps back to
    // 11811, so 300 is returned.
    const int dotsPerInch = WholeDotsPerInch(pixelsPerMetre);
    if (ResolutionFromDpi(dotsPerInch) == pixelsPerMetre)
        return dotsPerInch;
    return pixelsPerMetre * MillimetresPerInch / 1000;
}

PhysicalSize Inches(int width, int height, int pixelsPerMetre) {
    const double pixelsPerInch = PixelsPerInch(pixelsPerMetre);
    return {width / pixelsPerInch, height / pixelsPerInch};
}

PhysicalSize Millimetres(int width, int height, int pixelsPerMetre) {
    const int dotsPerInch = WholeDotsPerInch(pixelsPerMetre);
    const bool wholeDots = ResolutionFromDpi(dotsPerInch) == pixelsPerMetre;
    const auto length = [&](int pixels) {
        return wholeDots ? pixels * 254.0 / (dotsPerInch * 10.0) : pixels * 1000.0 / pixelsPerMetre;
    };
    return {length(width), length(height)};
}

} // namespace korvena
