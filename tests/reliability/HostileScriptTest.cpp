// Scripts written to break the renderer: sizes and coordinates at the ends of the 32-bit range,
// extreme fonts, overlong words and lines, huge files, bytes that are no text, and names that are
// no script file. Each is rendered as the editor renders (DrawGraphicScript on a fresh image) by
// hostile_render, in a process of its own under a memory bound and a watchdog, so that a crash, a
// hang or a runaway allocation fails its case instead of taking the suite down. Every case ends
// with a defined result, checked here to the pixel, or with the platform's error message.

#include "tests/reliability/BoundedChild.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace std::string_literals;
namespace fs = std::filesystem;
using bounded::ReadFile;
using bounded::WriteFile;

namespace {

using Rgb = uint32_t;
constexpr Rgb White = 0xFFFFFFFF, Red = 0xFFFF0000, Blue = 0xFF0000FF, Black = 0xFF000000;

// What hostile_render reported, and what the process cost.
struct Outcome {
    bool threw = false;
    int returned = 0;
    std::string message;
    int controlWidth = -1, controlHeight = -1;
    bool hasPicture = false;
    int pictureWidth = -1, pictureHeight = -1;
    std::string font; // the face name's bytes
    int width = 0, height = 0;
    std::vector<Rgb> pixels;

