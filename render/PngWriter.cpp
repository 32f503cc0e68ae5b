#include "korvena/render/PngWriter.h"

#include "korvena/platform/MallocAllocator.h"

#include "korvena/render/PremultipliedPixel.h"

#include <zlib.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace korvena {

namespace {

using uchar = unsigned char;

// zlib's run-length strategy: a seal picture is long runs of one palette index, and runs are all
// it looks for, which makes it the fastest setting and, on these pictures, about as small as
// zlib's slow levels. Measured on the palette rows of the benchmark pictures (2-colour 400 x 400
// stamp, 10-colour 2000 x 2000 of shapes, 2-colour 1000 x 1000 of text), in bytes and
// milliseconds: run-length 2.3 K / 0.05, 191 K / 12, 65 K / 1.2; level 1 2.4 K / 0.08, 401 K / 17,
// 70 K / 2.3; level 6 1.7 K / 0.2, 228 K / 56, 66 K / 11; level 8, the level chosen before for its
// size, 1.6 K / 1.3, 189 K / 243, 65 K / 40.
constexpr int CompressionStrategy = Z_RLE;

// IDAT chunks hold at most this many bytes of the zlib stream each.
constexpr size_t IdatBytes = size_t{1} << 16;

constexpr int MaxColors = 256;

// The colours of a picture in the order first met, at most MaxColors, each with its index.
class Palette {
public:
    Palette() {
        index_.fill(-1);
        colours_.reserve(MaxColors);
    }

    // The colour's index, or -1 when it isn't in the palette.
    int Find(Argb colour) const {
        for (uint32_t slot = Hash(colour);; slot = (slot + 1) & (Slots - 1)) {
            if (index_[slot] < 0)
                return -1;
            if (keys_[slot] == colour)
                return index_[slot];
        }
    }

    // Adds a colour not in the palette yet; false when it is full.
    bool Add(Argb colour) {
        if (colours_.size() == MaxColors)
            return false;
        uint32_t slot = Hash(colour);
        while (index_[slot] >= 0)
            slot = (slot + 1) & (Slots - 1);
        keys_[slot] = colour;
        index_[slot] = static_cast<int16_t>(colours_.size());
        colours_.push_back(colour);
        return true;
    }

    const std::vector<Argb> &Colours() const { return colours_; }

private:
    // Four slots a colour keeps probes short.
    static constexpr uint32_t Slots = 4 * MaxColors;
    static uint32_t Hash(Argb colour) { return (colour * 0x9E3779B1u) >> 22; }

