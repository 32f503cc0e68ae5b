#!/usr/bin/env python3
"""Writes the benchmark workloads: each drawing as a graphic script (.pxg), as ImageMagick MVG
(.mvg), as SVG for rsvg-convert (.svg) and as the floor program's pre-parsed list (.kfl).

    bench/workloads/generate.py                  rewrite w1, w2, w3 beside this file
    bench/workloads/generate.py --out DIR        write them into DIR instead
    bench/workloads/generate.py --batch DIR N    N different W1 stamps in DIR (stamp-0001.pxg ...)
    bench/workloads/generate.py --check          fail when a file here differs from what it writes

Standard library only; the same files come out on every run (fixed seeds, no clock).

The four forms are the same picture, pixel rules included:
  - A box x1 y1 x2 y2 covers x1..x2-1 and y1..y2-1; its outline runs through those pixels' centres.
  - A pen of width w (0 draws as 1) is centred on that path and covers p - w/2 .. p + (w-1)/2 across
    an edge at p; wide pens have round caps and joins. A thin line leaves out its end pixel.
  - Text: (x, y) is the top-left of the cell; the baseline lies at y + ascent with
    ascent = round(1802 x em / 2048) for IPAGothic. Half-width characters advance (em + 1) // 2
    pixels, full-width ones twice that (14 and 28 at the 27-pixel em of 20 points).
Coordinates: ImageMagick puts pixel centres on integers, SVG on integers + 0.5; the list keeps the
script's integers and the floor program maps them for QPainter. Each form's advances are pinned to
the ones above with letter spacing, since IPAGothic's own advances come out as 13.5 / 27 in rsvg
and 14 / 27 in ImageMagick and Qt. bench/README.md lists what still differs between the pictures.
"""

import argparse
import filecmp
import math
import os
import random
import struct
import sys
import tempfile

FAMILY = "IPAGothic"  # stands in for the face "Size" selects
DATE_TEXT = "26.12.12"  # what "Date" draws on 12 December 2026 (korvena-render --date 2026-12-12)


def em_pixels(points):
    """The em height in pixels of a font size in points, at 96 pixels per inch."""
    return (abs(points) * 4 + 1) // 3


def ascent(em):
    return (1802 * em + 1024) // 2048


def descent(em):
    return (401 * em + 1024) // 2048


def is_full_width(ch):
    return ord(ch) > 0x7F and not 0xFF61 <= ord(ch) <= 0xFF9F


def text_width(text, em):
    half = (em + 1) // 2
    return sum(2 * half if is_full_width(ch) else half for ch in text)


def uniform_run(text):
    """Workload texts are all half-width or all full-width: one letter spacing fits each."""
    kinds = {is_full_width(ch) for ch in text}
    assert len(kinds) == 1, text
    return kinds.pop()


def colour_hex(rgb):
    return "#%02x%02x%02x" % rgb


def fmt(value):
    """A coordinate without a trailing .0."""
    return ("%d" % value) if value == int(value) else ("%g" % value)


class State:
    """Pen, brush and font as "Size" leaves them."""

    def __init__(self):
        self.pen = (255, 0, 0)
        self.width = 3
        self.brush = None  # None: clear
        self.font_colour = (255, 0, 0)
        self.points = 20

    @property
    def em(self):
        return em_pixels(self.points)

    @property
    def pen_width(self):
        return max(self.width, 1)


class Drawing:
    """A workload as a list of steps: ("set", pxg line, change) or ("draw", kind, args, pxg)."""

    def __init__(self, title, width, height):
        self.title, self.width, self.height = title, width, height
        self.steps = []

    def set(self, pxg, **change):
        self.steps.append(("set", pxg, change))

    def draw(self, kind, args, pxg=None):
        self.steps.append(("draw", kind, args, pxg))

    def states(self):
        """Each drawing step with the state it draws in."""
        state = State()
        for step in self.steps:
            if step[0] == "set":
                for key, value in step[2].items():
                    setattr(state, key, value)
            else:
                yield step, state