    Rgb At(int x, int y) const {
        return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
};

// Compares every pixel with `expected` (x, y -> colour); reports the first few that differ.
void ExpectPixels(const Outcome &o, const std::function<Rgb(int, int)> &expected) {
    int wrong = 0;
    std::ostringstream report;
    for (int y = 0; y < o.height; ++y) {
        for (int x = 0; x < o.width; ++x) {
            const Rgb want = expected(x, y);
            if (o.At(x, y) != want && ++wrong <= 8) {
                report << std::hex << " (" << std::dec << x << ", " << y << ") is " << std::hex
                       << o.At(x, y) << ", not " << want << ";";
            }
        }
    }
    EXPECT_EQ(wrong, 0) << "pixels differ:" << report.str();
}

// The checks most cases start with: the script ran to its end with the default resolution, and
// made a picture of this size.
void ExpectPicture(const Outcome &o, int width, int height) {
    EXPECT_FALSE(o.threw) << o.message;
    EXPECT_EQ(o.returned, 14173);
    ASSERT_TRUE(o.hasPicture);
    EXPECT_EQ(o.pictureWidth, width);
    EXPECT_EQ(o.pictureHeight, height);
    ASSERT_EQ(o.width, width);
    ASSERT_EQ(o.height, height);
}

void ExpectRefused(const Outcome &o, const std::string &size, const std::string &why) {
    ASSERT_TRUE(o.threw);
    EXPECT_NE(o.message.find("Can't make a picture of " + size + " pixels"), std::string::npos)
        << o.message;
    EXPECT_NE(o.message.find(why), std::string::npos) << o.message;
    EXPECT_FALSE(o.hasPicture);
}

// The file could not be read as a script: 0, and the image as it was made.
void ExpectNotRead(const Outcome &o) {
    EXPECT_FALSE(o.threw) << o.message;
    EXPECT_EQ(o.returned, 0);
    EXPECT_EQ(o.controlWidth, 105);
    EXPECT_EQ(o.controlHeight, 105);
    EXPECT_FALSE(o.hasPicture);
}

// A 40 x 30 surface with a thin red pen, a solid blue brush and red text (IPAGothic at 20 points:
// cells 29 pixels high, half-width characters 14 pixels wide).
const std::string Surface = "Size 40 30\nLINEWIDTH 1\nBGCOLOR 0 0 255\n";
constexpr int CellHeight = 29, HalfWidth = 14;

// Whether a pixel lies in the box left..right, top..bottom (inclusive).
bool In(int x, int y, int64_t left, int64_t top, int64_t right, int64_t bottom) {
    return x >= left && x <= right && y >= top && y <= bottom;
}

// Every pixel of the text cell that falls on the surface is brush or glyph, at least one pixel
// is glyph, and nothing outside the cell changed.
void ExpectTextCell(const Outcome &o, int64_t left, int64_t top, int64_t right, int64_t bottom) {
    bool glyph = false;
    int wrong = 0;
    for (int y = 0; y < o.height; ++y) {
        for (int x = 0; x < o.width; ++x) {
            const Rgb pixel = o.At(x, y);
            if (In(x, y, left, top, right, bottom)) {
                glyph = glyph || pixel == Red;
                wrong += pixel != Red && pixel != Blue;
            } else {
                wrong += pixel != White;
            }
        }
    }
    EXPECT_EQ(wrong, 0) << "pixels outside the cell changed, or inside it left white";
    EXPECT_TRUE(glyph) << "no glyph pixel in the cell";
}

// A script file: where it is made, and what it holds.
using Maker = std::function<fs::path(const fs::path &folder)>;

Maker Script(std::string bytes) {
    return [bytes](const fs::path &folder) {
        WriteFile(folder / "script.pxg", bytes);
        return folder / "script.pxg";
    };
}

// A script written piece by piece, for files too large to hold as one string.
Maker Generated(std::function<void(std::ostream &)> write) {
    return [write](const fs::path &folder) {
        std::ofstream out(folder / "script.pxg", std::ios::binary);
        write(out);
        return folder / "script.pxg";
    };
}

struct HostileCase {
    const char *name;
    Maker make;
    std::function<void(const Outcome &)> check;
};

void PrintTo(const HostileCase &c, std::ostream *out) {
    *out << c.name;
}

// The dash pattern of a thin DASH line (18 on, 6 off) restarts at the line's start, however far
// off the surface that lies: a pixel at distance d along the line is on when d mod 24 < 18.
bool DashOn(int64_t distance) {
    return distance % 24 < 18;
}

// The many-line script: every fourth line changes the pen's colour, every fourth draws a row
// in it, the others are a comment and a blank line. The colour each row was drawn in last. A
// quarter of a million lines is about 3.3 MB, within the most a script may have; a million lines
// (13 MB) are beyond it.
constexpr int ManyLines = 250000;
constexpr int MillionLines = 1000000;
std::string WidePensOnRingsFarBeside() {
    std::string script = "Size 40 30\nLINEWIDTH 4429496\n";
    for (int i = 0; i < 40; ++i)
        script +=
            "Circle 217 0 -2147483648 2147483643\nCircle 0 -2147483648 -2147483648 214748264\n";
    return script;
}

std::string ManyLineScript(int i) {
    switch (i % 4) {
    case 0:
        return "LINECOLOR " + std::to_string(i / 4 % 256) + " 0 0\n";
    case 1:
        return "Line 0 " + std::to_string(i / 4 % 30) + " 40 " + std::to_string(i / 4 % 30) + "\n";
    case 2:
        return "; comment " + std::to_string(i) + "\n";
    default:
        return "\n";
    }
}

const HostileCase Cases[] = {
    // Sizes.
    {"SizeOfTheLargestIntegers", Script("Size 2147483647 2147483647\nLine 0 0 10 10\n"),
     [](const Outcome &o) {
         ExpectRefused(o, "2147483647 x 2147483647", "more than the 1 GiB allowed");
         EXPECT_EQ(o.controlWidth, 2147483647);
         EXPECT_EQ(o.controlHeight, 2147483647);
     }},
    {"SizeOfAHundredThousand", Script("Size 100000 100000\n"),
     [](const Outcome &o) {
         ExpectRefused(o, "100000 x 100000", "more than the 1 GiB allowed");
         EXPECT_EQ(o.controlWidth, 100000);
     }},
    // A row of 2^26 pixels (256 MiB) is a picture like any other within the limit: no width of
    // its own is refused, so the check and the render agree.
    {"ARowOfAQuarterGibibyte", Script("Size 67108864 1\nLINEWIDTH 1\nLine 0 0 100 0\n"),
     [](const Outcome &o) {
         ExpectPicture(o, 67108864, 1);
         EXPECT_EQ(o.At(0, 0), Red);
         EXPECT_EQ(o.At(99, 0), Red);
         EXPECT_EQ(o.At(100, 0), White);
         EXPECT_EQ(o.At(67108863, 0), White);
     }},
    // Allowed by the picture limit, but not within the memory bound: a clear error all the same.
    {"SizeOfExactlyOneGibibyte", Script("Size 16384 16384\n"),
     [](const Outcome &o) { ExpectRefused(o, "16384 x 16384", "out of memory"); }},
    // Once the picture is made, Size changes only the control.
    {"HugeSizeAfterThePictureIsMade",
     Script("Line 0 0 5 0\nSize 100000 100000\nLINEWIDTH 1\nLine 0 2 5 2\n"),
     [](const Outcome &o) {
         ExpectPicture(o, 105, 105);
         EXPECT_EQ(o.controlWidth, 100000);
         EXPECT_EQ(o.controlHeight, 100000);
         ExpectPixels(o, [](int x, int y) {
             return x <= 4 && y == 0 ? Black : x <= 4 && y == 2 ? Red : White;
         });
     }},
    {"NegativeSizes",
     Script("Size -5 -7\nBGCOLOR 0 0 255\nRect 0 0 50 50\nCircle 0 0 9 9\nText A 0 0\nDate 0 0\n"),
     [](const Outcome &o) {
         EXPECT_EQ(o.returned, 14173);
         EXPECT_EQ(o.controlWidth, 0);
         EXPECT_EQ(o.controlHeight, 0);
         ASSERT_TRUE(o.hasPicture);
         EXPECT_EQ(o.pictureWidth, 0);
         EXPECT_EQ(o.pictureHeight, 0);
     }},
    {"SizeOfTheSmallestIntegerAndTheLargest", Script("Size -2147483648 2147483647\nLine 0 0 9 9\n"),
     [](const Outcome &o) {
         EXPECT_FALSE(o.threw) << o.message;
         EXPECT_EQ(o.controlWidth, 0);
         EXPECT_EQ(o.controlHeight, 2147483647);
         EXPECT_EQ(o.pictureWidth, 0);
         EXPECT_EQ(o.pictureHeight, 2147483647);
     }},
    // 2^31 and 2^32 wrap to -2^31 and 0 as they are read.
    {"SizesBeyondTheIntegers", Script("Size 2147483648 4294967296\nRect 0 0 9 9\n"),
     [](const Outcome &o) {
         EXPECT_FALSE(o.threw) << o.message;
         EXPECT_EQ(o.controlWidth, 0);
         EXPECT_EQ(o.controlHeight, 0);
         EXPECT_EQ(o.pictureWidth, 0);
     }},

    // Coordinates of +-2^31 in every drawing command: cut to the surface, never wrapped.
    {"LinesAcrossTheWholeRange",
     Script(Surface + "Line -2147483648 5 2147483647 5\nLine 7 2147483647 7 -2147483648\n"
                      "Line 2147483648 9 -2147483648 9\n"),
     [](const Outcome &o) {
         ExpectPicture(o, 40, 30);
         // The last line runs from -2^31 (2^31 wrapped) to -2^31: no length, nothing drawn.
         ExpectPixels(o, [](int x, int y) { return y == 5 || x == 7 ? Red : White; });
     }},
    {"DiagonalsAcrossTheWholeRange",
     Script(Surface + "Line -2147483648 -2147483648 2147483647 2147483647\n"
                      "Line 2147483647 2147483647 -2147483648 -2147483648\n"),
     [](const Outcome &o) {
         ExpectPicture(o, 40, 30);
         ExpectPixels(o, [](int x, int y) { return x == y ? Red : White; });
     }},
    {"DashesCountedFromAStartFarAway",
     Script(Surface + "LINESTYLE DASH\nLine -2147483648 5 2147483647 5\n"),
     [](const Outcome &o) {
         ExpectPicture(o, 40, 30);
         ExpectPixels(o, [](int x, int y) {
             return y != 5 ? White : DashOn(int64_t{x} + 2147483648) ? Red : Blue;
         });
     }},
    {"RectangleOfTheWholeRange",
     Script(Surface + "Rect -2147483648 -2147483648 2147483647 2147483647\n"
                      "Rect 2147483647 2147483647 -2147483648 -2147483648\n"),
     [](const Outcome &o) {
         ExpectPicture(o, 40, 30);
         ExpectPixels(o, [](int, int) { return Blue; });
     }},
    {"RectangleWithOneCornerOnTheSurface", Script(Surface + "Rect 20 2147483647 -2147483648 5\n"),
     [](const Outcome &o) {
         ExpectPicture(o, 40, 30);
         ExpectPixels(o, [](int x, int y) {
             if ((y == 5 && x <= 19) || (x == 19 && y >= 5))
                 return Red;
             return x < 19 && y > 5 ? Blue : White;
         });
     }},
    {"RoundedRectangleOfTheWholeRange",
     Script(Surface + "ROUNDRECT -2147483648 -2147483648 2147483647 2147483647 100\n"
                      "ROUNDRECT -2147483648 -2147483648 2147483647 2147483647 2147483647\n"),
     [](const Outcome &o) {
         ExpectPicture(o, 40, 30);
         ExpectPixels(o, [](int, int) { return Blue; });
     }},
    {"EllipseOfTheWholeRange",
     Script(Surface + "Circle -2147483648 -2147483648 2147483647 2147483647\n"),
     [](const Outcome &o) {
         ExpectPicture(o, 40, 30);
         ExpectPixels(o, [](int, int) { return Blue; });
     }},
    // Two billion pixels high: on the surface its sides run straight down columns 0 and 39.
    {"EllipseOfTheWholeHeight", Script(Surface + "Circle 0 -2147483648 40 2147483647\n"),
     [](const Outcome &o) {
         ExpectPicture(o, 40, 30);
         ExpectPixels(o, [](int x, int) { return x == 0 || x == 39 ? Red : Blue; });
     }},
    // Pens millions of pixels wide on rings billions wide that pass far beside the surface: each
    // once cost most of a second, tracing ring points whose pens could never reach it.
    {"WidePensOnRingsFarBeside", Script(WidePensOnRingsFarBeside()),
     [](const Outcome &o) {
         ExpectPicture(o, 40, 30);
         ExpectPixels(o, [](int, int) { return White; });
     }},
    // A pen wider than the surface is tall on a tall, narrow ellipse covers it all: it once cost
    // the pen's height for every one of the path's points (minutes), where the same ellipse
    // turned sideways took a tenth of a second.
    {"WidePenOnATallNarrowEllipse",
     Script("Size 1 200000\nLINEWIDTH 50000\nCircle -10 0 10 200000\n"),
     [](const Outcome &o) {
         ExpectPicture(o, 1, 200000);
         ExpectPixels(o, [](int, int) { return Red; });
     }},
    {"WidePenOnAWideFlatEllipse",
     Script("Size 200000 1\nLINEWIDTH 50000\nCircle 0 -10 200000 10\n"),
     [](const Outcome &o) {
         ExpectPicture(o, 200000, 1);
         ExpectPixels(o, [](int, int) { return Red; });
     }},
    // A picture 2^24 rows high (64 MiB) with one ellipse down its whole height: what the
    // drawing keeps per row once took 1.5 GB. The tall, narrow corner ends short of the top and
    // bottom rows; down the column come the blank rows above it, the pen, the brush, the pen, and
    // blank rows again.
    {"EllipseDownAPictureOf16MiRows",
     Script("Size 1 16777216\nLINEWIDTH 3\nBGCOLOR 0 0 255\nCircle -5 0 5 16777216\n"),
     [](const Outcome &o) {
         ExpectPicture(o, 1, 16777216);
         const Rgb order[] = {White, Red, Blue, Red, White};
         size_t part = 0;
         int wrong = 0;
         for (int y = 0; y < o.height; ++y) {
             while (part < std::size(order) && o.At(0, y) != order[part])
                 ++part;
             wrong += part == std::size(order);
         }
         EXPECT_EQ(wrong, 0) << "the column is not blank, pen, brush, pen, blank";
         EXPECT_EQ(o.At(0, 8388608), Blue);
         EXPECT_EQ(o.At(0, 0), White);
     }},
    {"TextAndDatesFarAway",
     Script(Surface + "Text ABC 2147483647 0\nText ABC -2147483648 0\nText ABC 0 2147483647\n"
                      "Text ABC 0 -2147483648\nText ABCDEFGH 2147483600 5\n"
                      "Date 2147483647 0\nDate -2147483648 -2147483648\n"
                      "TextC ABC 2147483647 0 2147483647 30\n"),
     [](const Outcome &o) {
         ExpectPicture(o, 40, 30);
         ExpectPixels(o, [](int, int) { return White; });
     }},
    // Ring and column text whose places, radius or angles lie anywhere in 32 bits: nothing
    // reaches the surface, and nothing wraps back onto it.
    {"RingAndColumnTextFarAway",
     Script(Surface + "TextArc ABC 2147483647 -2147483648 5 0 360\n"
                      "TextArc ABC 20 15 2147483647 -2147483648 2147483647\n"
                      "TextArc ABC 20 15 -2147483648 2147483647 -2147483648\n"
                      "TextV ABC 2147483647 0\nTextV ABC 0 -2147483648\nTextV ABC -30 2147483600\n"
                      "TextVC ABC 2147483647 0 2147483647 30\n"),
     [](const Outcome &o) {
         ExpectPicture(o, 40, 30);
         ExpectPixels(o, [](int, int) { return White; });
     }},
    // The largest em, turned and in a column over the surface: glyph pixels and nothing else.
    {"RingAndColumnTextInTheLargestFont",
     Script(Surface + "FONTSIZE 2147483647\nTextArc A 20 15 0 0 0\nTextArc AB 20 15 100 7 7\n"
                      "TextV AB -100 -100\nTextVC \x81\x5B 0 0 40 30\n"),
     [](const Outcome &o) {
         ExpectPicture(o, 40, 30);
         ExpectPixels(o, [&o](int x, int y) { return o.At(x, y) == Red ? Red : White; });
     }},
    // Centred on the middle of the range, where the surface is: "ABC" is 42 x 29, so its cell
    // starts 21 pixels left of the middle and 14 above it (the spare room halved toward zero).
    {"TextCentredInTheWholeRange",
     Script(Surface + "TextC ABC -2147483648 -2147483648 2147483647 2147483647\n"),
     [](const Outcome &o) {
         ExpectPicture(o, 40, 30);
         const int64_t x = -2147483648LL + (4294967295LL - 3 * HalfWidth) / 2;
         const int64_t y = -2147483648LL + (4294967295LL - CellHeight) / 2;
         EXPECT_EQ(x, -22);
         ExpectTextCell(o, x, y, x + 3 * HalfWidth - 1, y + CellHeight - 1);
     }},
    {"TextCentredInTheWholeRangeReversed",
     Script(Surface + "TextC ABC 2147483647 2147483647 -2147483648 -2147483648\n"),
     [](const Outcome &o) {
         ExpectPicture(o, 40, 30);
         const int64_t x = 2147483647LL + (-4294967295LL - 3 * HalfWidth) / 2;
         const int64_t y = 2147483647LL + (-4294967295LL - CellHeight) / 2;
         EXPECT_EQ(x, -21);
         ExpectTextCell(o, x, y, x + 3 * HalfWidth - 1, y + CellHeight - 1);
     }},
    // "00.02.06", 112 pixels wide, from 100 pixels left of the surface.
    {"DatePartlyOnTheSurface", Script(Surface + "Date -100 0\n"),
     [](const Outcome &o) {
         ExpectPicture(o, 40, 30);
         ExpectTextCell(o, -100, 0, -100 + 8 * HalfWidth - 1, CellHeight - 1);
     }},

    // Corner sizes are limited to the box, whatever their sign: a corner of 2^31 (or 2^31 - 1)
    // makes the box's ellipse.
    {"RoundedCornersOfTwoToTheThirtyFirst",
     Script("Size 40 90\nLINEWIDTH 1\nBGCOLOR 0 0 255\nROUNDRECT 5 5 35 25 2147483648\n"
            "ROUNDRECT 5 35 35 55 2147483647\nCircle 5 65 35 85\n"),
     [](const Outcome &o) {
         ExpectPicture(o, 40, 90);
         ExpectPixels(o, [&o](int x, int y) { return o.At(x, 60 + y % 30); });
         int outline = 0;
         for (int y = 60; y < 90; ++y) {
             for (int x = 0; x < 40; ++x)
                 outline += o.At(x, y) == Red;
         }
         EXPECT_GT(outline, 60) << "no ellipse drawn";
     }},

    // Font sizes: the largest em the renderer takes covers the whole surface with the cell.
    {"FontSizeOfTheLargestInteger", Script(Surface + "FONTSIZE 2147483647\nText A 0 0\n"),
     [](const Outcome &o) {
         ExpectPicture(o, 40, 30);
         ExpectPixels(o, [&o](int x, int y) { return o.At(x, y) == Red ? Red : Blue; });
     }},
    // Thickened to the bound: every glyph covers the surface, at the smallest em, at an em drawn
    // from masks and at the largest, upright, turned and in a column.
    {"WeightBeyondTheBound",
     Script(Surface + "BGCOLOR -1 -1 -1\nFONTWEIGHT 2147483647\nFONTSIZE 0\nText A 0 0\n"
                      "FONTSIZE 48\nTextArc A 20 15 0 0 0\nTextV A 0 0\n"
                      "FONTSIZE 2147483647\nText A 0 0\n"),
     [](const Outcome &o) {
         ExpectPicture(o, 40, 30);
         ExpectPixels(o, [](int, int) { return Red; });
     }},
    // Many different glyphs at the bound, each mask a megabit: the masks kept stay bounded.
    {"ManyGlyphsThickenedToTheBound",
     Script(Surface + "FONTSIZE 48\nFONTWEIGHT 1000\n" +
            [] {
                std::string lines;
                for (int lead = 0x88; lead <= 0x89; ++lead) {
                    for (int trail = lead == 0x88 ? 0x9F : 0x40; trail <= 0xFC; ++trail) {
                        if (trail != 0x7F)
                            lines +=
                                "Text " +
                                std::string{static_cast<char>(lead), static_cast<char>(trail)} +
                                " 0 0\n";
                    }
                }
                return lines;
            }()),
     [](const Outcome &o) {
         ExpectPicture(o, 40, 30);
         ExpectPixels(o, [](int, int) { return Red; });
     }},
    {"FontSizeOfTheSmallestInteger", Script(Surface + "FONTSIZE -2147483648\nText A 0 0\n"),
     [](const Outcome &o) {
         ExpectPicture(o, 40, 30);
         ExpectPixels(o, [&o](int x, int y) { return o.At(x, y) == Red ? Red : Blue; });
     }},
    // The smallest em, one pixel: a cell a pixel or two high, which centring puts mid-box.
    {"FontSizeZero", Script(Surface + "FONTSIZE 0\nText ABC 3 4\nTextC ABC 0 0 40 30\n"),
     [](const Outcome &o) {
         ExpectPicture(o, 40, 30);
         int painted = 0;
         for (int y = 0; y < o.height; ++y) {
             for (int x = 0; x < o.width; ++x) {
                 if (o.At(x, y) != White) {
                     ++painted;
                     EXPECT_TRUE(((y == 4 || y == 5) && x >= 3) || y == 14 || y == 15)
                         << x << ", " << y;
                 }
             }
         }
         EXPECT_GT(painted, 0);
     }},

    // Overlong words: a face name keeps 31 bytes (here cutting "Ｍ" in two), a text of 1,014
    // bytes is drawn whole, far past the surface.
    {"FaceNameOf1023Bytes",
     Script("Size 60 40\nFONTNAME " +
            [] {
                std::string name;
                while (name.size() < 1014)
                    name += "\x82\x6C";
                return name;
            }() +
            "\nText AB 0 0\n"),
     [](const Outcome &o) {
         ExpectPicture(o, 60, 40);
         std::string expected;
         for (int i = 0; i < 15; ++i)
             expected += "\x82\x6C";
         EXPECT_EQ(o.font, expected + "\x82");
         bool glyph = false;
         for (int y = 0; y < o.height; ++y) {
             for (int x = 0; x < o.width; ++x)
                 glyph = glyph || o.At(x, y) == Red;
         }
         EXPECT_TRUE(glyph) << "the text was not drawn in the fallback face";
     }},
    {"TextOf1014HalfWidthCharacters",
     Script("Size 400 40\nBGCOLOR 0 0 255\nText " + std::string(1014, 'W') + " 0 0\n"),
     [](const Outcome &o) {
         ExpectPicture(o, 400, 40);
         ExpectTextCell(o, 0, 0, 1014 * HalfWidth - 1, CellHeight - 1);
         bool glyphAtTheEnd = false;
         for (int y = 0; y < CellHeight; ++y)
             glyphAtTheEnd = glyphAtTheEnd || o.At(395, y) == Red || o.At(398, y) == Red;
         EXPECT_TRUE(glyphAtTheEnd);
     }},
    {"TextOf507FullWidthCharacters",
     Script("Size 400 40\nBGCOLOR 0 0 255\nText " +
            [] {
                std::string text;
                for (int i = 0; i < 507; ++i)
                    text += "\x88\xF3"; // 印
                return text;
            }() +
            " 0 0\n"),
     [](const Outcome &o) {
         ExpectPicture(o, 400, 40);
         ExpectTextCell(o, 0, 0, 507 * 2 * HalfWidth - 1, CellHeight - 1);
     }},
    // Only 99 tokens a line count; the rectangle takes its four and the face name its two.
    {"LinesOf120Tokens",
     Script(Surface +
            [] {
                std::string rect = "Rect 5 5 20 20", font = "FONTNAME A B";
                for (int i = 5; i < 120; ++i) {
                    rect += " " + std::to_string(i);
                    font += " " + std::to_string(i);
                }
                return rect + "\n" + font + "\n";
            }()),
     [](const Outcome &o) {
         ExpectPicture(o, 40, 30);
         EXPECT_EQ(o.font, "A B");
         ExpectPixels(o, [](int x, int y) {
             if (!In(x, y, 5, 5, 19, 19))
                 return White;
             return In(x, y, 6, 6, 18, 18) ? Blue : Red;
         });
     }},

    // Size: a million lines, a hundred megabytes.
    {"AQuarterMillionLines", Generated([](std::ostream &out) {
         out << Surface;
         for (int i = 0; i < ManyLines; ++i)
             out << ManyLineScript(i);
     }),
     [](const Outcome &o) {
         ExpectPicture(o, 40, 30);
         // Row r was last drawn by the last group g with g mod 30 = r, in red g mod 256.
         std::vector<Rgb> rows(30, White);
         const int groups = ManyLines / 4;
         for (int g = 0; g < groups; ++g)
             rows[static_cast<size_t>(g % 30)] = 0xFF000000 | static_cast<Rgb>(g % 256) << 16;
         ExpectPixels(o, [&rows](int, int y) { return rows[static_cast<size_t>(y)]; });
     }},
    // 100 MiB of 1023-byte lines that are all stored and all run; the last line sets the
    // resolution, so the result shows the whole file was read.
    // Beyond the most a script may have: refused whole, as a file that can't be read.
    {"AMillionLines", Generated([](std::ostream &out) {
         out << Surface;
         for (int i = 0; i < MillionLines; ++i)
             out << ManyLineScript(i);
     }),
     ExpectNotRead},
    {"AHundredMegabyteFile", Generated([](std::ostream &out) {
         out << Surface;
         const std::string line = std::string(1021, 'x') + "\n";
         for (size_t written = 0; written < (size_t{100} << 20); written += line.size())
             out << line;
     }),
     ExpectNotRead},

    // Bytes that are no text.
    {"LinesOf1023BytesOf0xFF", Generated([](std::ostream &out) {
         out << "Size 60 40\nLINEWIDTH 1\nBGCOLOR 0 0 255\n";
         for (int i = 0; i < 2000; ++i)
             out << std::string(1022, '\xFF') << "\n";
         out << std::string(1023, '\xFF') << "\n"; // a piece and an empty line
         out << "Text " << std::string(1014, '\xFF') << " 0 0\n";
         out << "FONTNAME " << std::string(1014, '\xFF') << "\n";
         out << "Line 0 35 60 35\n";
     }),
     [](const Outcome &o) {
         ExpectPicture(o, 60, 40);
         EXPECT_EQ(o.font, std::string(31, '\xFF'));
         ExpectPixels(o, [&o](int x, int y) {
             return y == 35 ? Red : y >= CellHeight ? White : o.At(x, y);
         });
     }},
    // Undecodable bytes draw as whatever the faces make of them, within the text's cell (rows 0 to
    // 28 here). A lead byte takes the byte after it, a blank included, so "\x81 59" is one token.
    {"InvalidCp932",
     Script("Size 60 40\nLINEWIDTH 1\nBGCOLOR 0 0 255\nText \x81 0 0\n"
            "TextC \x81\x7F\xFD\xA0\x80 0 0 60 29\nText \xE0 0 0\nDate \x81\x81 0\n"
            "Text \x81\xFC 0 0\nLine 0 32 \x81 59 32\nFONTNAME \x81\nLine 0 35 60 35\n"),
     [](const Outcome &o) {
         ExpectPicture(o, 60, 40);
         EXPECT_EQ(o.font, "\x81");
         ExpectPixels(o, [&o](int x, int y) {
             return y == 35 ? Red : y >= CellHeight ? White : o.At(x, y);
         });
     }},
    // A NUL ends what a line holds; 0x1A ends the file.
    {"NulAndControlZ",
     Script("\0\0\n\0Size 1 1\nSize 40 30\0 junk\nLINEWIDTH 1\0 9\nBGCOLOR 0 0 255\0\n"
            "Rect 0 0 10 10\0 20 20\nLine\0 0 5 39 5\n\x1A"
            "Rect 0 0 40 30\nSize 5 5\n"s),
     [](const Outcome &o) {
         ExpectPicture(o, 40, 30);
         ExpectPixels(o, [](int x, int y) {
             if (!In(x, y, 0, 0, 9, 9))
                 return White;
             return In(x, y, 1, 1, 8, 8) ? Blue : Red;
         });
     }},
    {"OnlyNulAndControlZ", Script("\0\0\0\n\0\x1A\0Size 10 10\n"s),
     [](const Outcome &o) {
         EXPECT_EQ(o.returned, 14173);
         EXPECT_FALSE(o.hasPicture);
     }},
    // Commands and numbers with NULs strewn among them, and 0x1A before a last line that would
    // change the result: whatever they draw, the render ends cleanly and stops at the 0x1A.
    {"NulAndControlZEverywhere", Generated([](std::ostream &out) {
         std::mt19937 random(20000206);
         const std::string words[] = {"Size 50 50", "Line",   "Rect",        "ROUNDRECT", "Circle",
                                      "Text",       "TextC",  "Date",        "FONTSIZE",  "BGCOLOR",
                                      "TextArc",    "TextVC", "-2147483648", "\0"s,       "\x81",
                                      "\n",         "\r"};
         for (int i = 0; i < 20000; ++i) {
             out << words[random() % std::size(words)];
             out << (random() % 8 == 0 ? "\0"s : " "s);
             out << static_cast<int>(random() % 200) - 50;
             out << (random() % 3 == 0 ? "\n" : " ");
         }
         out << "\n\x1AReso 600\n";
     }),
     [](const Outcome &o) {
         EXPECT_FALSE(o.threw) << o.message;
         EXPECT_EQ(o.returned, 14173);
     }},

    // Names that are no script file: nothing is read, and the image stays as it was made.
    {"AFolderGivenAsTheScript", [](const fs::path &folder) { return folder; }, ExpectNotRead},
    {"AMissingFile", [](const fs::path &folder) { return folder / "missing.pxg"; }, ExpectNotRead},
    {"APathThroughAFile",
     [](const fs::path &folder) {
         WriteFile(folder / "file.pxg", "Size 10 10\n");
         return folder / "file.pxg" / "script.pxg";
     },
     ExpectNotRead},
    // A pipe nobody writes to reads as an empty script, at once: it must not wait for a writer.
    {"AFifoWithoutAWriter",
     [](const fs::path &folder) {
         EXPECT_EQ(mkfifo((folder / "fifo.pxg").c_str(), 0600), 0) << std::strerror(errno);
         return folder / "fifo.pxg";
     },
     [](const Outcome &o) {
         EXPECT_FALSE(o.threw) << o.message;
         EXPECT_EQ(o.returned, 14173);
         EXPECT_FALSE(o.hasPicture);
     }},
    {"AFileWithoutReadPermission",
     [](const fs::path &folder) {
         WriteFile(folder / "locked.pxg", "Size 10 10\n");
         chmod((folder / "locked.pxg").c_str(), 0);
         return folder / "locked.pxg";
     },
     ExpectNotRead},
};

// Each case with a fresh folder for its files.
class HostileScriptTest : public ::testing::TestWithParam<HostileCase> {
protected:
    // Renders the script in a child process under the memory bound; false, with a failure
    // reported, when the child crashed, hung or said something unexpected.
    bool Render(const fs::path &script, Outcome &outcome);

