#include "korvena/draw/GlyphFill.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace korvena {
namespace {

constexpr const char *Mincho = "/usr/share/fonts/opentype/ipafont-mincho/ipam.ttf";
constexpr const char *PMincho = "/usr/share/fonts/opentype/ipafont-mincho/ipamp.ttf";
constexpr const char *Gothic = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
constexpr const char *PGothic = "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf";

constexpr int64_t MaxEm = std::numeric_limits<int32_t>::max();

// A face of one of the IPA fonts, or why the test can't run.
class Face {
public:
    explicit Face(const char *file) {
        if (!std::filesystem::exists(file) || FT_Init_FreeType(&library_) != 0)
            return;
        if (FT_New_Face(library_, file, 0, &face_) != 0)
            face_ = nullptr;
    }
    ~Face() {
        if (face_ != nullptr)
            FT_Done_Face(face_);
        if (library_ != nullptr)
            FT_Done_FreeType(library_);
    }
    Face(const Face &) = delete;
    Face &operator=(const Face &) = delete;

    FT_Face get() const { return face_; }
    unsigned Glyph(char32_t c) const { return FT_Get_Char_Index(face_, c); }

private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

std::string Name(char32_t c) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
    return name;
}

#define REQUIRE_FACE(face, file)                                                                   \
    Face face(file);                                                                               \
    if ((face).get() == nullptr)                                                                   \
        GTEST_SKIP() << (file) << " is not installed";

struct Span {
    int64_t y, x0, x1;
    bool operator==(const Span &) const = default;
};

void PrintTo(const Span &s, std::ostream *os) {
    *os << "row " << s.y << " columns " << s.x0 << ".." << s.x1;
}

struct Fill {
    std::vector<Span> runs;
    int64_t pixels = 0;
    uint64_t hash = 1469598103934665603ull; // FNV-1a of every run's y, x0, x1 as 64-bit LE
    std::string fault;                      // why the runs break the contract, if they do
};

Fill FillOf(const GlyphOutline &outline, int64_t originX, int64_t originY, int64_t left,
            int64_t top, int64_t right, int64_t bottom) {
    Fill fill;
    const auto feed = [&](int64_t v) {
        for (int b = 0; b < 8; ++b) {
            fill.hash ^= static_cast<uint64_t>(v >> (8 * b)) & 0xff;
            fill.hash *= 1099511628211ull;
        }
    };
    FillOutline(outline, originX, originY, left, top, right, bottom,
                [&](int64_t y, int64_t x0, int64_t x1) {
                    if (y < top || y >= bottom || x0 < left || x1 >= right || x0 > x1)
                        fill.fault = "a run outside the clip or backwards";
                    if (!fill.runs.empty()) {
                        const Span &last = fill.runs.back();
                        if (y < last.y || (y == last.y && x0 <= last.x1 + 1))
                            fill.fault = "runs out of order, overlapping or touching";
                    }
                    fill.runs.push_back({y, x0, x1});
                    fill.pixels += x1 - x0 + 1;
                    feed(y), feed(x0), feed(x1);
                });
    return fill;
}

// Covered pixels of a fill as a w x h grid over [left, left + w) x [top, top + h).
std::vector<bool> Grid(const Fill &fill, int64_t left, int64_t top, int64_t w, int64_t h) {
    std::vector<bool> grid(static_cast<size_t>(w * h));
    for (const Span &r : fill.runs) {
        for (int64_t x = r.x0; x <= r.x1; ++x) {
            if (r.y >= top && r.y < top + h && x >= left && x < left + w)
                grid[static_cast<size_t>((r.y - top) * w + x - left)] = true;
        }
    }
    return grid;
}

// Pixels Qt 6.4.2 (Debian qt6-base 6.4.2+dfsg-10) painted, measured once with it: the glyph
// alone through QPainter::drawGlyphRun, QRawFont::fromFont of QFont(family) with pixel size em,
// NoAntialias | PreferNoShaping, PreferFullHinting and no kerning, pen at the origin, into a
// transparent w x h ARGB32 image (the clip here). Ems past 65535 through the route used before
// instead: QRawFont at unitsPerEm, pathForGlyph scaled by em / unitsPerEm, cut by VisibleOutline
// to the image and a pixel around it, QPainter::fillPath. Count and hash of the image's maximal
// runs, hashed as FillOf hashes them.
struct QtFact {
    const char *file;
    char32_t character;
    int64_t em;
    int64_t w, h, originX, originY;
    int64_t pixels;
    uint64_t hash;
};

TEST(GlyphFillTest, PaintsQtsPixels) {
    const QtFact facts[] = {
        // The seal's characters at FONTSIZE 60, as a golden picture holds them.
        {Mincho, U'北', 80, 200, 200, 61, 111, 1102, 0xeac454e5edf443b7ull},
        {Mincho, U'辰', 80, 200, 200, 61, 111, 1216, 0x4f25686e2fdf99b5ull},
        {Mincho, U'之', 80, 200, 200, 61, 111, 779, 0xa10a8b3b4c0b08fdull},
        {Mincho, U'印', 80, 200, 200, 61, 111, 1078, 0x2b3abdf8b415998full},
        // The smallest em filled, a descender, a bracket of a proportional face.
        {Gothic, U'g', 65, 100, 100, 30, 70, 505, 0x3e48bb666be8d176ull},
        {PGothic, U'「', 200, 440, 440, 50, 250, 2618, 0xbffcb44289969da2ull},
        // Where a conic's cubic control points rounding in their last bit changes a pixel.
        {Mincho, U'社', 65, 170, 170, 52, 117, 728, 0x1aacc62119433799ull},
        {PGothic, U'o', 67, 174, 174, 53, 120, 493, 0x9a7bd7fef4775422ull},
        // Cut by the image's sides: pen left of and above it, and glyphs larger than it.
        {Gothic, U'W', 120, 160, 120, -40, 30, 217, 0x609c42e4548a5603ull},
        {PMincho, U'永', 1234, 300, 200, -400, 900, 17929, 0x002785dc90a24cd8ull},
        {Mincho, U'鬱', 65535, 256, 256, -38751, 16384, 18864, 0x3c1caa46615bfbabull},
        // A curve long enough to be halved nine times.
        {Mincho, U'く', 65535, 512, 512, -47007, 576, 130147, 0xd390d88c0b4fdeaeull},
        // Past the quantised ems.
        {Mincho, U'北', 100000, 256, 256, -61493, 42706, 32362, 0xcfc60004d9847d79ull},
        {Gothic, U'永', 1000000, 200, 200, -540427, 1077, 20000, 0x166f9458db257803ull},
        {PMincho, U'の', MaxEm, 200, 200, -1592786843, 1393557603, 20178, 0x6fd50304bb8e0278ull},
    };
    for (const QtFact &f : facts) {
        SCOPED_TRACE(std::string(f.file) + " " + Name(f.character) + " em " + std::to_string(f.em));
        REQUIRE_FACE(face, f.file);
        const GlyphOutline outline = LoadGlyphOutline(face.get(), face.Glyph(f.character), f.em);
        ASSERT_FALSE(outline.Empty());
        EXPECT_EQ(outline.Em(), f.em);
        const Fill fill = FillOf(outline, f.originX, f.originY, 0, 0, f.w, f.h);
        EXPECT_EQ(fill.fault, "");
        EXPECT_EQ(fill.pixels, f.pixels);
        EXPECT_EQ(fill.hash, f.hash);
    }
}

// The same measure over many glyphs: each character of the text that the face has, alone on
// its own w x h image, the pen at the origin given or, where that is (0, 0), placed so that the
// first on-curve point from a third of the way round the outline lands mid-image. One hash
// over all, the glyph index fed before each glyph's runs. The text holds glyphs whose contours
// overlap (移然夙祭擬怨 in Mincho, 蘋龔 in Gothic), where nonzero and even-odd filling differ.
constexpr const char32_t *ManyGlyphs = U"北辰之印永鬱のあアgWA@0「」ー、。移然夙祭擬怨蘋龔";

struct QtSet {
    const char *file;
    int64_t em;
    int64_t w, h, originX, originY;
    int64_t pixels;
    uint64_t hash;
};

TEST(GlyphFillTest, PaintsQtsPixelsForManyGlyphs) {
    const QtSet sets[] = {
        {Mincho, 100, 240, 240, 50, 150, 40974, 0x0aa2aae2a0bb7e78ull},
        {PMincho, 100, 240, 240, 50, 150, 42701, 0xb1b690565d361bbaull},
        {Gothic, 100, 240, 240, 50, 150, 55691, 0x4dfaa1be1ac576b5ull},
        {PGothic, 100, 240, 240, 50, 150, 57489, 0x69a512d589a98549ull},
        // Pens left of and above the image: negative device coordinates.
        {Mincho, 137, 200, 120, -45, 60, 29473, 0xc50e24c338d84269ull},
        {Gothic, 3001, 160, 160, 0, 0, 307779, 0x389fddc72f191cffull},
        {Mincho, 123457, 160, 160, 0, 0, 353374, 0x56bd9a0dfccda3bbull},
        {PGothic, int64_t{1} << 30, 160, 160, 0, 0, 298518, 0xc3b2b05355b8528aull},
    };
    for (const QtSet &s : sets) {
        SCOPED_TRACE(std::string(s.file) + " em " + std::to_string(s.em));
        REQUIRE_FACE(face, s.file);
        uint64_t hash = 1469598103934665603ull;
        int64_t pixels = 0;
        for (const char32_t *c = ManyGlyphs; *c != 0; ++c) {
            const unsigned glyph = face.Glyph(*c);
            if (glyph == 0)
                continue;
            int64_t originX = s.originX, originY = s.originY;
            if (originX == 0 && originY == 0) {
                ASSERT_EQ(FT_Load_Glyph(face.get(), glyph, FT_LOAD_NO_SCALE), 0);
                const FT_Outline &o = face.get()->glyph->outline;
                int k = o.n_points / 3;
                while (k + 1 < o.n_points && !(o.tags[k] & 1))
                    ++k;
                const double scale =
                    static_cast<double>(s.em) / static_cast<double>(face.get()->units_per_EM);
                originX = s.w / 2 - std::llround(static_cast<double>(o.points[k].x) * scale);
                originY = s.h / 2 + std::llround(static_cast<double>(o.points[k].y) * scale);
            }
            const Fill fill =
                FillOf(LoadGlyphOutline(face.get(), glyph, s.em), originX, originY, 0, 0, s.w, s.h);
            EXPECT_EQ(fill.fault, "");
            for (int b = 0; b < 8; ++b) {
                hash ^= (uint64_t{glyph} >> (8 * b)) & 0xff;
                hash *= 1099511628211ull;
            }
            for (const Span &r : fill.runs) {
                for (const int64_t v : {r.y, r.x0, r.x1}) {
                    for (int b = 0; b < 8; ++b) {
                        hash ^= static_cast<uint64_t>(v >> (8 * b)) & 0xff;
                        hash *= 1099511628211ull;
                    }
                }
            }
            pixels += fill.pixels;
        }
        EXPECT_EQ(pixels, s.pixels);
        EXPECT_EQ(hash, s.hash);
    }
}

// With the pen where it was, any clip shows exactly the pixels the whole fill has there (Qt's
// flattening depends on where the glyph lies in device coordinates, not on the device's size).
TEST(GlyphFillTest, ClipShowsThePartOfTheWholeFill) {
    struct Case {
        const char *file;
        char32_t character;
        int64_t em;
        int64_t left, top, right, bottom; // the clip, in the whole's 2 em + 40 square
    };
    const Case cases[] = {
        {Mincho, U'鬱', 97, 60, 40, 121, 95},      {Mincho, U'の', 150, 100, 0, 131, 340},
        {Gothic, U'永', 230, 0, 280, 500, 281},    {PMincho, U'「', 300, 150, 230, 640, 250},
        {PGothic, U'＠', 111, 100, 100, 262, 262}, {Gothic, U'W', 400, 300, 300, 420, 700},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.file) + " em " + std::to_string(c.em));
        REQUIRE_FACE(face, c.file);
        const GlyphOutline outline = LoadGlyphOutline(face.get(), face.Glyph(c.character), c.em);
        const int64_t size = 2 * c.em + 40, originX = c.em / 2 + 20, originY = 3 * c.em / 2 + 20;
        const Fill whole = FillOf(outline, originX, originY, 0, 0, size, size);
        const Fill part = FillOf(outline, originX, originY, c.left, c.top, c.right, c.bottom);
        EXPECT_EQ(part.fault, "");
        const int64_t w = c.right - c.left, h = c.bottom - c.top;
        const std::vector<bool> expected = Grid(whole, c.left, c.top, w, h);
        EXPECT_NE(std::count(expected.begin(), expected.end(), true), 0);
        EXPECT_EQ(Grid(part, c.left, c.top, w, h), expected);
    }
}