    std::array<Argb, Slots> keys_{};
    std::array<int16_t, Slots> index_{};
    std::vector<Argb> colours_;
};

// The straight ARGB colour a stored pixel stands for.
Argb ColourOf(Argb pixel, PictureFormat format) {
    return format == PictureFormat::Opaque ? pixel | 0xFF000000u : Unpremultiplied(pixel);
}

// The end of the run of `pixel` that starts at `x`: eight pixels at a time while they all
// match, then one at a time.
size_t RunEnd(const Argb *row, size_t x, size_t width, Argb pixel) {
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi32(static_cast<int>(pixel));
    while (x + 8 <= width) {
        const auto *at = reinterpret_cast<const __m128i *>(row + x);
        const __m128i same = _mm_and_si128(_mm_cmpeq_epi32(_mm_loadu_si128(at), wanted),
                                           _mm_cmpeq_epi32(_mm_loadu_si128(at + 1), wanted));
        if (_mm_movemask_epi8(same) != 0xFFFF)
            break;
        x += 8;
    }
#endif
    while (x < width && row[x] == pixel)
        ++x;
    return x;
}

// The palette index of every pixel, a byte each, row after row, and the palette of the colours in
// the order first met; false beyond MaxColors. A drawing is mostly long runs of one stored pixel,
// which cost a comparison a pixel and a fill; only where the stored pixel changes is its colour
// made (unpremultiplied) and looked up, so two stored pixels of one colour share its index.
bool IndexPixels(const PictureView &picture, Palette &palette, MallocVector<uchar> &indices) {
    const auto width = static_cast<size_t>(picture.width);
    const auto height = static_cast<size_t>(picture.height);
    indices.resize(width * height);
    uchar *out = indices.data();
    for (size_t y = 0; y < height; ++y, out += width) {
        const Argb *row = picture.Row(static_cast<int64_t>(y));
        Argb last = ~row[0];
        int index = 0;
        for (size_t x = 0; x < width;) {
            if (row[x] != last) {
                last = row[x];
                const Argb colour = ColourOf(last, picture.format);
                index = palette.Find(colour);
                if (index < 0) {
                    index = static_cast<int>(palette.Colours().size());
                    if (!palette.Add(colour))
                        return false;
                }
            }
            const size_t end = RunEnd(row, x + 1, width, last);
            std::memset(out + x, index, end - x);
            x = end;
        }
    }
    return true;
}

// One row of indices 0 and 1 as bits, eight pixels a byte from the high bit, the spare bits of
// the last byte zero. Eight index bytes read as one little-endian word gather into one byte by a
// multiplication: byte i (0 or 1) lands on bit 7 - i of the top byte, no two partial products
// meeting.
void PackBits(const uchar *indices, size_t width, uchar *out) {
    size_t x = 0;
    for (; x + 8 <= width; x += 8) {
        uint64_t word;
        std::memcpy(&word, indices + x, 8);
        if constexpr (std::endian::native == std::endian::big)
            word = __builtin_bswap64(word);
        *out++ = static_cast<uchar>((word * 0x8040201008040201ull) >> 56);
    }
    if (x < width) {
        uchar last = 0;
        for (int bit = 0; x < width; ++x, ++bit)
            last |= static_cast<uchar>(indices[x] << (7 - bit));
        *out = last;
    }
}

// Where a row of byte indices repeats the one above with a few changes (the sides of shapes
// drawn across many rows), PNG's Up filter (each byte less the byte above) turns it into longer
// runs. The row is filtered that way when that leaves fewer places where one byte differs from
// the next, which is what the run-length coder pays for; otherwise it stays unfiltered. Writes
// the filter byte and the row to `out`.
void FilterRow(const uchar *row, const uchar *above, size_t size, uchar *out) {
    size_t plainBreaks = 0, upBreaks = 0;
    if (above != nullptr) {
        for (size_t i = 1; i < size; ++i) {
            plainBreaks += row[i] != row[i - 1];
            upBreaks += static_cast<uchar>(row[i] - above[i]) !=
                        static_cast<uchar>(row[i - 1] - above[i - 1]);
        }
    }
    if (above == nullptr || upBreaks >= plainBreaks) {
        out[0] = 0;
        std::memcpy(out + 1, row, size);
        return;
    }
    out[0] = 2;
    for (size_t i = 0; i < size; ++i)
        out[i + 1] = static_cast<uchar>(row[i] - above[i]);
}

void PutU32(uchar *at, uint32_t value) {
    at[0] = static_cast<uchar>(value >> 24);
    at[1] = static_cast<uchar>(value >> 16);
    at[2] = static_cast<uchar>(value >> 8);
    at[3] = static_cast<uchar>(value);
}

// Length, type, data and CRC of one chunk.
bool WriteChunk(ByteSink &out, const char (&type)[5], const uchar *data, size_t size) {
    uchar head[8];
    PutU32(head, static_cast<uint32_t>(size));
    std::memcpy(head + 4, type, 4);
    uLong crc = crc32(0, head + 4, 4);
    if (size > 0)
        crc = crc32(crc, data, static_cast<uInt>(size));
    uchar tail[4];
    PutU32(tail, static_cast<uint32_t>(crc));
    return out.Write(head, 8) && (size == 0 || out.Write(data, size)) && out.Write(tail, 4);
}

// The image data: rows fed in as they are made, the zlib stream written out in IDAT chunks.
class ImageData {
public:
    explicit ImageData(ByteSink &out) : out_(out), buffer_(IdatBytes) {
        const int made =
            deflateInit2(&stream_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15, 8, CompressionStrategy);
        if (made == Z_MEM_ERROR)
            throw std::bad_alloc();
        ok_ = made == Z_OK;
        stream_.next_out = buffer_.data();
        stream_.avail_out = static_cast<uInt>(buffer_.size());
    }
    ~ImageData() { deflateEnd(&stream_); }
    ImageData(const ImageData &) = delete;
    ImageData &operator=(const ImageData &) = delete;

    bool Add(const uchar *bytes, size_t size) {
        // zlib counts what it is given in uInt.
        constexpr size_t Most = size_t{1} << 30;
        for (; size > Most; bytes += Most, size -= Most) {
            if (!Deflate(bytes, Most, Z_NO_FLUSH))
                return false;
        }
        return Deflate(bytes, size, Z_NO_FLUSH);
    }
    bool Finish() { return Deflate(nullptr, 0, Z_FINISH) && Flush(); }

private:
    bool Deflate(const uchar *bytes, size_t size, int flush) {
        stream_.next_in = const_cast<uchar *>(bytes);
        stream_.avail_in = static_cast<uInt>(size);
        while (ok_) {
            const int result = deflate(&stream_, flush);
            if (result == Z_STREAM_ERROR)
                ok_ = false;
            if (stream_.avail_out == 0)
                ok_ = ok_ && Flush();
            if (flush == Z_FINISH ? result == Z_STREAM_END : stream_.avail_in == 0)
                break;
        }
        return ok_;
    }

    bool Flush() {
        const size_t size = buffer_.size() - stream_.avail_out;
        if (size > 0 && !WriteChunk(out_, "IDAT", buffer_.data(), size))
            ok_ = false;
        stream_.next_out = buffer_.data();
        stream_.avail_out = static_cast<uInt>(buffer_.size());
        return ok_;
    }