# ---------------------------------------------------------------------------------------------
# The graphic script: CP932, CR LF.


def pxg_lines(drawing):
    lines = ["; " + drawing.title, "Size %d %d" % (drawing.width, drawing.height)]
    for step in drawing.steps:
        if step[0] == "set":
            lines.append(step[1])
            continue
        _, kind, args, pxg = step
        if pxg is not None:
            lines.append(pxg)
        elif kind == "text":
            text, x, y = args
            lines.append("Text %s %d %d" % (text, x, y))
        else:
            keyword = {"line": "Line", "rect": "Rect", "roundrect": "ROUNDRECT",
                       "ellipse": "Circle"}[kind]
            lines.append(keyword + "".join(" %d" % v for v in args))
    return lines


def write_pxg(drawing, path):
    with open(path, "wb") as f:
        f.write("".join(line + "\r\n" for line in pxg_lines(drawing)).encode("cp932"))


# ---------------------------------------------------------------------------------------------
# Geometry shared by the vector forms, in pixel-centre coordinates (ImageMagick's); SVG adds 0.5.


def stroke_shift(width):
    """Odd pens are centred on the pixel centre, even ones half a pixel up and left."""
    return 0.0 if width % 2 else -0.5


def thin_line(x1, y1, x2, y2):
    """A 1-pixel butt-capped segment covering the pixels from (x1, y1) up to, not including,
    (x2, y2): moved back half a pixel along the major axis."""
    major = max(abs(x2 - x1), abs(y2 - y1))
    t = 0.5 / major
    dx, dy = (x2 - x1) * t, (y2 - y1) * t
    return x1 - dx, y1 - dy, x2 - dx, y2 - dy


def thin_line_width(x1, y1, x2, y2):
    """A pen this wide across a thin line's slope is one pixel thick along its minor axis, so
    a renderer that fills pixel centres paints one pixel per step, as a thin pen does."""
    major = max(abs(x2 - x1), abs(y2 - y1))
    return major / math.hypot(x2 - x1, y2 - y1)


# Both vector renderers paint the pixels whose centres their stroke covers, ImageMagick those on
# its edge too; these pen widths make them paint the pixels a pen of width w paints here: thin
# curves one pixel wide (a 1-pixel band is two pixels deep at 45 degrees), wide pens without the
# corner pixel of their caps and joins, and thin lines as steps of one pixel.
PEN_FIT = {
    "svg": {"thin_curve": 1.0, "thin_line": 1.0, "wide_trim": 0.2},
    "mvg": {"thin_curve": 0.75, "thin_line": 0.6, "wide_trim": 0.5},
}


def vector_pen(tool, kind, w, args):
    fit = PEN_FIT[tool]
    if w > 1:
        return w - fit["wide_trim"]
    if kind == "line":
        return round(fit["thin_line"] * thin_line_width(*args[:4]), 4)
    return fit["thin_curve"]


def box_path(x1, y1, x2, y2, width):
    """The outline path of a box (left, top, path width, path height) for a pen width."""
    s = stroke_shift(width)
    return x1 + s, y1 + s, x2 - x1 - 1, y2 - y1 - 1


def corner_radius(c):
    # A corner ellipse as wide as the box gives the ellipse itself, whose path is 1 narrower.
    return max(c - 1, 0) / 2


# ---------------------------------------------------------------------------------------------
# ImageMagick MVG (convert mvg:FILE OUT.png).