// 田 of IPAGothic is made of axis-parallel edges only, so its pixels follow from its corners:
// each edge lies at the corner's 26.6 position (quantised as FreeType scales, or past the
// quantised ems, the design position scaled exactly and placed), a pixel counts when its centre
// lies right of the edge, (x + 32) >> 6 <= column, and an edge covers the rows whose centre lies
// in (top, bottom]. Windows over its corners at huge ems must show exactly that, however far the
// pen lies from them.
TEST(GlyphFillTest, HugeEmsFollowTheOutline) {
    REQUIRE_FACE(face, Gothic);
    const unsigned glyph = face.Glyph(U'田');
    ASSERT_EQ(FT_Load_Glyph(face.get(), glyph, FT_LOAD_NO_SCALE), 0);
    const FT_Outline &o = face.get()->glyph->outline;
    const std::vector<FT_Vector> corners(o.points, o.points + o.n_points);
    const std::vector<int> ends(o.contours, o.contours + o.n_contours);
    const int64_t unitsPerEm = face.get()->units_per_EM;
    ASSERT_EQ(unitsPerEm, 2048);

    // Halves away from zero, as FreeType's and Qt's roundings do.
    const auto roundDiv = [](int64_t n, int64_t d) {
        return n >= 0 ? (2 * n + d) / (2 * d) : -((-2 * n + d) / (2 * d));
    };
    for (const int64_t em :
         {int64_t{1000}, MaxQuantisedEm, MaxQuantisedEm + 1, int64_t{1} << 24, MaxEm}) {
        for (const int corner : {0, 6, 9, 17, 22}) {
            SCOPED_TRACE("em " + std::to_string(em) + " corner " + std::to_string(corner));
            // A 90 x 70 window whose middle is near the corner.
            const int64_t originX = 45 - corners[corner].x * em / unitsPerEm;
            const int64_t originY = 35 + corners[corner].y * em / unitsPerEm;
            const auto device = [&](const FT_Vector &p) {
                if (em <= MaxQuantisedEm)
                    return FT_Vector{roundDiv(p.x * em, 32) + 64 * originX,
                                     64 * originY - roundDiv(p.y * em, 32)};
                return FT_Vector{roundDiv(p.x * em + 2048 * originX, 32),
                                 roundDiv(2048 * originY - p.y * em, 32)};
            };
            std::vector<bool> expected(90 * 70);
            for (int64_t row = 0; row < 70; ++row) {
                for (int64_t column = 0; column < 90; ++column) {
                    int winding = 0;
                    int first = 0;
                    for (const int last : ends) {
                        for (int i = first; i <= last; ++i) {
                            const FT_Vector a = device(corners[i]);
                            const FT_Vector b = device(corners[i == last ? first : i + 1]);
                            if (a.x != b.x)
                                continue;
                            const int64_t top = std::min(a.y, b.y), bottom = std::max(a.y, b.y);
                            if (((top + 32) >> 6) <= row && row <= ((bottom - 32) >> 6) &&
                                ((a.x + 32) >> 6) <= column)
                                winding += a.y < b.y ? 1 : -1;
                        }
                        first = last + 1;
                    }
                    expected[static_cast<size_t>(row * 90 + column)] = winding != 0;
                }
            }
            const GlyphOutline outline = LoadGlyphOutline(face.get(), glyph, em);
            const Fill fill = FillOf(outline, originX, originY, 0, 0, 90, 70);
            EXPECT_EQ(fill.fault, "");
            EXPECT_EQ(Grid(fill, 0, 0, 90, 70), expected);
        }
    }
}