    ByteSink &out_;
    std::vector<uchar> buffer_;
    z_stream stream_{};
    bool ok_ = false;
};

// Rows of at least this many bytes go to zlib together, fewer calls for narrow pictures.
constexpr size_t BatchBytes = size_t{1} << 15;

} // namespace

bool WritePng(const PictureView &picture, int pixelsPerMetre, ByteSink &out) {
    // PNG's sides are at most 2^31 - 1.
    constexpr int64_t MaxSide = INT32_MAX;
    if (picture.Null() || picture.width > MaxSide || picture.height > MaxSide)
        return false;
    const auto width = static_cast<size_t>(picture.width);
    const auto height = static_cast<size_t>(picture.height);
    const PictureFormat format = picture.format;
    Palette palette;
    MallocVector<uchar> indices;
    const bool indexed = IndexPixels(picture, palette, indices);
    if (!indexed)
        indices = {};
    // Unpremultiplying keeps alpha.
    bool opaque = true;
    if (!indexed && format != PictureFormat::Opaque) {
        for (size_t y = 0; y < height && opaque; ++y) {
            const Argb *row = picture.Row(static_cast<int64_t>(y));
            for (size_t x = 0; x < width && opaque; ++x)
                opaque = AlphaOf(row[x]) == 255;
        }
    }
    const int bits = indexed && palette.Colours().size() <= 2 ? 1 : 8;
    // Palette, RGB or RGBA.
    const uchar colourType = indexed ? 3 : opaque ? 2 : 6;
    const size_t samples = indexed ? 1 : opaque ? 3 : 4;
    const size_t rowBytes = bits == 1 ? (width + 7) / 8 : width * samples;

    static const uchar Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!out.Write(Signature, 8))
        return false;
    uchar header[13];
    PutU32(header, static_cast<uint32_t>(width));
    PutU32(header + 4, static_cast<uint32_t>(height));
    header[8] = static_cast<uchar>(bits);
    header[9] = colourType;
    header[10] = header[11] = header[12] = 0; // deflate, adaptive filtering, no interlace
    if (!WriteChunk(out, "IHDR", header, sizeof header))
        return false;
    if (indexed) {
        const std::vector<Argb> &colours = palette.Colours();
        uchar entries[3 * MaxColors], alphas[MaxColors];
        size_t transparent = 0;
        for (size_t i = 0; i < colours.size(); ++i) {
            entries[3 * i] = static_cast<uchar>(colours[i] >> 16);
            entries[3 * i + 1] = static_cast<uchar>(colours[i] >> 8);
            entries[3 * i + 2] = static_cast<uchar>(colours[i]);
            alphas[i] = static_cast<uchar>(AlphaOf(colours[i]));
            if (alphas[i] != 255)
                transparent = i + 1;
        }
        if (!WriteChunk(out, "PLTE", entries, 3 * colours.size()))
            return false;
        if (transparent > 0 && !WriteChunk(out, "tRNS", alphas, transparent))
            return false;
    }
    if (pixelsPerMetre > 0) {
        uchar density[9];
        PutU32(density, static_cast<uint32_t>(pixelsPerMetre));
        PutU32(density + 4, static_cast<uint32_t>(pixelsPerMetre));
        density[8] = 1; // per metre
        if (!WriteChunk(out, "pHYs", density, sizeof density))
            return false;
    }

    ImageData data(out);
    // Each row is its filter byte and its bytes; several rows go to zlib at once. Byte indices
    // may be filtered (see FilterRow); bits and truecolour go as they are.
    const size_t stride = rowBytes + 1;
    const size_t batchRows = std::max<size_t>(1, BatchBytes / stride);
    MallocVector<uchar> rows(stride * std::min(batchRows, height));
    size_t filled = 0;
    for (size_t y = 0; y < height; ++y) {
        uchar *row = rows.data() + filled * stride;
        row[0] = 0;
        if (indexed && bits == 8) {
            const uchar *rowIndices = indices.data() + y * width;
            FilterRow(rowIndices, y > 0 ? rowIndices - width : nullptr, rowBytes, row);
        } else if (indexed) {
            PackBits(indices.data() + y * width, width, row + 1);
        } else {
            const Argb *pixels = picture.Row(static_cast<int64_t>(y));
            uchar *at = row + 1;
            for (size_t x = 0; x < width; ++x) {
                const Argb colour = ColourOf(pixels[x], format);
                *at++ = static_cast<uchar>(colour >> 16);
                *at++ = static_cast<uchar>(colour >> 8);
                *at++ = static_cast<uchar>(colour);
                if (!opaque)
                    *at++ = static_cast<uchar>(AlphaOf(colour));
            }
        }
        if (++filled == batchRows || y == height - 1) {
            if (!data.Add(rows.data(), filled * stride))
                return false;
            filled = 0;
        }
    }
    return data.Finish() && WriteChunk(out, "IEND", nullptr, 0);
}

} // namespace korvena