def write_mvg(drawing, path):
    out = ["viewbox 0 0 %d %d" % (drawing.width, drawing.height),
           "stroke-antialias 0", "text-antialias 0", "stroke-linecap round",
           "stroke-linejoin round", "font %s" % FAMILY]
    current = {}

    def need(key, line):
        if current.get(key) != line:
            current[key] = line
            out.append(line)

    for (_, kind, args, _), st in drawing.states():
        if kind == "text":
            text, x, y = args
            em = st.em
            if st.brush is not None:
                out.append("push graphic-context")
                out.append("stroke none")
                out.append("fill %s" % colour_hex(st.brush))
                out.append("rectangle %d,%d %d,%d" % (x, y, x + text_width(text, em) - 1,
                                                      y + ascent(em) + descent(em) - 1))
                out.append("pop graphic-context")
            full = uniform_run(text)
            half = (em + 1) // 2
            natural = em if full else half  # ImageMagick's hinted advances
            spacing = (2 * half if full else half) - natural
            out.append("push graphic-context")
            out.append("stroke none")
            out.append("fill %s" % colour_hex(st.font_colour))
            out.append("font-size %d" % em)
            if spacing:
                out.append("kerning %d" % spacing)
            out.append("text %d,%d '%s'" % (x, y + ascent(em), text))
            out.append("pop graphic-context")
            continue
        w = st.pen_width
        need("stroke", "stroke %s" % colour_hex(st.pen))
        need("fill", "fill %s" % (colour_hex(st.brush) if st.brush else "none"))
        need("stroke-width", "stroke-width %s" % fmt(vector_pen("mvg", kind, w, args)))
        if kind == "line":
            x1, y1, x2, y2 = args
            if w == 1:
                # Whole-pixel ends keep ImageMagick's thin lines exact on the axes.
                major = max(abs(x2 - x1), abs(y2 - y1))
                ex, ey = x2 - (x2 - x1) / major, y2 - (y2 - y1) / major
                need("stroke-linecap", "stroke-linecap butt")
                out.append("line %s,%s %s,%s" % (x1, y1, fmt(round(ex, 3)), fmt(round(ey, 3))))
            else:
                s = stroke_shift(w)
                need("stroke-linecap", "stroke-linecap round")
                out.append("line %s,%s %s,%s" % tuple(fmt(v + s) for v in args))
            continue
        left, top, pw, ph = box_path(*args[:4], w)
        if kind == "rect":
            out.append("rectangle %s,%s %s,%s" % (fmt(left), fmt(top), fmt(left + pw),
                                                  fmt(top + ph)))
        elif kind == "roundrect":
            r = corner_radius(args[4])
            if r == 0:
                # ImageMagick draws nothing for a round rectangle without rounding.
                out.append("rectangle %s,%s %s,%s" % (fmt(left), fmt(top), fmt(left + pw),
                                                      fmt(top + ph)))
            else:
                out.append("roundrectangle %s,%s %s,%s %s,%s" % (
                    fmt(left), fmt(top), fmt(left + pw), fmt(top + ph), fmt(r), fmt(r)))
        elif kind == "ellipse":
            out.append("ellipse %s,%s %s,%s 0,360" % (
                fmt(left + pw / 2), fmt(top + ph / 2), fmt(pw / 2), fmt(ph / 2)))
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(out) + "\n")


# ---------------------------------------------------------------------------------------------
# SVG for rsvg-convert: crisp edges for shapes, unsmoothed text.