    bounded::Folder folder_;
    bool asNobody_ = false;
};

bool HostileScriptTest::Render(const fs::path &script, Outcome &outcome) {
    const fs::path pixels = folder_.Path() / "pixels.raw";
    bounded::Child child;
    child.arguments = {HOSTILE_RENDER, script.string(), pixels.string(),
                       std::to_string(bounded::MemoryBoundMiB)};
    child.output = folder_.Path() / "stdout.txt";
    child.errors = folder_.Path() / "stderr.txt";
    child.environment = {"QT_QPA_PLATFORM=offscreen"};
    child.limitsItsOwnData = true;
    child.asNobody = asNobody_;
    const bounded::Ended ended = bounded::Run(child);
    if (ended.ExitCode() != 0) {
        const std::string stderrText = ReadFile(child.errors);
        ADD_FAILURE() << "the renderer " << ended.Describe() << "\n"
                      << stderrText.substr(stderrText.size() > 4000 ? stderrText.size() - 4000 : 0);
        return false;
    }
    EXPECT_LT(ended.peakMiB, bounded::MemoryBoundMiB) << "beyond the memory bound";

    const std::string report = ReadFile(child.output);
    std::istringstream lines(report);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "returned") {
            words >> outcome.returned;
        } else if (key == "exception") {
            outcome.threw = true;
            outcome.message = line.substr(10);
        } else if (key == "control") {
            words >> outcome.controlWidth >> outcome.controlHeight;
        } else if (key == "picture") {
            std::string first;
            words >> first;
            outcome.hasPicture = first != "none";
            if (outcome.hasPicture) {
                outcome.pictureWidth = std::stoi(first);
                words >> outcome.pictureHeight;
            }
        } else if (key == "font") {
            std::string hex;
            words >> hex;
            for (size_t i = 0; i + 1 < hex.size(); i += 2)
                outcome.font += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
        }
    }
    const std::string raw = ReadFile(pixels);
    if (raw.size() >= 8) {
        int32_t size[2];
        std::memcpy(size, raw.data(), sizeof size);
        const size_t count = static_cast<size_t>(size[0]) * static_cast<size_t>(size[1]);
        if (raw.size() != 8 + count * 4) {
            ADD_FAILURE() << "the pixel file is cut short";
            return false;
        }
        outcome.width = size[0];
        outcome.height = size[1];
        outcome.pixels.resize(count);
        std::memcpy(outcome.pixels.data(), raw.data() + 8, count * 4);
    }
    return true;
}

TEST_P(HostileScriptTest, EndsWithinItsBoundsWithTheDefinedResult) {
    const HostileCase &c = GetParam();
    // Root reads a file whatever its permissions: that case runs as nobody.
    asNobody_ = std::string(c.name) == "AFileWithoutReadPermission";
    const fs::path script = c.make(folder_.Path());
    Outcome outcome;
    if (Render(script, outcome))
        c.check(outcome);
}

INSTANTIATE_TEST_SUITE_P(Scripts, HostileScriptTest, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<HostileCase> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
