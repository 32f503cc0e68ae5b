#include "cli/OptionTable.h"

#include "cli/Colour.h"
#include "cli/OptionParser.h"
#include "korvena/platform/Messages.h"

#include <algorithm>
#include <climits>

namespace korvena {

namespace {

// Shared by the rows they concern, so each is said one way.
constexpr const char *NeedsCount =
    QT_TRANSLATE_NOOP("korvena-render", "--%1 needs a whole number above 0, not '%2'");
constexpr const char *ChooseOneSizing =
    QT_TRANSLATE_NOOP("korvena-render", "choose one of --size, --zoom, --dpi and --width/--height");

constexpr double MostInt = INT_MAX;
constexpr OptionSet Sizings = Bit(Option::Size) | Bit(Option::Zoom) | Bit(Option::Dpi) |
                              Bit(Option::Width) | Bit(Option::Height);
constexpr OptionSet Stamping =
    Bit(Option::Onto) | Bit(Option::At) | Bit(Option::Page) | Bit(Option::Blend);
constexpr const char *PlacesOnto = QT_TRANSLATE_NOOP(
    "korvena-render", "--%1 places the seal on a document: give the document with --%2");
// What only a render has a use for.
constexpr OptionSet Rendering =
    Bit(Option::Output) | Bit(Option::Format) | Bit(Option::Transparent) | Bit(Option::Size) |
    Bit(Option::Quiet) | Bit(Option::Background) | Sizings | Bit(Option::Antialias) | Stamping |
    Bit(Option::Mirror) | Bit(Option::Negative) | Bit(Option::TextAsPaths) | Bit(Option::Watch);

// In the order --help lists them.
constexpr OptionRow Rows[] = {
    {.id = Option::Output,
     .shortName = 'o',
     .longNames = {"output"},
     .valueName = "PATH",
     .help = QT_TRANSLATE_NOOP("korvena-render", "Output file; a folder when several scripts "
                                                 "are given; - for standard output."),
     .kind = ValueKind::Path,
     .refused = QT_TRANSLATE_NOOP("korvena-render", "-o needs a file or folder name"),
     .lands = &Request::output,
     .man = R"(The output file, or \fB\-\fR for standard output.
With several scripts, a folder that receives one file for each script; it is
made when missing.
A single script also goes into a folder when \fIPATH\fR is an existing folder
or ends in \fB/\fR.
Several scripts and a \fIPATH\fR ending in \fB.pdf\fR make one PDF with a page
for each script.
A device or pipe (\fI/dev/null\fR, \fI/dev/stdout\fR) is written directly.)"},
    {.id = Option::Format,
     .shortName = 'f',
     .longNames = {"format"},
     .valueName = "FMT",
     .help = QT_TRANSLATE_NOOP("korvena-render", "png (default), svg, pdf or bmp; otherwise "
                                                 "taken from the output's extension."),
     .kind = ValueKind::Choice,
     .choices = "png svg pdf bmp",
     .refused = QT_TRANSLATE_NOOP("korvena-render", "unknown format '%2' (png, svg, pdf or bmp)"),
     .lands = &Request::format,
     .man = R"(\fBpng\fR (the default), \fBsvg\fR, \fBpdf\fR or \fBbmp\fR.
Without it the format comes from the extension of the \fB\-o\fR file.)"},
    {.id = Option::Date,
     .longNames = {"date"},
     .valueName = "YYYY-MM-DD",
     .help =
         QT_TRANSLATE_NOOP("korvena-render", "The date the Date command draws, instead of today."),
     .kind = ValueKind::Date,
     .refused =
         QT_TRANSLATE_NOOP("korvena-render", "--%1 needs a real date as YYYY-MM-DD, not '%2'"),
     .lands = &Request::date,
     .man = R"(The date the \fBDate\fR command draws, instead of today.)"},
    {.id = Option::Transparent,
     .longNames = {"transparent"},
     .help = QT_TRANSLATE_NOOP("korvena-render",
                               "The surface starts transparent instead of white (png, svg, pdf)."),
     .fits = Fits::SeeThrough,
     .lands = &Request::transparent,
     .man = R"(The surface starts transparent instead of white, so only the drawn pixels
are painted (png, svg, pdf).)"},
    {.id = Option::Size,
     .longNames = {"size"},
     .valueName = "N",
     .help = QT_TRANSLATE_NOOP("korvena-render", "Scale the picture to fit N x N pixels, for "
                                                 "thumbnails (png, bmp)."),
     .kind = ValueKind::Count,
     .most = MostInt,
     .refused = NeedsCount,
     .fits = Fits::Raster,
     .excludes = Sizings & ~Bit(Option::Size),
     .excluded = ChooseOneSizing,
     .lands = &Request::size,
     .man = R"(Scale the picture to fit \fIN\fR\~\(mu\~\fIN\fR pixels, keeping its
proportions (png, bmp).
Used by the desktop's thumbnailer.)"},
    {.id = Option::Check,
     .longNames = {"check"},
     .help = QT_TRANSLATE_NOOP("korvena-render", "Render nothing; report findings as "
                                                 "FILE:LINE: warning: MESSAGE."),
     .excludes = Rendering,
     .excluded =
         QT_TRANSLATE_NOOP("korvena-render", "--%1 renders nothing; --%2 has no use with it"),
     .lands = &Request::check,
     .man = R"(Render nothing; report lines that do something other than what they seem to,
one a line, as \fIFILE\fB:\fILINE\fB: warning: \fIMESSAGE\fR on standard
output: words that name no command, missing or non-numeric arguments, a
drawing before the first \fBSize\fR, a \fBSize\fR after the picture exists,
an unknown \fBLINESTYLE\fR word, a \fB;\fR after leading blanks (not a
comment), lines longer than 1023 bytes, NUL and control-Z bytes that cut the
reading short, and face names that no installed font matches.
\fILINE\fR is the line of the file, comments and blank lines counted.
A script saved as UTF-8 gets one finding that says so and how to convert it.
Bytes that are not CP932 are shown as \fB\\x\fINN\fR.
A render prints the same findings on standard error while it renders.)"},
    {.id = Option::Jobs,
     .shortName = 'j',
     .longNames = {"jobs"},
     .valueName = "N",
     .help = QT_TRANSLATE_NOOP("korvena-render",
                               "Render N scripts at once (default: the number of cores)."),
     .kind = ValueKind::Count,
     .most = MostInt,
     .refused = NeedsCount,
     .lands = &Request::jobs,
     .man = R"(Render \fIN\fR scripts at once; the default is the number of cores.)"},
    {.id = Option::ListCommands,
     .longNames = {"list-commands"},
     .help = QT_TRANSLATE_NOOP("korvena-render", "List the command keywords with their arguments."),
     .lands = &Request::listCommands,
     .man = R"(List the command keywords with their arguments and what each does; the
additions below are marked, since other programs that read \fI.pxg\fR files
ignore their lines.)"},
    {.id = Option::Quiet,
     .shortName = 'q',
     .longNames = {"quiet"},
     .help = QT_TRANSLATE_NOOP("korvena-render",
                               "Don't print the findings and notes of a render, only errors."),
     .lands = &Request::quiet,
     .man = R"(Don't print the findings and notes of a render; errors are still printed.)"},
    {.id = Option::Strict,
     .longNames = {"strict"},
     .help = QT_TRANSLATE_NOOP("korvena-render", "Exit with status 1 when a rendered script has "
                                                 "findings (the picture is still written)."),
     .lands = &Request::strict,
     .man = R"(Exit with status 1 when a rendered script has findings.
The picture is still written.)"},
    {.id = Option::InputEncoding,
     .longNames = {"input-encoding"},
     .valueName = "ENC",
     .help = QT_TRANSLATE_NOOP("korvena-render",
                               "What the scripts are written in: cp932 (the default, as the "
                               "editor saves them) or utf-8."),
     .kind = ValueKind::Choice,
     .choices = "cp932 utf-8 shift_jis sjis utf8",
     .refused = QT_TRANSLATE_NOOP("korvena-render", "unknown input encoding '%2' (cp932 or utf-8)"),
     .lands = &Request::inputEncoding,
     .man = R"(What the scripts are written in: \fBcp932\fR (the default, what the editor
saves) or \fButf\-8\fR, which is converted to CP932 as the script is read.
A character CP932 lacks, or bytes that are not UTF-8, are an error that names
the line and the character.)"},
    // Named as rsvg-convert names them.
    {.id = Option::Background,
     .shortName = 'b',
     .longNames = {"background-color", "background"},
     .valueName = "COLOR",
     .help = QT_TRANSLATE_NOOP("korvena-render",
                               "The colour the surface starts in: a name, #RRGGBB, #AARRGGBB, "
                               "or none (transparent; png, svg, pdf). Default white."),
     .kind = ValueKind::Colour,
     .refused = QT_TRANSLATE_NOOP(
         "korvena-render", "--%1 needs a colour (a name, #RRGGBB, #AARRGGBB or none), not '%2'"),
     .fits = Fits::SeeThrough,
     .fitsWhen = SeeThroughColour,
     .lands = &Request::background,
     .man = R"(The colour the surface starts in: a colour name, \fB#RRGGBB\fR,
\fB#AARRGGBB\fR, or \fBnone\fR for transparent (png, svg, pdf).
White by default.)"},
    {.id = Option::Zoom,
     .shortName = 'z',
     .longNames = {"zoom"},
     .valueName = "FACTOR",
     .help = QT_TRANSLATE_NOOP("korvena-render",
                               "Enlarge (or reduce) the picture by FACTOR; enlarged shapes are "
                               "drawn again, sharp (png, bmp)."),
     .kind = ValueKind::Factor,
     .most = 1e6,
     .refused = QT_TRANSLATE_NOOP("korvena-render", "--%1 needs a factor above 0, not '%2'"),
     .fits = Fits::Raster,
     .excludes = Sizings & ~Bit(Option::Zoom),
     .excluded = ChooseOneSizing,
     .lands = &Request::zoom},
    {.id = Option::Dpi,
     .shortName = 'd',
     .longNames = {"dpi"},
     .valueName = "N",
     .help = QT_TRANSLATE_NOOP("korvena-render",
                               "Write the picture at N dots per inch instead of the script's "
                               "resolution (png, bmp)."),
     .kind = ValueKind::Count,
     .most = MostInt,
     .refused = NeedsCount,
     .fits = Fits::Raster,
     .excludes = Sizings & ~Bit(Option::Dpi),
     .excluded = ChooseOneSizing,
     .lands = &Request::dpi},
    {.id = Option::Width,
     .shortName = 'w',
     .longNames = {"width"},
     .valueName = "N",
     .help = QT_TRANSLATE_NOOP("korvena-render", "Write the picture N pixels wide, its height "
                                                 "in proportion (png, bmp)."),
     .kind = ValueKind::Count,
     .most = MostInt,
     .refused = NeedsCount,
     .fits = Fits::Raster,
     .excludes = Sizings & ~(Bit(Option::Width) | Bit(Option::Height)),
     .excluded = ChooseOneSizing,
     .lands = &Request::width},
    {.id = Option::Height,
     .longNames = {"height"},
     .valueName = "N",
     .help = QT_TRANSLATE_NOOP("korvena-render", "Write the picture N pixels high; with "
                                                 "--width, to fit inside both (png, bmp)."),
     .kind = ValueKind::Count,
     .most = MostInt,
     .refused = NeedsCount,
     .fits = Fits::Raster,
     .excludes = Sizings & ~(Bit(Option::Width) | Bit(Option::Height)),
     .excluded = ChooseOneSizing,
     .lands = &Request::height,
     .man = R"(Write the picture larger or smaller: by a factor, at \fIN\fR dots per inch
instead of the script's resolution, or \fIN\fR pixels wide or high (the other
side in proportion; both: to fit inside) (png, bmp).
An enlarged picture draws the script's shapes again at its size, so its edges
stay sharp, and its density says the size it has; \fB\-\-size\fR does the
same when it enlarges.
At most one of these and \fB\-\-size\fR; the picture is bounded like any
other (1\~GiB).)"},
    {.id = Option::Antialias,
     .longNames = {"antialias"},
     .help = QT_TRANSLATE_NOOP("korvena-render",
                               "Draw the picture smooth, with antialiased edges, at whatever size "
                               "it is written (png, bmp)."),
     .fits = Fits::Raster,
     .lands = &Request::antialias,
     .man = R"(Draw the picture smooth: the script's shapes and text are drawn again with
antialiased edges at the size the picture is written, its own or another
option's, as an enlargement always is (png, bmp).
For documents and screens; a seal maker's picture stays sharp without it.)"},
    {.id = Option::Onto,
     .longNames = {"onto"},
     .valueName = "PDF",
     .help = QT_TRANSLATE_NOOP("korvena-render",
                               "Stamp the seal onto this PDF document, at its physical size, "
                               "and write the whole document (pdf)."),
     .kind = ValueKind::Path,
     .refused = QT_TRANSLATE_NOOP("korvena-render", "--%1 needs a PDF document's file name"),
     .fits = Fits::Pdf,
     .needs = Bit(Option::At),
     .needed = QT_TRANSLATE_NOOP("korvena-render",
                                 "--%1 needs the point where the seal goes: give --%2 X,Y"),
     .lands = &Request::onto},
    {.id = Option::At,
     .longNames = {"at"},
     .valueName = "X,Y",
     .help = QT_TRANSLATE_NOOP("korvena-render",
                               "Where the seal's centre goes, from the page's top-left corner: "
                               "lengths in mm (default), pt or in, e.g. 160mm,40mm."),
     .kind = ValueKind::Point,
     .refused = QT_TRANSLATE_NOOP("korvena-render",
                                  "--%1 needs a point as X,Y with lengths in mm, pt or in "
                                  "(160mm,40mm), not '%2'"),
     .fits = Fits::Pdf,
     .needs = Bit(Option::Onto),
     .needed = PlacesOnto,
     .lands = &Request::at},
    {.id = Option::Page,
     .longNames = {"page"},
     .valueName = "PAGES",
     .help = QT_TRANSLATE_NOOP("korvena-render",
                               "The pages stamped: a number (default 1), last, all, or a list "
                               "such as 1,3-5."),
     .kind = ValueKind::Pages,
     .refused = QT_TRANSLATE_NOOP("korvena-render",
                                  "--%1 needs page numbers from 1, last or all, as a list such "
                                  "as 1,3-5, not '%2'"),
     .fits = Fits::Pdf,
     .needs = Bit(Option::Onto),
     .needed = PlacesOnto,
     .lands = &Request::page},
    {.id = Option::Blend,
     .longNames = {"blend"},
     .valueName = "MODE",
     .help = QT_TRANSLATE_NOOP("korvena-render",
                               "How the seal's ink meets the page: multiply (default: what is "
                               "printed shows through) or normal (the seal covers it)."),
     .kind = ValueKind::Choice,
     .choices = "multiply normal",
     .refused = QT_TRANSLATE_NOOP("korvena-render", "unknown blend '%2' (multiply or normal)"),
     .fits = Fits::Pdf,
     .needs = Bit(Option::Onto),
     .needed = PlacesOnto,
     .lands = &Request::blend,
     .man = R"(Stamp the seal onto the PDF document \fIPDF\fR and write the whole document,
its pages, text, links, form fields, outlines and metadata kept, to the output
(a PDF; \fB\-o\fR may name the document itself, which is then replaced whole).
The seal keeps its physical size and stays vectors; its characters go in as
outlines, so the document's text is what it was.
\fB\-\-at\fR puts the seal's centre \fIX\fR across and \fIY\fR down from the
page's top-left corner as it is shown, each a length in \fBmm\fR (the default),
\fBpt\fR or \fBin\fR.
\fB\-\-page\fR chooses the pages: a number (1 by default), \fBlast\fR,
\fBall\fR, or a list of them and ranges (\fB1,3\-5\fR, \fB2\-last\fR).
\fB\-\-blend multiply\fR (the default) lets the ink darken the page as ink
does, so printed black stays black under red; \fBnormal\fR covers it.
The seal starts transparent unless \fB\-b\fR gives a colour.
A file that is not a PDF, one damaged beyond repair, one whose changes need a
password, a page it lacks or a point off the page is an error and writes
nothing; a document repaired as it was read is a note.)"},
    {.id = Option::Mirror,
     .longNames = {"mirror"},
     .help = QT_TRANSLATE_NOOP("korvena-render",
                               "Mirror the picture left for right, as a stamp is carved (every "
                               "format; svg and pdf keep their text as mirrored text)."),
     .lands = &Request::mirror,
     .man = R"(Mirror the picture left for right, as the rubber or wood of a stamp is cut.
PNG and BMP have their rows reversed; SVG and PDF draw the whole drawing through
a mirroring transform, so their text stays text, in mirrored glyphs.
The size, density and physical size stay as they are.)"},
    {.id = Option::Negative,
     .longNames = {"negative"},
     .help = QT_TRANSLATE_NOOP("korvena-render",
                               "Exchange ink and paper inside the picture, for an engraver "
                               "(png, bmp)."),
     .fits = Fits::Raster,
     .misfit = QT_TRANSLATE_NOOP("korvena-render",
                                 "--%1 exchanges the pixels of ink and paper: use it with png or "
                                 "bmp"),
     .lands = &Request::negative,
     .man = R"(Exchange ink and paper inside the picture, for an engraver who cuts away what
prints.
A picture of two colours (a seal's ink and its paper, a see-through paper
included) has them swapped; any other has every pixel's colour inverted, its
transparency kept.
With B\-\-mirrorR the picture is mirrored as well.
The size, density and physical size stay as they are (png, bmp).)"},
    {.id = Option::TextAsPaths,
     .longNames = {"text-as-paths"},
     .help = QT_TRANSLATE_NOOP("korvena-render",
                               "Write glyphs as filled outlines instead of text in a font, so "
                               "that any viewer shows the same shapes (svg, pdf)."),
     .fits = Fits::Vector,
     .misfit = QT_TRANSLATE_NOOP("korvena-render",
                                 "--%1 writes the text of vector outputs: use it with svg or pdf"),
     .lands = &Request::textAsPaths,
     .man = R"(Write every glyph as a filled outline instead of text in a font: the SVG has
no text elements and the PDF embeds no fonts, so an engraver's program or a
browser without the IPA fonts shows the same shapes.
Without it, the SVG names its font followed by a list of Japanese faces of the
same kind and a generic family (svg, pdf).)"},
    {.id = Option::Watch,
     .longNames = {"watch"},
     .help = QT_TRANSLATE_NOOP("korvena-render",
                               "Render the script again whenever its file changes, until "
                               "stopped."),
     .lands = &Request::watch,
     .man = R"(Render the one script given, then again whenever its file changes \(em also
when an editor saves by writing a new file and renaming it over the old one
\(em until stopped with Ctrl+C: a live preview beside an editor of one's own.)"},
    {.id = Option::Help,
     .shortName = 'h',
     .longNames = {"help"},
     .help = QT_TRANSLATE_NOOP("korvena-render", "Displays help on commandline options."),
     .lands = &Request::help},
    // Once Qt's name for help with its own options; this program has none to add.
    {.id = Option::HelpAll,
     .longNames = {"help-all"},
     .help = QT_TRANSLATE_NOOP("korvena-render", "Displays help including Qt specific options."),
     .lands = &Request::helpAll,
     .man = R"(Show the options, output naming and exit statuses.)"},
    {.id = Option::Version,
     .shortName = 'v',
     .longNames = {"version"},
     .help = QT_TRANSLATE_NOOP("korvena-render", "Displays version information."),
     .lands = &Request::version,
     .man = R"(Show the version.)"},
};

static_assert(std::size(Rows) == static_cast<size_t>(Option::Version) + 1);

constexpr bool InTableOrder() {
    for (size_t i = 0; i < std::size(Rows); ++i) {
        if (Rows[i].id != static_cast<Option>(i))
            return false;
    }
    return std::size(Rows) == static_cast<size_t>(Option::Version) + 1;
}

const ArgumentRow Scripts = {
    "SCRIPT", "SCRIPT...",
    QT_TRANSLATE_NOOP("korvena-render", "Script files to render; - for standard input.")};

} // namespace

const char *const ProgramDescription = QT_TRANSLATE_NOOP(
    "korvena-render",
    "Renders Korvena graphic scripts (.pxg) to PNG, BMP, SVG or PDF without a display.");

const char *const HelpEpilogue = QT_TRANSLATE_NOOP("korvena-render", R"(
Output files:
  One script without -o writes beside the script, its extension replaced by the
  format's (seal.pxg -> seal.png); standard input without -o writes to standard
  output. -o names the file, or a folder (an existing one, or a name ending in
  "/") that receives SCRIPT-NAME.EXT. Several scripts write beside each script,
  or into the folder -o names (made when missing). A file is replaced only once
  its new content is complete, and never the script itself.

Formats:
  png  the picture with the script's resolution as its density (pHYs); a
       palette PNG when it has at most 256 colours
  bmp  the picture, 24 bits a pixel, with its density
  svg  vectors (shapes as paths, text as text) at the physical size the
       resolution gives: 400 pixels at 14173 pixels per metre are 28.22 mm
  pdf  the same vectors on a page of that size
  A script that makes no picture (no line asks for the canvas), or one without
  pixels (Size 0 100), is an error: there is nothing to write.

Findings:
  While rendering, what a script seems to get wrong (a word that names no
  command, an argument that reads as 0, text in another encoding) is printed
  on standard error as FILE:LINE: warning: MESSAGE, the same findings --check
  prints on standard output. The picture is still written; -q silences them.

Exit status:
  0  every script rendered (with --check: no findings)
  1  a script could not be read or rendered (with --check or --strict:
     findings); the others are still rendered
  2  bad usage

Examples:
  korvena-render seal.pxg                      writes seal.png
  korvena-render -f pdf -o seal.pdf seal.pxg
  korvena-render --date 2000-02-06 examples/*.pxg -o out/
  korvena-render --size 128 -o thumb.png seal.pxg
  korvena-render - < seal.pxg > seal.png
  korvena-render --check examples/*.pxg
  korvena-render seal.pxg --onto invoice.pdf --at 160mm,40mm -o stamped.pdf
)");

std::span<const OptionRow> OptionTable() {
    static_assert(InTableOrder(), "a row's place is its Option's value");
    return Rows;
}

const OptionRow &RowOf(Option option) {
    const auto index = static_cast<size_t>(option);
    if (index < std::size(Rows))
        return Rows[index];
    for (const OptionRow &row : SealProgram().rows) {
        if (row.id == option)
            return row;
    }
    return Rows[0];
}

const ProgramOptions &RenderProgram() {
    static const ProgramOptions program{
        "korvena-render", Rows, &Scripts, ProgramDescription, HelpEpilogue, "*.[pP][xX][gG]", ""};
    return program;
}

std::optional<Length> ReadLength(std::string_view text) {
    const std::optional<Measure> measure = ReadMeasure(text, {"mm", "in", "pt", "px"});
    if (!measure || !(measure->number > 0) || measure->number > 1e6)
        return std::nullopt;
    Length length;
    length.unit = measure->unit.empty() ? "mm" : measure->unit;
    length.pixels = length.unit == "px";
    length.given = measure->number;
    const double millimetres = length.unit == "in" ? 25.4 : length.unit == "pt" ? 25.4 / 72 : 1;
    length.value = measure->number * millimetres;
    return length;
}

const ArgumentRow &ScriptArguments() {
    return Scripts;
}

std::vector<std::string_view> LongNames(const OptionRow &row) {
    std::vector<std::string_view> names;
    for (std::string_view name : row.longNames) {
        if (!name.empty())
            names.push_back(name);
    }
    return names;
}

std::string_view MessageName(const OptionRow &row) {
    return LongNames(row).back();
}

std::string HelpNames(const OptionRow &row) {
    std::string names;
    if (row.shortName != 0)
        names = std::string{'-', row.shortName};
    for (std::string_view name : LongNames(row))
        names += (names.empty() ? "--" : ", --") + std::string(name);
    if (!row.valueName.empty())
        names += " <" + std::string(row.valueName) + '>';
    return names;
}

std::vector<std::string_view> Choices(const OptionRow &row) {
    std::vector<std::string_view> choices;
    std::string_view rest = row.choices;
    while (!rest.empty()) {
        const size_t end = std::min(rest.find(' '), rest.size());
        if (end > 0)
            choices.push_back(rest.substr(0, end));
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return choices;
}

bool SeeThroughColour(std::string_view colour) {
    const std::optional<std::uint32_t> argb = ReadColour(colour);
    return argb && *argb >> 24 != 0xFF;
}

} // namespace korvena
