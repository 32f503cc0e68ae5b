#pragma once

// A picture's physical size, from its pixels and the script's resolution: what vector pages and
// densities are sized by.

namespace korvena {

struct PhysicalSize {
    double width = 0, height = 0;
};

// Pixels per inch: the script's own whole dots per inch where its resolution came from them
// (300 dpi is kept as 11811 pixels per metre, 299.9994 dpi), else the resolution converted.
double PixelsPerInch(int pixelsPerMetre);

// The size in inches.
PhysicalSize Inches(int width, int height, int pixelsPerMetre);

// The size in millimetres, exact to the double: pixels x 25.4 over the script's whole dots per
// inch where its resolution came from them (105 pixels at 300 dots per inch are 8.89 mm, as the
// PDF's 25.2 points), else pixels x 1000 over the pixels per metre.
PhysicalSize Millimetres(int width, int height, int pixelsPerMetre);

} // namespace korvena