// Pen and clip far out in 64-bit space, where Qt's coordinates end: moving both there by whole
// steps of 2^20 pixels moves the pixels and changes nothing else, up to the ends of the range.
// (Nearer in, pixels are Qt's, worked out where the glyph lies, and may differ by a few.)
TEST(GlyphFillTest, FarOutPensMoveThePixelsOnly) {
    REQUIRE_FACE(face, Mincho);
    constexpr int64_t step = int64_t{1} << 20;
    constexpr int64_t last = std::numeric_limits<int64_t>::max() / step * step;
    const int64_t moves[][2] = {{int64_t{1} << 40, -(int64_t{1} << 40)},
                                {-(int64_t{1} << 34), step},
                                {-(int64_t{1} << 62), int64_t{1} << 62},
                                {last - (int64_t{1} << 34), -(last - (int64_t{1} << 34))}};
    // A spread of the face's glyphs: kana, Latin, kanji.
    for (unsigned glyph = 3; glyph < 12000; glyph += 41) {
        ASSERT_EQ(FT_Load_Glyph(face.get(), glyph, FT_LOAD_NO_SCALE), 0);
        if (face.get()->glyph->outline.n_points == 0)
            continue;
        // A 120 x 90 clip centred where the outline's first point lands, the pen within the
        // first step.
        const FT_Vector point = face.get()->glyph->outline.points[0];
        const int64_t unitsPerEm = face.get()->units_per_EM;
        for (const int64_t em : {int64_t{300}, MaxQuantisedEm, MaxEm}) {
            const int64_t originX = 1000, originY = 60000;
            const int64_t left = originX + point.x * em / unitsPerEm - 60;
            const int64_t top = originY - point.y * em / unitsPerEm - 45;
            const GlyphOutline outline = LoadGlyphOutline(face.get(), glyph, em);
            const Fill here = FillOf(outline, originX, originY, left, top, left + 120, top + 90);
            ASSERT_GT(here.pixels, 0);
            ASSERT_LT(here.pixels, 120 * 90);
            for (const auto &move : moves) {
                const int64_t dx = move[0], dy = move[1];
                SCOPED_TRACE("glyph " + std::to_string(glyph) + " em " + std::to_string(em) +
                             " moved by " + std::to_string(dx) + ", " + std::to_string(dy));
                const Fill there = FillOf(outline, originX + dx, originY + dy, left + dx, top + dy,
                                          left + dx + 120, top + dy + 90);
                EXPECT_EQ(there.fault, "");
                ASSERT_EQ(there.runs.size(), here.runs.size());
                for (size_t i = 0; i < here.runs.size(); ++i) {
                    const Span &r = here.runs[i];
                    EXPECT_EQ(there.runs[i], (Span{r.y + dy, r.x0 + dx, r.x1 + dx}));
                }
            }
        }
    }
}

