// korvena_floor: what drawing one of the benchmark pictures costs with nothing but QPainter. It
// reads a pre-parsed list (bench/workloads/*.kfl, written by generate.py: every command already
// resolved to pixels, colours and UTF-16 text), makes the QPainter calls that our drawing rules
// come down to on a white Format_RGB32 QImage without antialiasing, and writes the PNG with
// QImage::save. No script, no tokens, no codec: the peer comparison measures korvena-render
// against this.
//
//   korvena_floor [--no-write] [-o OUT] LIST...
//
// With one LIST, OUT is the PNG to write; with several, OUT is a folder that receives
// <name>.png for each. --no-write draws and stops there.
//
// The list: little-endian 32-bit words. A header "KFL1", width, height; then records, each an
// opcode and its words:
//   1 pen        0xAARRGGBB, width (0 draws as 1)
//   2 brush      solid (0: clear), 0xAARRGGBB
//   3 font       0xAARRGGBB, em height in pixels, ascent, n, n UTF-16 units of the family
//   4 line       x1, y1, x2, y2
//   5 rect       x1, y1, x2, y2 (x1 <= x2, y1 <= y2)
//   6 roundrect  x1, y1, x2, y2, corner ellipse size
//   7 ellipse    x1, y1, x2, y2
//   8 text       x, y (top-left of the cell), cell width, cell height, letter spacing, n,
//                n UTF-16 units
// UTF-16 runs are padded to whole words.

#include "korvena/platform/qt/GuiApplication.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

enum Op : uint32_t {
    OpPen = 1,
    OpBrush,
    OpFont,
    OpLine,
    OpRect,
    OpRoundRect,
    OpEllipse,
    OpText,
};

constexpr uint32_t Magic = 0x314C464B; // "KFL1"

struct List {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> words; // the records, after the header
};

bool readList(const char *path, List &list) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return false;
    const auto size = static_cast<size_t>(in.tellg());
    if (size < 12 || size % 4 != 0)
        return false;
    std::vector<uint32_t> words(size / 4);
    in.seekg(0);
    if (!in.read(reinterpret_cast<char *>(words.data()), static_cast<std::streamsize>(size)))
        return false;
    if (words[0] != Magic)
        return false;
    list.width = static_cast<int>(words[1]);
    list.height = static_cast<int>(words[2]);
    list.words.assign(words.begin() + 3, words.end());
    return list.width > 0 && list.height > 0;
}

// Copies n UTF-16 units into `text`, reusing its storage.
void takeText(const uint32_t *from, int n, QString &text) {
    text.resize(n);
    std::memcpy(static_cast<void *>(text.data()), from, static_cast<size_t>(n) * sizeof(char16_t));
}

// Words taken by a run of UTF-16 units; counts are unsigned, so a bad one only fails the bounds
// check.
ptrdiff_t padded(uint32_t units) {
    return (static_cast<ptrdiff_t>(units) + 1) / 2;
}