def write_svg(drawing, path):
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d"'
           ' shape-rendering="crispEdges" text-rendering="optimizeSpeed"'
           ' font-family="%s" stroke-linecap="round" stroke-linejoin="round">'
           % (drawing.width, drawing.height, drawing.width, drawing.height, FAMILY),
           '<rect width="%d" height="%d" fill="#fff"/>' % (drawing.width, drawing.height)]
    group = None
    for (_, kind, args, _), st in drawing.states():
        w = st.pen_width
        key = (st.pen, w, st.brush, st.font_colour, st.em)
        if key != group:
            if group is not None:
                out.append("</g>")
            out.append('<g stroke="%s" stroke-width="%s" fill="%s" font-size="%dpx">' % (
                colour_hex(st.pen), fmt(vector_pen("svg", "rect", w, ())),
                colour_hex(st.brush) if st.brush else "none", st.em))
            group = key
        if kind == "text":
            text, x, y = args
            em = st.em
            if st.brush is not None:
                out.append('<rect x="%d" y="%d" width="%d" height="%d" stroke="none"/>' % (
                    x, y, text_width(text, em), ascent(em) + descent(em)))
            full = uniform_run(text)
            half = (em + 1) // 2
            natural = em if full else em / 2  # rsvg's unhinted advances
            spacing = (2 * half if full else half) - natural
            extra = ' letter-spacing="%s"' % fmt(spacing) if spacing else ""
            out.append('<text x="%d" y="%d" stroke="none" fill="%s"%s>%s</text>' % (
                x, y + ascent(em), colour_hex(st.font_colour), extra, text))
            continue
        if kind == "line":
            x1, y1, x2, y2 = args
            if w == 1:
                pts = [round(v + 0.5, 4) for v in thin_line(x1, y1, x2, y2)]
                out.append('<path d="M%s %sL%s %s" stroke-linecap="butt" stroke-width="%s"/>' % (
                    *(fmt(v) for v in pts), fmt(vector_pen("svg", kind, w, args))))
            else:
                s = stroke_shift(w) + 0.5
                out.append('<path d="M%s %sL%s %s"/>' % tuple(fmt(v + s) for v in args))
            continue
        left, top, pw, ph = box_path(*args[:4], w)
        left, top = left + 0.5, top + 0.5
        if kind == "rect":
            out.append('<rect x="%s" y="%s" width="%d" height="%d"/>' % (
                fmt(left), fmt(top), pw, ph))
        elif kind == "roundrect":
            r = corner_radius(args[4])
            out.append('<rect x="%s" y="%s" width="%d" height="%d" rx="%s"/>' % (
                fmt(left), fmt(top), pw, ph, fmt(r)))
        elif kind == "ellipse":
            out.append('<ellipse cx="%s" cy="%s" rx="%s" ry="%s"/>' % (
                fmt(left + pw / 2), fmt(top + ph / 2), fmt(pw / 2), fmt(ph / 2)))
    if group is not None:
        out.append("</g>")
    out.append("</svg>")
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(out) + "\n")


# ---------------------------------------------------------------------------------------------
# The floor program's list: little-endian 32-bit words, no parsing left to do. See
# bench/floor/Floor.cpp for the record layout.

OP_PEN, OP_BRUSH, OP_FONT, OP_LINE, OP_RECT, OP_ROUNDRECT, OP_ELLIPSE, OP_TEXT = range(1, 9)


def argb(rgb):
    return 0xFF000000 | (rgb[0] << 16) | (rgb[1] << 8) | rgb[2]


def utf16_words(text):
    units = text.encode("utf-16-le")
    if len(units) % 4:
        units += b"\0\0"
    return len(text.encode("utf-16-le")) // 2, units


def write_kfl(drawing, path):
    out = [b"KFL1", struct.pack("<2i", drawing.width, drawing.height)]
    pen = brush = font = "unset"
    for (_, kind, args, _), st in drawing.states():
        if kind == "text":
            if (st.font_colour, st.em) != font:
                font = (st.font_colour, st.em)
                n, units = utf16_words(FAMILY)
                out.append(struct.pack("<iIiii", OP_FONT, argb(st.font_colour), st.em,
                                       ascent(st.em), n) + units)
        else:
            if (st.pen, st.width) != pen:
                pen = (st.pen, st.width)
                out.append(struct.pack("<iIi", OP_PEN, argb(st.pen), st.width))
        if kind != "line" and st.brush != brush:
            brush = st.brush
            out.append(struct.pack("<iiI", OP_BRUSH, 0 if brush is None else 1,
                                   argb(brush or (255, 255, 255))))
        if kind == "text":
            text, x, y = args
            em = st.em
            full = uniform_run(text)
            half = (em + 1) // 2
            natural = em if full else half  # Qt's fully hinted advances
            spacing = (2 * half if full else half) - natural
            n, units = utf16_words(text)
            out.append(struct.pack("<7i", OP_TEXT, x, y, text_width(text, em),
                                   ascent(em) + descent(em), spacing, n) + units)
        else:
            op = {"line": OP_LINE, "rect": OP_RECT, "roundrect": OP_ROUNDRECT,
                  "ellipse": OP_ELLIPSE}[kind]
            out.append(struct.pack("<%di" % (1 + len(args)), op, *args))
    with open(path, "wb") as f:
        f.write(b"".join(out))


