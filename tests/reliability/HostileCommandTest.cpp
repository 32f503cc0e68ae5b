// korvena-render run whole as a hostile user would run it: endless and huge inputs, pictures and
// batches beyond the memory there is, extreme pages, and names, links and folders that get in the
// way of writing. Each row is the arguments, the files made for it in a fresh folder, and the exact
// result: exit status, every line on standard error, the files left, and that each file written
// is valid (PNG size, PDF page size through poppler, SVG through xmllint). Every run is under the
// 1 GiB bound and the watchdog of the hostile-script table.
//
// Covered in the hostile-script table, under the same bound, as the editor draws: a million lines
// and a hundred megabytes refused by the reader the editor opens scripts with, a picture of
// exactly 1 GiB refused as out of memory, a quarter of a million lines drawn. Beside their own
// tests, in process: the editor's message for a script over the limit (FileCommandsTest); the
// writer's links, full disks and folders that take no new file, and its temporary file removed
// after a failed write (FileWriterTest); thumbnails of 2 x 400 (ExportTest).
//
// Under AddressSanitizer the largest scripts are cut to an eighth (with the sanitizer's memory the
// largest SVG would not fit the bound), and these rows are left out: the pair of pictures that
// only fit one at a time, a batch where no thread can be started, and the sweeps of the largest
// script through the bounds where it runs out of memory (see each).

#include "tests/reliability/BoundedChild.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;
using bounded::ReadFile;
using bounded::WriteFile;

namespace {

// The largest scripts are cut by this much under the sanitizers, which draw them several times
// slower and with more memory than the largest SVG leaves.
constexpr size_t AsanShare = KORVENA_ASAN ? 8 : 1;
constexpr size_t MaxScriptBytes = size_t{4} << 20;
const std::string TooLarge = "is larger than 4 MiB, the most a script may have";

// What a run gave.
struct Ran {
    fs::path folder;
    int status = -1;
    std::string out, err;