// Draws the list's records on `image`; false when a record is cut short or unknown.
bool draw(const List &list, QImage &image) {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);

    QPen shapePen(Qt::black);
    QPen textPen(Qt::black);
    // Aliased, Qt centres a wide stroke on the pixels only when its path runs through pixel
    // centres; an odd width must be moved there, an even one lies right on the pixel edges.
    bool oddWidePen = false;
    bool textPenSet = false; // which of the two the painter holds
    QColor brushColour(Qt::white);
    bool brushSolid = false; // QPainter starts without a brush
    QFont font;
    int ascent = 0;
    int spacing = 0;
    QString text;

    auto useShapePen = [&] {
        if (textPenSet) {
            painter.setPen(shapePen);
            textPenSet = false;
        }
    };

    const uint32_t *at = list.words.data();
    const uint32_t *const end = at + list.words.size();
    auto has = [&](ptrdiff_t n) { return end - at >= n; };
    auto num = [](uint32_t word) { return static_cast<int>(word); };

    while (at < end) {
        switch (*at) {
        case OpPen: {
            if (!has(3))
                return false;
            const int width = num(at[2]);
            shapePen = width <= 1 ? QPen(QColor::fromRgb(at[1]), 1, Qt::SolidLine, Qt::FlatCap,
                                         Qt::MiterJoin)
                                  : QPen(QColor::fromRgb(at[1]), width, Qt::SolidLine, Qt::RoundCap,
                                         Qt::RoundJoin);
            oddWidePen = width > 1 && width % 2 == 1;
            painter.setPen(shapePen);
            textPenSet = false;
            at += 3;
            break;
        }
        case OpBrush:
            if (!has(3))
                return false;
            brushSolid = at[1] != 0;
            brushColour = QColor::fromRgb(at[2]);
            painter.setBrush(brushSolid ? QBrush(brushColour) : QBrush(Qt::NoBrush));
            at += 3;
            break;
        case OpFont: {
            if (!has(5) || !has(5 + padded(at[4])))
                return false;
            textPen = QPen(QColor::fromRgb(at[1]));
            if (textPenSet)
                painter.setPen(textPen);
            QString family;
            takeText(at + 5, num(at[4]), family);
            font = QFont();
            font.setFamilies({family});
            font.setPixelSize(num(at[2]));
            font.setStyleStrategy(QFont::NoAntialias);
            font.setHintingPreference(QFont::PreferFullHinting);
            font.setKerning(false);
            font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
            painter.setFont(font);
            ascent = num(at[3]);
            at += 5 + padded(at[4]);
            break;
        }
        case OpLine: {
            if (!has(5))
                return false;
            useShapePen();
            // A flat-capped thin pen leaves out the end pixel; a wide round pen covers it.
            const QLine line(num(at[1]), num(at[2]), num(at[3]), num(at[4]));
            if (oddWidePen)
                painter.drawLine(QLineF(line).translated(0.5, 0.5));
            else
                painter.drawLine(line);
            at += 5;
            break;
        }
        case OpRect:
        case OpEllipse: {
            if (!has(5))
                return false;
            useShapePen();
            // The outline runs through the centres of x1..x2-1 and y1..y2-1.
            const QRect box(num(at[1]), num(at[2]), num(at[3]) - num(at[1]) - 1,
                            num(at[4]) - num(at[2]) - 1);
            if (oddWidePen) {
                const QRectF centred = QRectF(box).translated(0.5, 0.5);
                if (*at == OpRect)
                    painter.drawRect(centred);
                else
                    painter.drawEllipse(centred);
            } else if (*at == OpRect) {
                painter.drawRect(box);
            } else {
                painter.drawEllipse(box);
            }
            at += 5;
            break;
        }
        case OpRoundRect: {
            if (!has(6))
                return false;
            useShapePen();
            QRectF box(num(at[1]), num(at[2]), num(at[3]) - num(at[1]) - 1,
                       num(at[4]) - num(at[2]) - 1);
            if (oddWidePen)
                box.translate(0.5, 0.5);
            // A corner ellipse as wide as the box is the box's ellipse, one pixel narrower.
            const qreal radius = qMax(num(at[5]) - 1, 0) / 2.0;
            painter.drawRoundedRect(box, radius, radius);
            at += 6;
            break;
        }
        case OpText: {
            if (!has(7) || !has(7 + padded(at[6])))
                return false;
            const int x = num(at[1]), y = num(at[2]);
            if (brushSolid)
                painter.fillRect(x, y, num(at[3]), num(at[4]), brushColour);
            if (num(at[5]) != spacing) {
                spacing = num(at[5]);
                font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
                painter.setFont(font);
            }
            if (!textPenSet) {
                painter.setPen(textPen);
                textPenSet = true;
            }
            takeText(at + 7, num(at[6]), text);
            painter.drawText(x, y + ascent, text);
            at += 7 + padded(at[6]);
            break;
        }
        default:
            return false;
        }
    }
    return true;
}

std::string outputFor(const std::string &out, const char *list, bool several) {
    if (!several)
        return out;
    std::string name(list);
    const auto slash = name.find_last_of('/');
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    const auto dot = name.find_last_of('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return out + "/" + name + ".png";
}

int usage() {
    std::fputs("usage: korvena_floor [--no-write] [-o OUT] LIST...\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char **argv) {
    bool write = true;
    std::string out;
    std::vector<const char *> lists;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-write") == 0)
            write = false;
        else if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc)
            out = argv[++i];
        else if (argv[i][0] == '-')
            return usage();
        else
            lists.push_back(argv[i]);
    }
    if (lists.empty() || (write && out.empty()))
        return usage();

    // Qt started as korvena-render starts it, so that only the drawing and writing differ.
    if (!korvena::EnsureGuiApplication()) {
        std::fprintf(stderr, "korvena_floor: Qt could not start\n");
        return 1;
    }

    for (const char *path : lists) {
        List list;
        if (!readList(path, list)) {
            std::fprintf(stderr, "korvena_floor: %s is not a readable list\n", path);
            return 1;
        }
        QImage image(list.width, list.height, QImage::Format_RGB32);
        if (image.isNull()) {
            std::fprintf(stderr, "korvena_floor: %s: no memory for a %d x %d picture\n", path,
                         list.width, list.height);
            return 1;
        }
        image.fill(Qt::white);
        if (!draw(list, image)) {
            std::fprintf(stderr, "korvena_floor: %s has a cut or unknown record\n", path);
            return 1;
        }
        if (!write)
            continue;
        const std::string target = outputFor(out, path, lists.size() > 1);
        if (!image.save(QString::fromStdString(target), "PNG")) {
            std::fprintf(stderr, "korvena_floor: cannot write %s\n", target.c_str());
            return 1;
        }
    }
    return 0;
}