# ---------------------------------------------------------------------------------------------
# The workloads.

DEPARTMENTS = ["経理部", "総務部", "営業部", "人事課", "開発部", "品質管理", "受付", "資材課",
               "製造部", "監査室"]
NAMES = ["山田", "鈴木", "佐藤", "田中", "高橋", "渡辺", "伊藤", "中村", "小林", "加藤",
         "吉田", "山本", "松本", "井上", "木村"]


def stamp(name="w1", department="経理部", person="山田"):
    """A 400 x 400 round date stamp: a ring, two bars, department, date and name."""
    d = Drawing("%s: a round date stamp (bench/workloads/generate.py)" % name, 400, 400)
    d.draw("ellipse", (10, 10, 390, 390))
    d.draw("line", (17, 150, 382, 150))
    d.draw("line", (17, 250, 382, 250))
    em = em_pixels(20)
    cell = ascent(em) + descent(em)

    def centred(text, x1, y1, x2, y2):
        # TextC halves the slack toward zero.
        dx = int((x2 - x1 - text_width(text, em)) / 2)
        dy = int((y2 - y1 - cell) / 2)
        return ("text", (text, x1 + dx, y1 + dy),
                "TextC %s %d %d %d %d" % (text, x1, y1, x2, y2))

    kind, args, pxg = centred(department, 10, 60, 390, 150)
    d.draw(kind, args, pxg)
    x = 200 - text_width(DATE_TEXT, em) // 2
    y = 200 - cell // 2
    d.draw("text", (DATE_TEXT, x, y), "Date %d %d" % (x, y))
    kind, args, pxg = centred(person, 10, 250, 390, 340)
    d.draw(kind, args, pxg)
    return d


PALETTE = [(0, 0, 255), (0, 128, 0), (0, 0, 0), (160, 0, 0), (128, 0, 128), (0, 112, 160),
           (255, 0, 0)]
FILLS = [(255, 255, 160), (200, 230, 255), (210, 245, 210), (255, 220, 235)]
WIDTHS = [1, 2, 4, 5, 0]
FONT_POINTS = [12, 15, 9, 18, 24]  # even ems (16, 20, 12, 24, 32): no half pixels anywhere
ASCII_WORDS = ["No.1", "A-7", "OK", "12", "B52", "X", "2026", "v1.0", "Ref", "ID9"]
JAPANESE_WORDS = ["印", "承認", "検印", "経理部", "済", "至急", "確認済", "受付", "社外秘",
                  "複写"]


