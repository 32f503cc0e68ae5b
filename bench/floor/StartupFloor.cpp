// The start-up floor: the least a program that renders a stamp must do, with none of
// Korvena's code and no toolkit. It asks fontconfig for the face, has FreeType render five kanji
// as monochrome masks onto a 400 x 400 picture, and writes that as a one-bit palette PNG with
// zlib. korvena-render's time on a stamp is measured against this one's (bench/compare-peers).
//   korvena_startup_floor OUT.png

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int Side = 400;

std::string FaceFile(const char *family) {
    FcPattern *pattern = FcNameParse(reinterpret_cast<const FcChar8 *>(family));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern *match = FcFontMatch(nullptr, pattern, &result);
    std::string file;
    FcChar8 *path = nullptr;
    if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
        file = reinterpret_cast<const char *>(path);
    if (match != nullptr)
        FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return file;
}

void Chunk(std::FILE *out, const char *type, const std::vector<uint8_t> &data) {
    const auto put32 = [out](uint32_t v) {
        const uint8_t b[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
        std::fwrite(b, 1, 4, out);
    };
    put32(static_cast<uint32_t>(data.size()));
    std::fwrite(type, 1, 4, out);
    std::fwrite(data.data(), 1, data.size(), out);
    uLong crc = crc32(0, reinterpret_cast<const Bytef *>(type), 4);
    if (!data.empty()) // zlib answers 0 for no buffer at all
        crc = crc32(crc, data.data(), static_cast<uInt>(data.size()));
    put32(static_cast<uint32_t>(crc));
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: korvena_startup_floor OUT.png\n");
        return 2;
    }
    const std::string file = FaceFile("IPAGothic");
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (file.empty() || FT_Init_FreeType(&library) != 0 ||
        FT_New_Face(library, file.c_str(), 0, &face) != 0 || FT_Set_Pixel_Sizes(face, 0, 27) != 0) {
        std::fprintf(stderr, "korvena_startup_floor: no IPAGothic\n");
        return 1;
    }
    // One byte a pixel while drawing: 0 paper, 1 ink.
    std::vector<uint8_t> pixels(Side * Side, 0);
    const std::array<char32_t, 5> kanji{U'経', U'理', U'部', U'山', U'田'};
    int penX = 130;
    const int baseline = 200;
    for (const char32_t character : kanji) {
        if (FT_Load_Char(face, character, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0)
            continue;
        const FT_Bitmap &mask = face->glyph->bitmap;
        for (unsigned y = 0; y < mask.rows; ++y) {
            for (unsigned x = 0; x < mask.width; ++x) {
                if ((mask.buffer[y * mask.pitch + x / 8] >> (7 - x % 8) & 1) == 0)
                    continue;
                const int px = penX + face->glyph->bitmap_left + static_cast<int>(x);
                const int py = baseline - face->glyph->bitmap_top + static_cast<int>(y);
                if (px >= 0 && px < Side && py >= 0 && py < Side)
                    pixels[py * Side + px] = 1;
            }
        }
        penX += static_cast<int>(face->glyph->advance.x >> 6);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    // One bit a pixel, rows with filter byte 0.
    const int rowBytes = (Side + 7) / 8;
    std::vector<uint8_t> raw((rowBytes + 1) * Side, 0);
    for (int y = 0; y < Side; ++y) {
        for (int x = 0; x < Side; ++x) {
            if (pixels[y * Side + x] != 0)
                raw[y * (rowBytes + 1) + 1 + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) !=
        Z_OK)
        return 1;
    packed.resize(packedSize);

    std::FILE *out = std::fopen(argv[1], "wb");
    if (out == nullptr)
        return 1;
    std::fwrite("\x89PNG\r\n\x1a\n", 1, 8, out);
    Chunk(out, "IHDR", {0, 0, Side >> 8, Side & 0xFF, 0, 0, Side >> 8, Side & 0xFF, 1, 3, 0, 0, 0});
    Chunk(out, "PLTE", {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00});
    Chunk(out, "IDAT", packed);
    Chunk(out, "IEND", {});
    return std::fclose(out) == 0 ? 0 : 1;
}