// A clip spanning all of 64-bit space is the glyph's whole fill.
TEST(GlyphFillTest, BoundlessClipFillsTheWholeGlyph) {
    REQUIRE_FACE(face, PGothic);
    const GlyphOutline outline = LoadGlyphOutline(face.get(), face.Glyph(U'鬱'), 180);
    const Fill whole = FillOf(outline, 110, 290, 0, 0, 400, 400);
    constexpr int64_t lowest = std::numeric_limits<int64_t>::min();
    constexpr int64_t highest = std::numeric_limits<int64_t>::max();
    const Fill boundless = FillOf(outline, 110, 290, lowest, lowest, highest, highest);
    EXPECT_EQ(boundless.fault, "");
    EXPECT_GT(whole.pixels, 0);
    EXPECT_EQ(boundless.runs, whole.runs);
}

// No outline, or no em the engine would take: nothing to fill, whatever the clip.
TEST(GlyphFillTest, NothingToFill) {
    REQUIRE_FACE(face, Mincho);
    const unsigned ideograph = face.Glyph(U'北');
    struct Case {
        const char *what;
        unsigned glyph;
        int64_t em;
    };
    const Case cases[] = {
        {"space", face.Glyph(U' '), 100},
        {"ideographic space", face.Glyph(U'\u3000'), 100000},
        {"glyph past the face's", static_cast<unsigned>(face.get()->num_glyphs) + 5, 100},
        {"em 0", ideograph, 0},
        {"negative em", ideograph, -80},
        {"em 2^31", ideograph, MaxEm + 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const GlyphOutline outline = LoadGlyphOutline(face.get(), c.glyph, c.em);
        EXPECT_TRUE(outline.Empty());
        constexpr int64_t far = int64_t{1} << 60;
        EXPECT_EQ(FillOf(outline, 0, 0, -far, -far, far, far).runs.size(), 0u);
    }
    EXPECT_TRUE(LoadGlyphOutline(nullptr, ideograph, 100).Empty());

    // And a real glyph with an empty clip.
    const GlyphOutline outline = LoadGlyphOutline(face.get(), ideograph, 100);
    ASSERT_FALSE(outline.Empty());
    EXPECT_EQ(FillOf(outline, 20, 100, 50, 0, 50, 200).runs.size(), 0u);
    EXPECT_EQ(FillOf(outline, 20, 100, 0, 80, 200, 10).runs.size(), 0u);
}

// Others draw masks from the same face: its size and transform are left as they were.
TEST(GlyphFillTest, LeavesTheFaceAsItWas) {
    REQUIRE_FACE(face, Gothic);
    FT_Face f = face.get();
    ASSERT_EQ(FT_Set_Pixel_Sizes(f, 0, 24), 0);
    FT_Matrix slant{0x10000, 0x4000, 0, 0x10000};
    FT_Vector nudge{32, 0};
    FT_Set_Transform(f, &slant, &nudge);
    const unsigned glyph = face.Glyph(U'永');
    ASSERT_EQ(FT_Load_Glyph(f, glyph, FT_LOAD_DEFAULT), 0);
    const FT_Glyph_Metrics before = f->glyph->metrics;
    const FT_Size size = f->size;

    for (const int64_t em : {int64_t{24}, int64_t{300}, int64_t{100000}})
        EXPECT_FALSE(LoadGlyphOutline(f, glyph, em).Empty());

    EXPECT_EQ(f->size, size);
    EXPECT_EQ(f->size->metrics.y_ppem, 24);
    FT_Matrix matrix;
    FT_Vector delta;
    FT_Get_Transform(f, &matrix, &delta);
    EXPECT_EQ(matrix.xy, slant.xy);
    EXPECT_EQ(delta.x, nudge.x);
    ASSERT_EQ(FT_Load_Glyph(f, glyph, FT_LOAD_DEFAULT), 0);
    EXPECT_EQ(f->glyph->metrics.width, before.width);
    EXPECT_EQ(f->glyph->metrics.horiBearingX, before.horiBearingX);
}

} // namespace
} // namespace korvena