    fs::path operator/(const std::string &name) const { return folder / name; }
};

// A run made as one of the table's rows.
struct CommandCase {
    std::string name;
    std::function<void(const fs::path &folder)> make; // the row's files
    std::vector<std::string> arguments;               // after the program's name
    std::function<void(const Ran &)> check;
    std::string input = "/dev/null"; // standard input, in the folder when relative
    long long fileSizeLimit = -1;
    bool asNobody = false;               // as root, run as nobody so that modes hold
    const char *skipUnderAsan = nullptr; // why, where the case can't hold under the sanitizers
    long long boundMiB = bounded::MemoryBoundMiB;
    long long processLimit = -1; // with asNobody: the most processes and threads it may have
};

void PrintTo(const CommandCase &c, std::ostream *out) {
    *out << c.name;
}

// Files made for a row.
std::function<void(const fs::path &)>
Files(std::vector<std::pair<std::string, std::string>> files) {
    return [files](const fs::path &folder) {
        for (const auto &[name, bytes] : files) {
            fs::create_directories((folder / name).parent_path());
            WriteFile(folder / name, bytes);
        }
    };
}

// The row's files and a folder "out" anyone may write in, for rows run as nobody.
std::function<void(const fs::path &)> WithOpenFolder(std::function<void(const fs::path &)> make) {
    return [make](const fs::path &folder) {
        make(folder);
        fs::create_directory(folder / "out");
        fs::permissions(folder / "out", fs::perms(0777));
    };
}

// A row run as nobody, who may have no process or thread beside the program's own, with a
// folder "out" to write in.
CommandCase WithoutThreads(std::string name, std::function<void(const fs::path &)> make,
                           std::vector<std::string> arguments,
                           std::function<void(const Ran &)> check) {
    return {std::move(name),
            WithOpenFolder(std::move(make)),
            std::move(arguments),
            std::move(check),
            "/dev/null",
            -1,
            true,
            "the leak checker starts a thread of its own",
            bounded::MemoryBoundMiB,
            1};
}

// A script written piece by piece, too large to spell out.
std::function<void(const fs::path &)> Generated(std::string name,
                                                std::function<void(std::ostream &)> write) {
    return [name, write](const fs::path &folder) {
        std::ofstream out(folder / name, std::ios::binary);
        write(out);
    };
}

// `head` and then `line` again and again, up to `bytes` in all.
std::function<void(const fs::path &)> Repeated(std::string name, std::string head, std::string line,
                                               size_t bytes) {
    return Generated(name, [head, line, bytes](std::ostream &out) {
        out << head;
        for (size_t size = head.size(); size + line.size() <= bytes; size += line.size())
            out << line;
    });
}

std::string Repeat(const std::string &piece, size_t times) {
    std::string text;
    for (size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

void ExpectStatus(const Ran &ran, int status) {
    EXPECT_EQ(ran.status, status) << ran.err.substr(0, 4000);
}

// Standard error holds these lines and nothing else; in any order where scripts run in parallel.
void ExpectErrors(const Ran &ran, std::vector<std::string> lines, bool anyOrder = false) {
    std::vector<std::string> got = Lines(ran.err);
    if (anyOrder) {
        std::ranges::sort(got);
        std::ranges::sort(lines);
    }
    EXPECT_EQ(got, lines);
}

// What a folder holds, hidden files included, sorted.
std::vector<std::string> Names(const fs::path &folder) {
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::ranges::sort(names);
    return names;
}

// A whole PNG of that size: its header says so, it ends in IEND, and a small one decodes.
void ExpectPng(const fs::path &path, uint32_t width, uint32_t height) {
    const std::string bytes = ReadFile(path);
    ASSERT_GT(bytes.size(), 33u) << path;
    EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1A\n") << path;
    const auto u32 = [&bytes](size_t at) {
        return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
               uint32_t(uint8_t(bytes[at + 2])) << 8 | uint32_t(uint8_t(bytes[at + 3]));
    };
    EXPECT_EQ(bytes.substr(12, 4), "IHDR");
    EXPECT_EQ(u32(16), width) << path;
    EXPECT_EQ(u32(20), height) << path;
    EXPECT_EQ(bytes.substr(bytes.size() - 8, 4), "IEND") << path;
    if (uint64_t{width} * height <= 1000000) {
        const QImage image = QImage::fromData(reinterpret_cast<const uchar *>(bytes.data()),
                                              static_cast<int>(bytes.size()), "PNG");
        EXPECT_EQ(image.width(), int(width)) << path;
        EXPECT_EQ(image.height(), int(height)) << path;
    }
}

// A checking tool's run: no bound, its output in the folder.
bounded::Ended Tool(const Ran &ran, std::vector<std::string> arguments, std::string &out,
                    std::string &err) {
    bounded::Child child;
    child.arguments = std::move(arguments);
    child.output = ran.folder / ".tool-out";
    child.errors = ran.folder / ".tool-err";
    child.bounded = false;
    const bounded::Ended ended = bounded::Run(child);
    out = ReadFile(child.output);
    err = ReadFile(child.errors);
    fs::remove(child.output);
    fs::remove(child.errors);
    return ended;
}

// Poppler opens the PDF without a complaint, draws its one page (at 10 dots per inch, or scaled
// as `scale` says), and finds it this size; the page's MediaBox is written as given.
void ExpectPdfPage(const Ran &ran, const std::string &name, const std::string &pageSize,
                   const std::string &mediaBox, int pages = 1,
                   const std::vector<std::string> &scale = {"-r", "10"}) {
    std::string out, err;
    const bounded::Ended info = Tool(ran, {"/usr/bin/pdfinfo", (ran / name).string()}, out, err);
    EXPECT_EQ(info.ExitCode(), 0) << err;
    EXPECT_EQ(err, "");
    EXPECT_NE(out.find("Pages:           " + std::to_string(pages) + "\n"), std::string::npos)
        << out;
    EXPECT_NE(out.find("Page size:       " + pageSize + " pts\n"), std::string::npos) << out;
    std::vector<std::string> drawing{"/usr/bin/pdftoppm"};
    drawing.insert(drawing.end(), scale.begin(), scale.end());
    drawing.insert(drawing.end(), {"-png", (ran / name).string(), (ran / ".page").string()});
    const bounded::Ended drawn = Tool(ran, drawing, out, err);
    EXPECT_EQ(drawn.ExitCode(), 0) << err;
    EXPECT_EQ(err, "");
    const std::string pdf = ReadFile(ran / name);
    EXPECT_NE(pdf.find("/MediaBox " + mediaBox), std::string::npos);
}

// Poppler draws the page (scaled to 200 pixels across) inked all over: nothing of the picture
// lost to a number the PDF writer printed wrapped.
void ExpectPdfInkedAllOver(const Ran &ran, const std::string &name) {
    std::string out, err;
    const bounded::Ended drawn =
        Tool(ran,
             {"/usr/bin/pdftoppm", "-scale-to-x", "200", "-scale-to-y", "4", "-singlefile", "-png",
              (ran / name).string(), (ran / ".ink").string()},
             out, err);
    ASSERT_EQ(drawn.ExitCode(), 0) << err;
    EXPECT_EQ(err, "");
    const QImage page(QString::fromStdString((ran / ".ink.png").string()));
    fs::remove(ran / ".ink.png");
    ASSERT_EQ(page.size(), QSize(200, 4));
    int blank = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x)
            blank += qGray(page.pixel(x, y)) > 128;
    }
    EXPECT_EQ(blank, 0) << name;
}

// xmllint reads the SVG to its end without a complaint (streaming: it may be large).
void ExpectSvg(const Ran &ran, const std::string &name) {
    std::string out, err;
    const bounded::Ended lint =
        Tool(ran, {"/usr/bin/xmllint", "--noout", "--stream", (ran / name).string()}, out, err);
    EXPECT_EQ(lint.ExitCode(), 0) << err.substr(0, 2000);
    EXPECT_EQ(err, "");
    // Its ends only: the whole would swell this process, whose size each child starts from.
    std::ifstream svg(ran / name, std::ios::binary);
    std::string head(5, '\0'), tail(7, '\0');
    svg.read(head.data(), 5);
    svg.seekg(-7, std::ios::end);
    svg.read(tail.data(), 7);
    EXPECT_EQ(head, "<?xml");
    EXPECT_EQ(tail, "</svg>\n");
}

// A script that draws a line on 20 x 10.
const std::string Small = "Size 20 10\nLine 0 5 20 5\n";

// A picture that takes 549 MiB: two of them are more than the budget of all pictures (1 GiB), one
// fits within the bound with room to write it.
const std::string Half = "Size 12000 12000\nLine 0 0 10 10\n";

// 14800 x 14800 (836 MiB) with over 256 colours, drawn on a see-through surface: the PNG writer
// first gives each pixel its palette index, a byte each (209 MiB), which the bound leaves no room
// for beside the picture.
std::string ManyColours() {
    std::string script = "Size 14800 14800\nLINEWIDTH 1\n";
    for (int i = 0; i < 300; ++i) {
        script += "LINECOLOR " + std::to_string(i % 256) + " " + std::to_string(i / 256) +
                  " 7\nLine 0 " + std::to_string(i * 40) + " 14800 " + std::to_string(i * 40) +
                  "\n";
    }
    return script;
}

// Pens, boxes and corners of the widest width there is.
const std::string WidestPens = "Size 100 100\nLINEWIDTH 2147483647\nLine 10 10 50 50\n"
                               "Rect -5 -5 20 20\nCircle -2147483648 -2147483648 2147483647 "
                               "2147483647\nROUNDRECT 0 0 100 100 2147483647\n";

// What a render says of them: the two boxes that reach past the picture's edge.
const std::vector<std::string> WidestPensOutside = {
    "pens.pxg:4: warning: \"Rect\" reaches outside the 100 x 100 picture; the part outside is cut "
    "off",
    "pens.pxg:5: warning: \"Circle\" reaches outside the 100 x 100 picture; the part outside is "
    "cut off"};

// A text line of 507 full-width characters (印), 1,021 bytes with its command.
const std::string LongText = "Text " + [] {
    std::string text;
    for (int i = 0; i < 507; ++i)
        text += "\x88\xF3";
    return text;
}() + " 0 0\n";

// The script's name in CP932 bytes (印鑑), which are no UTF-8.
const std::string Cp932Stem = "\x88\xF3\x8A\xD3";

const CommandCase Cases[] = {
    // Inputs without end, or beyond the most a script may have: refused at the limit, nothing
    // written.
    {"AnEndlessFileAsTheScript",
     Files({}),
     {"-o", "zero.png", "/dev/zero"},
     [](const Ran &ran) {
         ExpectStatus(ran, 1);
         ExpectErrors(ran, {"korvena-render: /dev/zero: " + TooLarge});
         EXPECT_EQ(Names(ran.folder), std::vector<std::string>{});
     }},
    {"AnEndlessStandardInput",
     Files({}),
     {"-o", "zero.png", "-"},
     [](const Ran &ran) {
         ExpectStatus(ran, 1);
         ExpectErrors(ran, {"korvena-render: <stdin>: " + TooLarge});
         EXPECT_EQ(Names(ran.folder), std::vector<std::string>{});
     },
     "/dev/zero"},
    {"AnEndlessFileChecked",
     Files({}),
     {"--check", "/dev/zero"},
     [](const Ran &ran) {
         ExpectStatus(ran, 1);
         ExpectErrors(ran, {"korvena-render: /dev/zero: " + TooLarge});
         EXPECT_EQ(ran.out, "");
     }},
    {"TenMegabytesOfBlankLinesChecked",
     Repeated("blank.pxg", "", "\n", 10000000),
     {"--check", "blank.pxg"},
     [](const Ran &ran) {
         ExpectStatus(ran, 1);
         ExpectErrors(ran, {"korvena-render: blank.pxg: " + TooLarge});
         EXPECT_EQ(ran.out, "");
     }},
    {"TenMegabytesOfBlankLinesRendered",
     Repeated("blank.pxg", "", "\n", 10000000),
     {"blank.pxg"},
     [](const Ran &ran) {
         ExpectStatus(ran, 1);
         ExpectErrors(ran, {"korvena-render: blank.pxg: " + TooLarge});
         EXPECT_EQ(Names(ran.folder), std::vector<std::string>{"blank.pxg"});
     }},
    // The limit itself is a script: 4 MiB of blank lines after a line, checked and drawn.
    {"TheMostBlankLinesAScriptMayHaveChecked",
     Repeated("blank.pxg", Small, "\n", MaxScriptBytes / AsanShare),
     {"--check", "blank.pxg"},
     [](const Ran &ran) {
         ExpectStatus(ran, 0);
         ExpectErrors(ran, {});
         EXPECT_EQ(ran.out, "");
     }},
    {"TheMostBlankLinesAScriptMayHaveRendered",
     Repeated("blank.pxg", Small, "\n", MaxScriptBytes / AsanShare),
     {"blank.pxg"},
     [](const Ran &ran) {
         ExpectStatus(ran, 0);
         ExpectErrors(ran, {});
         ExpectPng(ran / "blank.png", 20, 10);
     }},
    {"OneByteMoreThanAScriptMayHave",
     Repeated("blank.pxg", Small, "\n", MaxScriptBytes + 1),
     {"--check", "blank.pxg"},
     [](const Ran &ran) {
         ExpectStatus(ran, 1);
         ExpectErrors(ran, {"korvena-render: blank.pxg: " + TooLarge});
         EXPECT_EQ(ran.out, "");
     }},
    {"AMillionLinesAsSvg",
     Repeated("lines.pxg", "", "Line 0 0 1 1\n", 13000000),
     {"-f", "svg", "lines.pxg"},
     [](const Ran &ran) {
         ExpectStatus(ran, 1);
         ExpectErrors(ran, {"korvena-render: lines.pxg: " + TooLarge});
         EXPECT_EQ(Names(ran.folder), std::vector<std::string>{"lines.pxg"});
     }},
    // 322,638 lines: a hundred megabytes of SVG.
    {"TheMostLinesAScriptMayHaveAsSvg",
     Repeated("lines.pxg", "Size 100 100\n", "Line 0 0 1 1\n", MaxScriptBytes / AsanShare),
     {"-f", "svg", "lines.pxg"},
     [](const Ran &ran) {
         ExpectStatus(ran, 0);
         ExpectErrors(ran, {});
         ExpectSvg(ran, "lines.svg");
     }},
    // Twenty-four scripts at the limit as the pages of one PDF: each is read, drawn and painted
    // on its page before the next is read, so the book holds one at a time, where all of them
    // together would take nearly 2 GB.
    {"ABookOfTwentyFourScriptsAtTheLimit",
     Repeated("blank.pxg", Small, "\n", MaxScriptBytes / AsanShare),
     [] {
         std::vector<std::string> arguments{"-o", "book.pdf"};
         arguments.insert(arguments.end(), 24, "blank.pxg");
         return arguments;
     }(),
     [](const Ran &ran) {
         ExpectStatus(ran, 0);
         ExpectErrors(ran, {});
         ExpectPdfPage(ran, "book.pdf", "4 x 2", "[0 0 4 2]", 24);
     }},
    // Holes read as NULs: refused at the limit, not read to the end.
    {"ATwoGigabyteFile",
     [](const fs::path &folder) {
         WriteFile(folder / "sparse.pxg", "");
         fs::resize_file(folder / "sparse.pxg", uintmax_t{2} << 30);
     },
     {"sparse.pxg"},
     [](const Ran &ran) {
         ExpectStatus(ran, 1);
         ExpectErrors(ran, {"korvena-render: sparse.pxg: " + TooLarge});
         EXPECT_EQ(Names(ran.folder), std::vector<std::string>{"sparse.pxg"});
     }},

    // Memory across a batch: pictures beyond the bound are that script's error, and the batch
    // goes on; pictures that fit one at a time wait for each other.
    {"TwoPicturesOfOneGibibyteInParallel",
     Files({{"a.pxg", "Size 16384 16384\nLine 0 0 9 9\n"},
            {"b.pxg", "Size 16384 16384\nLine 0 0 9 9\n"}}),
     {"-j", "2", "-o", "out/", "a.pxg", "b.pxg"},
     [](const Ran &ran) {
         ExpectStatus(ran, 1);
         ExpectErrors(ran,
                      {"korvena-render: a.pxg: Can't make a picture of 16384 x 16384 pixels: out "
                       "of memory.",
                       "korvena-render: b.pxg: Can't make a picture of 16384 x 16384 pixels: out "
                       "of memory."},
                      true);
         EXPECT_EQ(Names(ran / "out"), std::vector<std::string>{});
     }},
    {"ABatchGoesOnPastAPictureOutOfMemory",
     Files({{"big.pxg", "Size 16384 16384\nLine 0 0 9 9\n"}, {"small.pxg", Small}}),
     {"-j", "1", "-o", "out/", "big.pxg", "small.pxg"},
     [](const Ran &ran) {
         ExpectStatus(ran, 1);
         ExpectErrors(ran, {"korvena-render: big.pxg: Can't make a picture of 16384 x 16384 "
                            "pixels: out of memory."});
         EXPECT_EQ(Names(ran / "out"), std::vector<std::string>{"small.png"});
         ExpectPng(ran / "out/small.png", 20, 10);
     }},
    {"TwoPicturesThatFitOnlyOneAtATime",
     Files({{"a.pxg", Half}, {"b.pxg", Half}}),
     {"-j", "2", "-o", "out/", "a.pxg", "b.pxg"},
     [](const Ran &ran) {
         ExpectStatus(ran, 0);
         ExpectErrors(ran, {});
         ExpectPng(ran / "out/a.png", 12000, 12000);
         ExpectPng(ran / "out/b.png", 12000, 12000);
     },
     "/dev/null",
     -1,
     false,
     "the sanitizer's own memory for two such pictures is beyond the bound"},
    // Enlarged pictures come from the same budget: two of 576 MB, each painted from a 4000 x
    // 4000 drawing, are made one after the other, where they were made together.
    {"TwoEnlargementsThatFitOnlyOneAtATime",
     Files({{"a.pxg", "Size 4000 4000\nCircle 0 0 4000 4000\n"},
            {"b.pxg", "Size 4000 4000\nCircle 0 0 4000 4000\n"}}),
     {"--width", "12000", "-j", "2", "-o", "out/", "a.pxg", "b.pxg"},
     [](const Ran &ran) {
         ExpectStatus(ran, 0);
         ExpectErrors(ran, {});
         ExpectPng(ran / "out/a.png", 12000, 12000);
         ExpectPng(ran / "out/b.png", 12000, 12000);
     }},
    // No thread can be started beside the program's own (threads take memory and count as
    // processes): the batch is rendered by the thread there is.
    WithoutThreads("ABatchWhereNoThreadCanBeStarted", Files({{"a.pxg", Small}, {"b.pxg", Small}}),
                   {"-j", "2", "-o", "out/", "a.pxg", "b.pxg"},
                   [](const Ran &ran) {
                       ExpectStatus(ran, 0);
                       ExpectErrors(ran, {});
                       ExpectPng(ran / "out/a.png", 20, 10);
                       ExpectPng(ran / "out/b.png", 20, 10);
                   }),
    // Nor for Qt, which hands the work on large pictures to threads it starts, and waited for
    // ever where it couldn't: a thumbnail, and a see-through picture unpremultiplied for PNG.
    WithoutThreads("AThumbnailWhereNoThreadCanBeStarted",
                   Files({{"large.pxg", "Size 1000 1000\nLine 0 0 1000 1000\n"}}),
                   {"--size", "128", "-o", "out/large.png", "large.pxg"},
                   [](const Ran &ran) {
                       ExpectStatus(ran, 0);
                       ExpectErrors(ran, {});
                       ExpectPng(ran / "out/large.png", 128, 128);
                   }),
    WithoutThreads("ASeeThroughPictureWhereNoThreadCanBeStarted",
                   Files({{"large.pxg", "Size 1000 1000\nLine 0 0 1000 1000\n"}}),
                   {"-b", "none", "-o", "out/large.png", "large.pxg"},
                   [](const Ran &ran) {
                       ExpectStatus(ran, 0);
                       ExpectErrors(ran, {});
                       ExpectPng(ran / "out/large.png", 1000, 1000);
                   }),
    // 300 characters 4,000 pixels high round a ring on a 4000 x 4000 picture, as a thumbnail:
    // every pixel of each glyph's box was turned back and read on its own (over a minute).
    {"AThumbnailOfARingOfHugeCharacters",
     Files({{"ring.pxg", "Size 4000 4000\r\nFONTSIZE 3000\r\nTextArc " + Repeat("\x8e\x52", 300) +
                             " 2000 2000 1000 0 360\r\n"}}),
     {"--size", "128", "-o", "thumb.png", "ring.pxg"},
     [](const Ran &ran) {
         ExpectStatus(ran, 0);
         ExpectErrors(ran, {});
         ExpectPng(ran / "thumb.png", 128, 128);
     }},
    // Sizes asked on the command line are bounded like Size: by the limit of a picture, then by
    // the memory there is.
    {"AThumbnailOf30000OnAOnePixelPicture",
     Files({{"one.pxg", "Size 1 1\nLine 0 0 1 1\n"}}),
     {"--size", "30000", "-o", "thumb.png", "one.pxg"},
     [](const Ran &ran) {
         ExpectStatus(ran, 1);
         ExpectErrors(ran, {"korvena-render: one.pxg: a picture of 30000 x 30000 pixels would "
                            "need 3600000000 bytes, more than a picture may have"});
         EXPECT_EQ(Names(ran.folder), std::vector<std::string>{"one.pxg"});
     }},
    {"AZoomOf20000",
     Files({{"one.pxg", "Size 1 1\nLine 0 0 1 1\n"}}),
     {"-z", "20000", "-o", "zoom.png", "one.pxg"},
     [](const Ran &ran) {
         ExpectStatus(ran, 1);
         ExpectErrors(ran, {"korvena-render: one.pxg: a picture of 20000 x 20000 pixels would "
                            "need 1600000000 bytes, more than a picture may have"});
         EXPECT_EQ(Names(ran.folder), std::vector<std::string>{"one.pxg"});
     }},
    {"AHundredMillionDotsPerInch",
     Files({{"one.pxg", "Size 1 1\nLine 0 0 1 1\n"}}),
     {"--dpi", "100000000", "-o", "dpi.png", "one.pxg"},
     [](const Ran &ran) {
         ExpectStatus(ran, 1);
         ExpectErrors(ran, {"korvena-render: one.pxg: a picture of 277778 x 277778 pixels would "
                            "need 308642469136 bytes, more than a picture may have"});
         EXPECT_EQ(Names(ran.folder), std::vector<std::string>{"one.pxg"});
     }},
    {"AWidthOfTheLargestInteger",
     Files({{"one.pxg", "Size 1 1\nLine 0 0 1 1\n"}}),
     {"--width", "2147483647", "-o", "wide.png", "one.pxg"},
     [](const Ran &ran) {
         ExpectStatus(ran, 1);
         ExpectErrors(ran, {"korvena-render: one.pxg: a picture of 2147483647 x 2147483647 "
                            "pixels would need 18446744056529682436 bytes, more than a picture "
                            "may have"});
         EXPECT_EQ(Names(ran.folder), std::vector<std::string>{"one.pxg"});
     }},
    {"AThumbnailWithinTheLimitButBeyondTheBound",
     Files({{"one.pxg", "Size 1 1\nLine 0 0 1 1\n"}}),
     {"--size", "16384", "-o", "thumb.png", "one.pxg"},
     [](const Ran &ran) {
         ExpectStatus(ran, 1);
         ExpectErrors(ran, {"korvena-render: one.pxg: out of memory"});
         EXPECT_EQ(Names(ran.folder), std::vector<std::string>{"one.pxg"});
     }},
    // Memory that runs out while the picture is written, not drawn: the script's error, never a
    // picture of no pixels written as a success.
    {"ASeeThroughPictureOfManyColoursBeyondTheBound",
     Files({{"many.pxg", ManyColours()}}),
     {"-b", "none", "-o", "many.png", "many.pxg"},
     [](const Ran &ran) {
         ExpectStatus(ran, 1);
         ExpectErrors(ran, {"korvena-render: many.pxg: out of memory"});
         EXPECT_EQ(Names(ran.folder), std::vector<std::string>{"many.pxg"});
     }},
    // The BMP is made a row at a time and goes to its file as it is made: the picture and its
    // file (549 MiB each) never lie in memory together, which the bound would not hold.
    {"ABmpOfAPictureThatLeavesNoRoomForItInMemory",
     Files({{"half.pxg", Half}}),
     {"-f", "bmp", "half.pxg"},
     [](const Ran &ran) {
         ExpectStatus(ran, 0);
         ExpectErrors(ran, {});
         EXPECT_EQ(Names(ran.folder), (std::vector<std::string>{"half.bmp", "half.pxg"}));
         // 54 bytes of headers, then 12000 rows of 12000 pixels of 3 bytes.
         EXPECT_EQ(fs::file_size(ran.folder / "half.bmp"), 54u + 12000u * 12000u * 3u);
     }},
    {"AThumbnailOfAPictureThatLeavesNoRoomForIt",
     Files({{"large.pxg", "Size 13000 13000\nLine 0 0 9 9\n"}}),
     {"--size", "12000", "-o", "thumb.png", "large.pxg"},
     [](const Ran &ran) {
         ExpectStatus(ran, 1);
         ExpectErrors(ran, {"korvena-render: large.pxg: out of memory"});
         EXPECT_EQ(Names(ran.folder), std::vector<std::string>{"large.pxg"});
     }},

    // Valid files whatever the script: poppler opens every PDF, xmllint passes every SVG, and a
    // page or thumbnail is never empty of size.
    {"TheWidestPensIntoPdf",
     Files({{"pens.pxg", WidestPens}}),
     {"-f", "pdf", "pens.pxg"},
     [](const Ran &ran) {
         ExpectStatus(ran, 0);
         ExpectErrors(ran, WidestPensOutside);
         ExpectPdfPage(ran, "pens.pdf", "20 x 20", "[0 0 20 20]");
     }},
    {"TheWidestPensIntoSvg",
     Files({{"pens.pxg", WidestPens}}),
     {"-f", "svg", "pens.pxg"},
     [](const Ran &ran) {
         ExpectStatus(ran, 0);
         ExpectErrors(ran, WidestPensOutside);
         ExpectSvg(ran, "pens.svg");
     }},
    // Pages and pens beyond what Qt's PDF writer prints whole (it wraps numbers at 2^32 of its
    // dots, 1,200 an inch): the clip of a page 4,000,000 pixels wide at 1 dot per inch kept a
    // tenth of it, of a line 2^28 pixels long at 72 a twenty-fourth; a pen 1,820,807,529 wide at
    // 10 dots per inch painted nothing. Such a page is written in larger units (its
    // UserUnit) and such a pen as the area it covers.
    {"APdfPage4000000PixelsWideAt1DotPerInch",
     Files({{"wide.pxg", "Size 4000000 10\nReso 1\nBGCOLOR 0 0 0\nRect 0 0 4000000 10\n"}}),
     {"-f", "pdf", "wide.pxg"},
     [](const Ran &ran) {
         ExpectStatus(ran, 0);
         ExpectErrors(ran, {});
         ExpectPdfPage(ran, "wide.pdf", "9e+06 x 22.5", "[0 0.5 9000000 23] /UserUnit 32", 1,
                       {"-scale-to", "200"});
         ExpectPdfInkedAllOver(ran, "wide.pdf");
     }},
    {"APdfPageOf268435456By1At72DotsPerInch",
     Files({{"long.pxg", "Size 268435456 1\nReso 72\nLINECOLOR 0 0 0\nLine 0 0 268435456 0\n"}}),
     {"-f", "pdf", "long.pxg"},
     [](const Ran &ran) {
         ExpectStatus(ran, 0);
         ExpectErrors(ran, {});
         ExpectPdfPage(ran, "long.pdf", "8.38861e+06 x 0.03125",
                       "[0 0.96875 8388608 1] /UserUnit 32", 1, {"-scale-to", "200"});
         ExpectPdfInkedAllOver(ran, "long.pdf");
     }},
    {"APenWiderThanThePdfWriterPrints",
     Files({{"pen.pxg", "Size 100 100\nReso 10\nLINEWIDTH 1820807529\nLINECOLOR 0 0 0\n"
                        "Rect 10 10 50 50\nLine -2000000000 5 -1999999999 5\n"}}),
     {"-f", "pdf", "pen.pxg"},
     [](const Ran &ran) {
         ExpectStatus(ran, 0);
         // The line's pen, wide as it is, ends a billion pixels short of the picture.
         ExpectErrors(ran, {"pen.pxg:6: warning: \"Line\" lies wholly outside the 100 x 100 "
                            "picture; it draws nothing"});
         ExpectPdfPage(ran, "pen.pdf", "720 x 720", "[0 0 720 720]");
         ExpectPdfInkedAllOver(ran, "pen.pdf");
     }},
    // 360 dots per inch unless the script says otherwise: a pixel is a fifth of a point.
    {"APdfPageOfOnePixel",
     Files({{"one.pxg", "Size 1 1\nLine 0 0 1 1\n"}}),
     {"-f", "pdf", "one.pxg"},
     [](const Ran &ran) {
         ExpectStatus(ran, 0);
         ExpectErrors(ran, {});
         ExpectPdfPage(ran, "one.pdf", "0.2 x 0.2", "[0 0.8 0.2 1]");
     }},
    {"APdfPageOf2000By1",
     Files({{"flat.pxg", "Size 2000 1\nLine 0 0 9 0\n"}}),
     {"-f", "pdf", "flat.pxg"},
     [](const Ran &ran) {
         ExpectStatus(ran, 0);
         ExpectErrors(ran, {});
         ExpectPdfPage(ran, "flat.pdf", "400 x 0.2", "[0 0.8 400 1]");
     }},
    // 105 pixels at 100,000 dots per inch are 0.0756 points; one pixel 0.00072, kept to the
    // places its size needs. A page under a point hangs from the top of the point the writer
    // is given.
    {"APdfPageAt100000DotsPerInch",
     Files({{"fine.pxg", "Size 105 105\nReso 100000\nCircle 0 0 105 105\n"}}),
     {"-f", "pdf", "fine.pxg"},
     [](const Ran &ran) {
         ExpectStatus(ran, 0);
         ExpectErrors(ran, {});
         ExpectPdfPage(ran, "fine.pdf", "0.0756 x 0.0756", "[0 0.9244 0.0756 1]");
     }},
    {"APdfPageOfOnePixelAt100000DotsPerInch",
     Files({{"dot.pxg", "Size 1 1\nReso 100000\nLine 0 0 1 1\n"}}),
     {"-f", "pdf", "dot.pxg"},
     [](const Ran &ran) {
         ExpectStatus(ran, 0);
         ExpectErrors(ran, {});
         ExpectPdfPage(ran, "dot.pdf", "0.00072 x 0.00072", "[0 0.99928 0.00072 1]");
     }},
    // As the desktop's thumbnailer asks for it.
    {"AThumbnailOfAWideFlatPicture",
     Files({{"flat.pxg", "Size 400 2\nLine 0 0 400 2\n"}}),
     {"--size", "128", "-o", "thumb.png", "flat.pxg"},
     [](const Ran &ran) {
         ExpectStatus(ran, 0);
         ExpectErrors(ran, {});
         ExpectPng(ran / "thumb.png", 128, 1);
     }},
    // Vector text in linear time: four thousand lines of 507 characters, which laid out prefix by
    // prefix would take minutes, within the processor limit.
    {"TheMostTextAScriptMayHaveAsSvg",
     Repeated("text.pxg", "Size 400 400\n", LongText, MaxScriptBytes / AsanShare),
     {"-f", "svg", "text.pxg"},
     [](const Ran &ran) {
         ExpectStatus(ran, 0);
         // Each line says that its text runs past the picture's right edge, and nothing else.
         for (const std::string &line : Lines(ran.err)) {
             EXPECT_TRUE(line.ends_with(": warning: \"Text\" reaches outside the 400 x 400 "
                                        "picture; the part outside is cut off"))
                 << line;
         }
         ExpectSvg(ran, "text.svg");
     }},

    // Files: names that are no UTF-8, writes past the file-size limit, links, and folders that
    // take no new file.
    {"AScriptNamedInCp932",
     Files({{Cp932Stem + ".pxg", Small}}),
     {Cp932Stem + ".pxg"},
     [](const Ran &ran) {
         ExpectStatus(ran, 0);
         ExpectErrors(ran, {});
         ExpectPng(ran / (Cp932Stem + ".png"), 20, 10);
     }},
    {"AWriteOverTheFileSizeLimit",
     Files({{"big.pxg", "Size 400 400\nBGCOLOR 1 2 3\nRect 0 0 400 400\nLine 0 0 400 400\n"},
            {"big.bmp", "old"}}),
     {"-o", "big.bmp", "big.pxg"},
     [](const Ran &ran) {
         ExpectStatus(ran, 1);
         ExpectErrors(ran, {"korvena-render: big.pxg: can't write big.bmp: File too large"});
         EXPECT_EQ(ReadFile(ran / "big.bmp"), "old");
         EXPECT_EQ(Names(ran.folder), (std::vector<std::string>{"big.bmp", "big.pxg"}));
     },
     "/dev/null",
     4096},
    {"ADanglingLinkAsTheOutput",
     [](const fs::path &folder) {
         Files({{"s.pxg", Small}})(folder);
         fs::create_directory(folder / "sub");
         fs::create_symlink("sub/made.png", folder / "out.png");
     },
     {"-o", "out.png", "s.pxg"},
     [](const Ran &ran) {
         ExpectStatus(ran, 0);
         ExpectErrors(ran, {});
         EXPECT_TRUE(fs::is_symlink(ran / "out.png"));
         EXPECT_EQ(fs::read_symlink(ran / "out.png"), "sub/made.png");
         ExpectPng(ran / "sub/made.png", 20, 10);
         EXPECT_EQ(Names(ran / "sub"), std::vector<std::string>{"made.png"});
     }},
    {"ALiveLinkAsTheOutput",
     [](const fs::path &folder) {
         Files({{"s.pxg", Small}, {"sub/target.png", "old"}})(folder);
         fs::create_symlink("sub/target.png", folder / "out.png");
     },
     {"-o", "out.png", "s.pxg"},
     [](const Ran &ran) {
         ExpectStatus(ran, 0);
         ExpectErrors(ran, {});
         EXPECT_EQ(fs::read_symlink(ran / "out.png"), "sub/target.png");
         ExpectPng(ran / "sub/target.png", 20, 10);
         EXPECT_EQ(Names(ran / "sub"), std::vector<std::string>{"target.png"});
     }},
    // The folder takes no new file, but the file may be written: it is, in place, the same file.
    {"AFolderThatTakesNoNewFile",
     [](const fs::path &folder) {
         Files({{"s.pxg", Small}, {"locked/out.png", "old"}})(folder);
         fs::permissions(folder / "locked/out.png", fs::perms(0666));
         fs::permissions(folder / "locked", fs::perms(0555));
         struct stat info {};
         stat((folder / "locked/out.png").c_str(), &info);
         WriteFile(folder / "inode", std::to_string(info.st_ino));
     },
     {"-o", "locked/out.png", "s.pxg"},
     [](const Ran &ran) {
         ExpectStatus(ran, 0);
         ExpectErrors(ran, {});
         ExpectPng(ran / "locked/out.png", 20, 10);
         struct stat info {};
         ASSERT_EQ(stat((ran / "locked/out.png").c_str(), &info), 0);
         EXPECT_EQ(std::to_string(info.st_ino), ReadFile(ran / "inode"));
         EXPECT_EQ(Names(ran / "locked"), std::vector<std::string>{"out.png"});
     },
     "/dev/null",
     -1,
     true},
    {"ANewFileInAFolderThatTakesNone",
     [](const fs::path &folder) {
         Files({{"s.pxg", Small}, {"locked/out.png", "old"}})(folder);
         fs::permissions(folder / "locked", fs::perms(0555));
     },
     {"-o", "locked/new.png", "s.pxg"},
     [](const Ran &ran) {
         ExpectStatus(ran, 1);
         ExpectErrors(ran,
                      {"korvena-render: s.pxg: can't write locked/new.png: Permission denied"});
         EXPECT_EQ(Names(ran / "locked"), std::vector<std::string>{"out.png"});
         EXPECT_EQ(ReadFile(ran / "locked/out.png"), "old");
     },
     "/dev/null",
     -1,
     true},
};

// A script under bounds from where its picture can't be had to where it fits: wherever memory
// runs out, as the script is read, the drawing recorded or painted, the picture converted, or the
// document written by its engine, it is the script's error, said alone, and nothing is written.
// Ending a painter after its engine ran out would write the rest and ask for memory again
// (terminate, exit 134), or leave the device painted (Qt's warning); the check let a script it
// couldn't read end the process; Qt, converting a large picture in threads it couldn't start,
// waited for ever. Each did so over some 10 to 40 MiB of bounds, so the steps are finer.
struct Sweep {
    std::string what;   // the rows' names: what runs, as "TheMostLinesAScriptMayHaveAsPdf"
    std::string script; // its name, and its text
    std::function<void(const fs::path &)> make;
    std::vector<std::string> arguments;
    std::function<void(const Ran &)> fits; // checks what it wrote where it fitted
    long long lowest, highest, step;
};

std::vector<CommandCase> MemorySweep(const Sweep &sweep) {
    std::vector<CommandCase> rows;
    for (long long bound = sweep.lowest; bound <= sweep.highest; bound += sweep.step) {
        const bool first = bound == sweep.lowest, last = bound + sweep.step > sweep.highest;
        rows.push_back(
            {sweep.what + "In" + std::to_string(bound) + "MiB", sweep.make, sweep.arguments,
             [sweep, first, last](const Ran &ran) {
                 // The ends hold the sweep's range: the lowest is too small, the highest fits.
                 if (first)
                     ExpectStatus(ran, 1);
                 if (last)
                     ExpectStatus(ran, 0);
                 if (ran.status == 0) {
                     ExpectErrors(ran, {});
                     sweep.fits(ran);
                     return;
                 }
                 ExpectStatus(ran, 1);
                 ExpectErrors(ran, {"korvena-render: " + sweep.script + ": out of memory"});
                 EXPECT_EQ(ran.out, "");
                 EXPECT_EQ(Names(ran.folder), std::vector<std::string>{sweep.script});
             },
             "/dev/null", -1, false,
             "the sanitizer's own memory moves the bounds where memory runs out", bound});
    }
    return rows;
}

std::vector<CommandCase> MemorySweeps() {
    const auto lines = Repeated("lines.pxg", "Size 100 100\n", "Line 0 0 1 1\n", MaxScriptBytes);
    const Sweep sweeps[] = {
        {"TheMostLinesAScriptMayHaveChecked",
         "lines.pxg",
         lines,
         {"--check", "lines.pxg"},
         [](const Ran &ran) { EXPECT_EQ(ran.out, ""); },
         14,
         34,
         4},
        {"TheMostLinesAScriptMayHaveAsSvg",
         "lines.pxg",
         lines,
         {"-f", "svg", "lines.pxg"},
         [](const Ran &ran) { ExpectSvg(ran, "lines.svg"); },
         120,
         200,
         6},
        {"TheMostLinesAScriptMayHaveAsPdf",
         "lines.pxg",
         lines,
         {"-f", "pdf", "lines.pxg"},
         [](const Ran &ran) { ExpectPdfPage(ran, "lines.pdf", "20 x 20", "[0 0 20 20]"); },
         150,
         270,
         8},
        {"ALargeSeeThroughPicture",
         "large.pxg",
         Files({{"large.pxg", "Size 8000 8000\nLINEWIDTH 5\nCircle 10 10 7990 7990\n"}}),
         {"-b", "none", "large.pxg"},
         [](const Ran &ran) { ExpectPng(ran / "large.png", 8000, 8000); },
         276,
         340,
         8},
    };
    std::vector<CommandCase> rows;
    for (const Sweep &sweep : sweeps)
        std::ranges::move(MemorySweep(sweep), std::back_inserter(rows));
    return rows;
}

class HostileCommandTest : public ::testing::TestWithParam<CommandCase> {
protected:
    bounded::Folder folder_;
};

TEST_P(HostileCommandTest, EndsWithinItsBoundsWithTheExactResult) {
    const CommandCase &c = GetParam();
    if (KORVENA_ASAN && c.skipUnderAsan != nullptr)
        GTEST_SKIP() << c.skipUnderAsan;
    const fs::path work = folder_.Path() / "work";
    fs::create_directory(work);
    c.make(work);

    bounded::Child child;
    child.arguments = {KORVENA_RENDER};
    child.arguments.insert(child.arguments.end(), c.arguments.begin(), c.arguments.end());
    child.directory = work;
    child.input = fs::path(c.input).is_absolute() ? fs::path(c.input) : work / c.input;
    child.output = folder_.Path() / "stdout";
    child.errors = folder_.Path() / "stderr";
    // Messages in English, whatever the machine's language.
    child.environment = {"LANG=C.UTF-8", "LC_ALL=C.UTF-8", "LANGUAGE="};
    child.fileSizeLimit = c.fileSizeLimit;
    child.asNobody = c.asNobody;
    child.boundMiB = c.boundMiB;
    child.processLimit = c.processLimit;
    // Nobody may enter the folders and read the script, and no more.
    if (c.asNobody) {
        fs::permissions(folder_.Path(), fs::perms(0755));
        fs::permissions(work, fs::perms(0755));
    }
    const bounded::Ended ended = bounded::Run(child);
    Ran ran{work, ended.ExitCode(), ReadFile(child.output), ReadFile(child.errors)};
    ASSERT_TRUE(ended.Exited()) << "korvena-render " << ended.Describe() << "\n"
                                << ran.err.substr(0, 4000);
    EXPECT_LT(ended.peakMiB, c.boundMiB) << "beyond the memory bound";
    c.check(ran);
}

INSTANTIATE_TEST_SUITE_P(Commands, HostileCommandTest, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<CommandCase> &info) {
                             return info.param.name;
                         });
INSTANTIATE_TEST_SUITE_P(Memory, HostileCommandTest, ::testing::ValuesIn(MemorySweeps()),
                         [](const ::testing::TestParamInfo<CommandCase> &info) {
                             return info.param.name;
                         });

} // namespace