def mixed(seed=2026):
    """10,000 drawing commands on 2000 x 2000; pen, brush or font change every 500."""
    rng = random.Random(seed)
    d = Drawing("w2: 10,000 mixed commands (bench/workloads/generate.py)", 2000, 2000)
    st = State()
    changes = 0
    for i in range(10000):
        if i and i % 500 == 0:
            kind = changes % 4
            step = changes // 4
            if kind == 0:
                colour = PALETTE[step % len(PALETTE)]
                if step % 2:
                    d.set("FONTCOLOR %d %d %d" % colour, font_colour=colour)
                else:
                    d.set("LINECOLOR %d %d %d" % colour, pen=colour)
            elif kind == 1:
                width = WIDTHS[step % len(WIDTHS)]
                d.set("LINEWIDTH %d" % width, width=width)
                st.width = width
            elif kind == 2:
                if step % 2:
                    d.set("BGCOLOR -1 -1 -1", brush=None)
                else:
                    fill = FILLS[(step // 2) % len(FILLS)]
                    d.set("BGCOLOR %d %d %d" % fill, brush=fill)
            else:
                points = FONT_POINTS[step % len(FONT_POINTS)]
                d.set("FONTSIZE %d" % points, points=points)
                st.points = points
            changes += 1
        roll = rng.random()
        if roll < 0.10:
            text = rng.choice(JAPANESE_WORDS if rng.random() < 0.5 else ASCII_WORDS)
            em = em_pixels(st.points)
            x = rng.randrange(0, 2000 - text_width(text, em))
            y = rng.randrange(0, 2000 - ascent(em) - descent(em))
            d.draw("text", (text, x, y))
            continue
        if roll < 0.37:
            # Lines run forward along their major axis (see the README on Qt's line ends).
            x1, y1 = rng.randrange(200, 1790), rng.randrange(200, 1790)
            length = rng.randrange(5, 190)
            if rng.random() < 0.5:
                x2, y2 = (x1 + length, y1) if rng.random() < 0.5 else (x1, y1 + length)
            else:
                minor = rng.randrange(-length + 1, length)
                x2, y2 = (x1 + length, y1 + minor) if rng.random() < 0.5 else (x1 + minor,
                                                                                y1 + length)
            d.draw("line", (x1, y1, x2, y2))
            continue
        x1, y1 = rng.randrange(10, 1790), rng.randrange(10, 1790)
        x2, y2 = x1 + rng.randrange(8, 200), y1 + rng.randrange(8, 200)
        if roll < 0.57:
            d.draw("rect", (x1, y1, x2, y2))
        elif roll < 0.77:
            c = rng.randrange(0, min(x2 - x1, y2 - y1) + 1)
            d.draw("roundrect", (x1, y1, x2, y2, c))
        else:
            d.draw("ellipse", (x1, y1, x2, y2))
    return d


def texts(seed=1212):
    """2,000 short Japanese texts on 1000 x 1000 in the "Size" font."""
    rng = random.Random(seed)
    d = Drawing("w3: 2,000 short Japanese texts (bench/workloads/generate.py)", 1000, 1000)
    em = em_pixels(20)
    chars = ("日月火水木金土年度印鑑承認検査済営業経理総務人事開発品質管理受付山田鈴木佐藤"
             "田中高橋渡辺伊藤中村小林加藤吉東西南北本社支店課長部長係員")
    for _ in range(2000):
        text = "".join(rng.choice(chars) for _ in range(rng.randrange(2, 6)))
        x = rng.randrange(0, 1000 - text_width(text, em))
        y = rng.randrange(0, 1000 - ascent(em) - descent(em))
        d.draw("text", (text, x, y))
    return d


def write_all(drawing, folder, stem):
    base = os.path.join(folder, stem)
    write_pxg(drawing, base + ".pxg")
    write_mvg(drawing, base + ".mvg")
    write_svg(drawing, base + ".svg")
    write_kfl(drawing, base + ".kfl")


def write_workloads(folder):
    for stem, drawing in (("w1", stamp()), ("w2", mixed()), ("w3", texts())):
        write_all(drawing, folder, stem)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=here, help="folder for w1, w2, w3 (default: here)")
    parser.add_argument("--batch", nargs=2, metavar=("DIR", "N"),
                        help="write N different W1 stamps into DIR instead")
    parser.add_argument("--check", action="store_true",
                        help="compare the files here with fresh ones; exit 1 when one differs")
    args = parser.parse_args()
    if args.check:
        with tempfile.TemporaryDirectory() as fresh:
            write_workloads(fresh)
            stale = [name for name in sorted(os.listdir(fresh))
                     if not os.path.exists(os.path.join(here, name))
                     or not filecmp.cmp(os.path.join(fresh, name), os.path.join(here, name),
                                        shallow=False)]
        for name in stale:
            print("stale: bench/workloads/%s (run bench/workloads/generate.py)" % name)
        return 1 if stale else 0
    if args.batch:
        folder, count = args.batch[0], int(args.batch[1])
        os.makedirs(folder, exist_ok=True)
        for i in range(count):
            department = DEPARTMENTS[i % len(DEPARTMENTS)]
            person = NAMES[(i // len(DEPARTMENTS)) % len(NAMES)]
            stem = "stamp-%04d" % (i + 1)
            write_all(stamp(stem, department, person), folder, stem)
        return 0
    os.makedirs(args.out, exist_ok=True)
    write_workloads(args.out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
