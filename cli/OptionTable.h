#pragma once

// korvena-render's options, one row each: the names, the help, the value and its bounds, the
// outputs it has a use with, what it can't come with and where it lands. Parsing, the checks,
// --help, the man page's option list and the shell completions are all made from these rows.
// Needs no Qt, so the command line can leave it.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace korvena {

enum class Option {
    Output,
    Format,
    Date,
    Transparent,
    Size,
    Check,
    Jobs,
    ListCommands,
    Quiet,
    Strict,
    InputEncoding,
    Background,
    Zoom,
    Dpi,
    Width,
    Height,
    Antialias,
    Onto,
    At,
    Page,
    Blend,
    Mirror,
    Negative,
    TextAsPaths,
    Watch,
    Help,
    HelpAll,
    Version,
    // korvena-seal's own; the rows above that it shares keep their ids.
    SealSize,
    SealDpi,
    Font,
    Weight,
    Color,
    From,
    KeepScript,
};
inline constexpr int OptionCount = static_cast<int>(Option::KeepScript) + 1;

// A set of options, one bit each.
using OptionSet = std::uint64_t;
constexpr OptionSet Bit(Option option) {
    return OptionSet{1} << static_cast<int>(option);
}

// How a value is read and checked.
enum class ValueKind {
    None,   // a switch
    Path,   // a file or folder name, not empty
    Choice, // one of the row's choices, in any case
    Date,   // YYYY-MM-DD, a real date
    Count,  // a whole number within the bounds
    Factor, // a number within the bounds
    Colour, // a colour, as the caller reads colours
    Text,   // any text, not empty
    Length, // a number above 0 with a unit, mm, in, pt or px (mm when none)
    Point,  // X,Y on a page: lengths in mm (the default), pt or in
    Pages,  // all, last, N, or a list of them and ranges A-B
};

// The outputs an option has a use with.
enum class Fits {
    Any,
    Raster,     // png and bmp: the vector formats have the script's physical size
    SeeThrough, // png, svg and pdf: BMP has no transparency
    Pdf,        // pdf alone
    Vector,     // svg and pdf
};

// What the command line asks for, each value read and checked: the command line's side of the
// Renderer's settings.
struct Request {
    std::vector<std::string> scripts;
    std::optional<std::string> output, format, date, inputEncoding, background, onto, at, page,
        blend;
    std::optional<int> size, jobs, dpi, width, height;
    std::optional<double> zoom;
    // korvena-seal
    std::optional<std::string> sealSize, font, color, from, script;
    std::optional<int> sealDpi, weight;
    bool transparent = false, check = false, listCommands = false, quiet = false, strict = false,
         antialias = false, mirror = false, negative = false, textAsPaths = false, watch = false,
         help = false, helpAll = false, version = false;
};

using Destination = std::variant<bool Request::*, std::optional<std::string> Request::*,
                                 std::optional<int> Request::*, std::optional<double> Request::*>;

struct OptionRow {
    Option id;
    char shortName = 0; // none when 0
    // The last is the name messages use.
    std::array<std::string_view, 2> longNames{};
    std::string_view valueName{}; // empty for a switch
    const char *help = nullptr;   // for --help, translated
    ValueKind kind = ValueKind::None;
    std::string_view choices{}; // Choice: the names taken, in any case, space-separated
    // Count and Factor: the value lies above `above`, at most `most`.
    double above = 0, most = 0;
    const char *refused = nullptr; // a value refused: %1 the option's name, %2 the value
    Fits fits = Fits::Any;
    bool (*fitsWhen)(std::string_view value) = nullptr; // `fits` holds only for such values
    // Saying it doesn't fit the output, where the kind's own words would not (%1 its name).
    const char *misfit = nullptr;
    OptionSet excludes = 0;         // what can't come with it
    const char *excluded = nullptr; // saying so: %1 this option's name, %2 the other's
    OptionSet needs = 0;            // what must come with it
    const char *needed = nullptr;   // saying so: %1 this option's name, %2 the other's
    Destination lands{};
    // Its entry in the man page (roff); empty where it shares the next row's.
    std::string_view man{};
};

// The positional arguments, as --help shows them.
struct ArgumentRow {
    std::string_view name, syntax;
    const char *help;
};

std::span<const OptionRow> OptionTable();
// The row of an option of either program.
const OptionRow &RowOf(Option option);
const ArgumentRow &ScriptArguments();

// What --help says before the options and after the arguments (translated).
extern const char *const ProgramDescription;
extern const char *const HelpEpilogue;

// A program's options: its rows, its arguments and what --help says around them. Parsing, the
// checks, --help, the man page and the completions take one.
struct ProgramOptions {
    std::string_view name; // "korvena-render"
    std::span<const OptionRow> rows;
    const ArgumentRow *arguments;
    const char *description, *epilogue; // translated
    // The files its arguments name, as a glob ("*.[pP][xX][gG]"), or else the words they are.
    std::string_view argumentFiles, argumentWords;
};

const ProgramOptions &RenderProgram();
// korvena-seal's (cli/SealOptionTable.cpp).
const ProgramOptions &SealProgram();

// A length as korvena-seal's --size takes it: a number and a unit (mm, in, pt or px; mm when none),
// in millimetres or, for px, in pixels.
struct Length {
    double value = 0;
    bool pixels = false;
    double given = 0;        // as typed, in its unit
    std::string_view unit{}; // "mm" where none was typed
};
std::optional<Length> ReadLength(std::string_view text);

// The name messages use ("background"), and every name the row answers to.
std::string_view MessageName(const OptionRow &row);
std::vector<std::string_view> LongNames(const OptionRow &row);
// The names as --help lists them: "-b, --background-color, --background <COLOR>".
std::string HelpNames(const OptionRow &row);
std::vector<std::string_view> Choices(const OptionRow &row);

// Whether a colour as --background takes it leaves the surface see-through: none, transparent
// or #AARRGGBB below FF.
bool SeeThroughColour(std::string_view colour);

} // namespace korvena
