// korvena-seal's options: rows of the same table machinery as korvena-render's, so parsing,
// --help, the man page and the completions are made alike.

#include "cli/OptionTable.h"

#include "korvena/platform/Messages.h"

namespace korvena {

namespace {

// One row per option, giving the option's names, the value's placeholder and help line, and how
// the value is read. Each row also gives the message for a refused value, the Request member the
// value lands in, and the man page text in roff (\fB bold, \fI italic, \fR roman, \- a hyphen). A
// Count is taken when above `.above` and at most `.most`: --dpi from 1 to 9600 and --weight from 0
// to 1000, as their messages say. A -f value must be one of the space-separated `.choices`;
// RunList lowers it and uses it as each file's extension. Help and Version take no value.
constexpr OptionRow Rows[] = {
    {.id = Option::Output,
     .shortName = 'o',
     .longNames = {"output"},
     .valueName = "PATH",
     .help = QT_TRANSLATE_NOOP("korvena-render",
                               "FILE.pxg for the script; FILE.png, .bmp, .svg or .pdf for the "
                               "picture; with --from, a folder. Default: the script on standard "
                               "output."),
     .kind = ValueKind::Path,
     .refused = QT_TRANSLATE_NOOP("korvena-render", "-o needs a file or folder name"),
     .lands = &Request::output,
     .man = R"(Where the seal goes: a \fB.pxg\fR file receives the script; a \fB.png\fR,
\fB.bmp\fR, \fB.svg\fR or \fB.pdf\fR file the picture, drawn from the script.
With \fB\-\-from\fR, the folder that receives a file for each row (made when
missing).
Without it, the script goes to standard output.)"},
    {.id = Option::Format,
     .shortName = 'f',
     .longNames = {"format"},
     .valueName = "FMT",
     .help = QT_TRANSLATE_NOOP("korvena-render",
                               "With --from: what each row makes, pxg (default), png, bmp, svg "
                               "or pdf."),
     .kind = ValueKind::Choice,
     .choices = "pxg png bmp svg pdf",
     .refused =
         QT_TRANSLATE_NOOP("korvena-render", "unknown format '%2' (pxg, png, bmp, svg or pdf)"),
     .lands = &Request::format,
     .man = R"(With \fB\-\-from\fR: what each row makes in the folder, \fBpxg\fR (the
default), \fBpng\fR, \fBbmp\fR, \fBsvg\fR or \fBpdf\fR.)"},
    {.id = Option::KeepScript,
     .longNames = {"script"},
     .valueName = "FILE",
     .help = QT_TRANSLATE_NOOP("korvena-render",
                               "Keep the script too, in FILE, when -o names a picture."),
     .kind = ValueKind::Path,
     .refused = QT_TRANSLATE_NOOP("korvena-render", "--script needs a file name"),
     .lands = &Request::script,
     .man = R"(Also write the script to \fIFILE\fR when \fB\-o\fR names a picture.)"},
    {.id = Option::SealSize,
     .shortName = 's',
     .longNames = {"size"},
     .valueName = "SIZE",
     .help = QT_TRANSLATE_NOOP(
         "korvena-render",
         "The diameter or side, in mm, or with in, pt or px: customary sizes are 10.5, 12, "
         "13.5, 15, 16.5, 18, 21 and 24 mm. Default: personal 12, square 24, representative "
         "18, bank 16.5, date 18 mm."),
     .kind = ValueKind::Length,
     .refused = QT_TRANSLATE_NOOP("korvena-render",
                                  "--%1 needs a length such as 12, 13.5mm, 0.5in, 36pt or "
                                  "170px, not '%2'"),
     .lands = &Request::sealSize,
     .man = R"(The seal's diameter, or a square seal's side: millimetres by default, or
with a unit, \fBmm\fR, \fBcm\fR, \fBin\fR, \fBpt\fR or \fBpx\fR.
Customary sizes are 10.5, 12, 13.5, 15, 16.5, 18, 21 and 24 mm.
The defaults: personal 12, square 24, representative 18, bank 16.5 and date 18 mm.)"},
    {.id = Option::SealDpi,
     .longNames = {"dpi"},
     .valueName = "N",
     .help = QT_TRANSLATE_NOOP("korvena-render",
                               "The script's resolution (Reso), dots per inch; default 360."),
     .kind = ValueKind::Count,
     .above = 0,
     .most = 9600,
     .refused =
         QT_TRANSLATE_NOOP("korvena-render", "--%1 needs a whole number from 1 to 9600, not '%2'"),
     .lands = &Request::sealDpi,
     .man = R"(The script's resolution (\fBReso\fR), in dots per inch; 360 by default.
The seal's size in pixels follows from it.)"},
    {.id = Option::Font,
     .longNames = {"font"},
     .valueName = "FACE",
     .help = QT_TRANSLATE_NOOP("korvena-render",
                               "Any installed face, as FONTNAME names it; default a Mincho "
                               "(ＭＳ 明朝)."),
     .kind = ValueKind::Text,
     .refused = QT_TRANSLATE_NOOP("korvena-render", "--font needs a face name"),
     .lands = &Request::font,
     .man = R"(The face the characters are drawn in, as \fBFONTNAME\fR names it: any
installed face, or a Windows face name that stands for one.
The default is a Mincho (ＭＳ 明朝).)"},
    {.id = Option::Weight,
     .longNames = {"weight"},
     .valueName = "N",
     .help = QT_TRANSLATE_NOOP("korvena-render", "Strokes thickened by N pixels, as a carved line "
                                                 "is; default a 24th of the characters' height."),
     .kind = ValueKind::Count,
     .above = -1,
     .most = 1000,
     .refused =
         QT_TRANSLATE_NOOP("korvena-render", "--%1 needs a whole number from 0 to 1000, not '%2'"),
     .lands = &Request::weight,
     .man = R"(Strokes thickened by \fIN\fR pixels (\fBFONTWEIGHT\fR), as a carved line
is; the fitting counts the thicker strokes.
By default each block's strokes are thickened by a 24th of its characters'
height; 0 draws the face's own strokes.)"},
    {.id = Option::Color,
     .longNames = {"color"},
     .valueName = "COLOR",
     .help = QT_TRANSLATE_NOOP("korvena-render",
                               "The ink: a colour name or #RRGGBB; default #D3381C, a vermilion."),
     .kind = ValueKind::Colour,
     .refused = QT_TRANSLATE_NOOP("korvena-render", "--%1 can't be '%2': name a colour"),
     .lands = &Request::color,
     .man = R"(The ink's colour: an SVG colour name or \fB#RRGGBB\fR; a vermilion,
#D3381C, by default.)"},
    {.id = Option::From,
     .longNames = {"from"},
     .valueName = "FILE",
     .help = QT_TRANSLATE_NOOP("korvena-render",
                               "A seal for each row of FILE (CSV: kind,size,word[,word...]; "
                               "CP932 or UTF-8), into the folder -o names."),
     .kind = ValueKind::Path,
     .refused = QT_TRANSLATE_NOOP("korvena-render", "--from needs a file name"),
     .lands = &Request::from,
     .man = R"(Makes a seal for each row of \fIFILE\fR, a list of orders in CSV:
\fIkind\fB,\fIsize\fB,\fIword\fR[\fB,\fIword\fR...], a header row allowed first,
an empty size for the kind's default.
The file may be CP932, as spreadsheets in Japan save it, or UTF-8 with or
without a byte-order mark.
Each row becomes a file in the folder \fB\-o\fR names; a bad row is reported
as \fIFILE\fB:\fILINE\fB:\fR and the others are still made.)"},
    {.id = Option::Help,
     .shortName = 'h',
     .longNames = {"help"},
     .help = QT_TRANSLATE_NOOP("korvena-render", "Displays help on commandline options."),
     .lands = &Request::help,
     .man = R"(Show the options, the kinds and examples.)"},
    {.id = Option::Version,
     .shortName = 'v',
     .longNames = {"version"},
     .help = QT_TRANSLATE_NOOP("korvena-render", "Displays version information."),
     .lands = &Request::version,
     .man = R"(Show the version.)"},
};

// The positional arguments, with their two usage forms and their help. The first word is the kind
// and the rest are its words, as RunRequest splits them.
const ArgumentRow Words = {
    "KIND WORD", "KIND WORD...",
    QT_TRANSLATE_NOOP("korvena-render",
                      "The kind of seal (personal, square, representative, bank or date, or "
                      "their Japanese names) and its words.")};

// The one-sentence description of the program, marked for translation under the korvena-render
// context like every text here.
const char *const Description = QT_TRANSLATE_NOOP(
    "korvena-render", "Writes a fitted Korvena graphic script (.pxg) for a seal from its words, "
                      "and draws it if asked.");

// The text after the options: the kinds with their Japanese names and what each puts where, how
// the fitting behaves, the exit statuses matching ExitOk, ExitFailed and ExitUsage, and examples.
// Status 1 says "some row" because a failed row under --from still lets the others be made. The
// raw string begins with a newline, so the text starts on a line of its own. QT_TRANSLATE_NOOP
// only marks the text for extraction; it is translated where it is used.
const char *const Epilogue = QT_TRANSLATE_NOOP("korvena-render", R"(
Kinds:
  personal        認印, 実印: a person's name, one column up to three
                  characters, two read from the right for more (山本一郎:
                  山本 on the right); a family and a given name given apart
                  go one to a column
  square          角印: 4 to 20 characters in a grid, read from the right
  representative  代表者印: the company's name around the ring, then the
                  middle words (default 代表取締役印)
  bank            銀行印: the same with 銀行之印 in the middle
  date            日付印: the top word and the bottom word (a name), today's
                  date between them, as R8.12.13

The script is fitted to the font's real glyphs: the characters of a block
share one size, nothing touches a line, and its first line is the command that
made it.

Exit status:
  0  done
  1  a seal could not be made or written (with --from: some row)
  2  bad usage

Examples:
  korvena-seal personal 山本一郎 -o yamamoto.pxg
  korvena-seal representative 株式会社青葉電機 --size 18 -o aoba.png
  korvena-seal square 株式会社青葉電機之印 --size 24mm --dpi 1200 -o kakuin.svg
  korvena-seal date 経理部 山田 -o date.pxg
  korvena-seal --from orders.csv -o seals/ -f png
)");

} // namespace

// Built on the first call and then kept; a function-local static is initialised only once, even
// when several threads call at the same time. The last two values are an empty string and the five
// kind names, space-separated, the same five the kind error message lists.
const ProgramOptions &SealProgram() {
    static const ProgramOptions program{"korvena-seal",
                                        Rows,
                                        &Words,
                                        Description,
                                        Epilogue,
                                        "",
                                        "personal square representative bank date"};
    return program;
}

} // namespace korvena
