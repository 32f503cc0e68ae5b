// korvena-render's option table and what is made of it, without Qt: reading the arguments, the
// checks and their messages, --help, the man page's option list and the shell completions.

#include "cli/HelpText.h"
#include "cli/OptionPages.h"
#include "cli/OptionParser.h"
#include "cli/OptionTable.h"
#include "cli/Placement.h"
#include "korvena/platform/Messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

using namespace korvena;

namespace {

// Reads the whole file as bytes; binary keeps line endings as stored. A file that can't be opened
// gives an empty string, which the man-page tests catch before comparing.
std::string ReadFile(const std::string &name) {
    std::ifstream file(name, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::string> Arguments(std::initializer_list<const char *> words) {
    // ReadArguments expects argv-style words with the program name first, so the typed words start
    // at index 1.
    std::vector<std::string> arguments = {"korvena-render"};
    arguments.insert(arguments.end(), words.begin(), words.end());
    return arguments;
}

std::string Read(std::initializer_list<const char *> words, GivenOptions &given) {
    // An empty string means every word was read; otherwise it is the refusal message.
    return ReadArguments(Arguments(words), given).value_or("");
}

// Every name a row answers to, as typed.
std::vector<std::string> TypedNames(const OptionRow &row) {
    // For a row with short name 'o' and long name "output" this gives "-o" and "--output". A short
    // name of 0 means the row has none.
    std::vector<std::string> names;
    if (row.shortName != 0)
        names.push_back(std::string{'-', row.shortName});
    for (std::string_view name : LongNames(row))
        names.push_back("--" + std::string(name));
    return names;
}

// Runs a shell command; its exit status and what it printed.
std::pair<int, std::string> Shell(const std::string &command) {
    std::string output;
    // Merges stderr into the output so a shell's error text reaches the failure message.
    FILE *pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return {-1, output};
    char buffer[4096];
    for (size_t count; (count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, count);
    const int status = pclose(pipe);
    // A command that did not exit normally, such as one killed by a signal, reports -1, as a
    // failed popen does above.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

std::string ShellQuoted(const std::string &text) {
    // Wraps the text in single quotes and writes each quote inside as '\'' (close, escaped quote,
    // reopen). So it's becomes 'it'\''s', and the shell gets the text unchanged, blanks and empty
    // words included.
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + '\'';
}

// Whether `word` stands in `text` as a word of its own, not part of a longer name.
bool HasWord(std::string_view text, std::string_view word) {
    // Letters, digits, '-' and '_' continue a name, so "--help" does not count as found inside
    // "--help-all".
    const auto inName = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
    };
    // Searching again from at + 1 tries every occurrence, since the first may sit inside a longer
    // name while a later one stands alone.
    for (size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
        const size_t end = at + word.size();
        if ((at == 0 || !inName(text[at - 1])) && (end == text.size() || !inName(text[end])))
            return true;
    }
    return false;
}

std::string Collapsed(std::string_view text) {
    // Turns each run of spaces and newlines into one space and drops blanks at the start, so "a \n
    // b" becomes "a b". Tabs and a single trailing space are kept. Comparing collapsed text
    // ignores where --help wrapped its lines.
    std::string collapsed;
    for (char c : text) {
        const bool blank = c == ' ' || c == '\n';
        if (!blank || (!collapsed.empty() && collapsed.back() != ' '))
            collapsed += blank ? ' ' : c;
    }
    return collapsed;
}

} // namespace

TEST(KorvenaRenderOptions, EveryRowIsWhole) {
    std::set<std::string> names;
    for (const OptionRow &row : OptionTable()) {
        const std::string context = HelpNames(row);
        // RowOf must give back this very row, not another row with the same id.
        EXPECT_EQ(&RowOf(row.id), &row) << context;
        ASSERT_NE(row.help, nullptr) << context;
        EXPECT_FALSE(std::string_view(row.help).empty()) << context;
        EXPECT_FALSE(LongNames(row).empty()) << context;
        // Every short and long name goes into one set, so a name shared by two rows fails the
        // insert.
        for (const std::string &name : TypedNames(row))
            EXPECT_TRUE(names.insert(name).second) << name << " names two rows";
        // A value has a kind, a way to be refused and a field of its own; a switch none.
        const bool valued = !row.valueName.empty();
        EXPECT_EQ(valued, row.kind != ValueKind::None) << context;
        EXPECT_EQ(valued, row.refused != nullptr) << context;
        EXPECT_EQ(valued, !std::holds_alternative<bool Request::*>(row.lands)) << context;
        if (row.kind == ValueKind::Count || row.kind == ValueKind::Factor) {
            // The lower bound is exclusive and the upper inclusive, as the bounds loop below
            // checks, so above must be under most for any value to pass.
            EXPECT_LT(row.above, row.most) << context;
        }
        EXPECT_EQ(row.kind == ValueKind::Choice, !Choices(row).empty()) << context;
        // An exclusion mask and its message come together, and a row's mask never holds its own
        // bit.
        EXPECT_EQ(row.excludes != 0, row.excluded != nullptr) << context;
        EXPECT_EQ(row.excludes & Bit(row.id), 0u) << context;
    }
    // A row without text of its own shares the next one's, so the last has its own.
    EXPECT_FALSE(OptionTable().back().man.empty());
}

// Each spelling users have typed: values in the same word or the next, runs of switches, the
// last of a repeated option, a value that looks like an option, "--" and "-".
TEST(KorvenaRenderOptions, ReadsArgumentsAsUsersTypeThem) {
    // values lists the options expected to be set, a switch with an empty value. scripts lists the
    // leftover words, in order.
    struct Case {
        std::initializer_list<const char *> words;
        std::vector<std::pair<Option, std::string>> values;
        std::vector<std::string> scripts;
    };
    // -qj2 reads q as a switch and the rest of the word as j's value. A valued option takes the
    // next word even when it looks like an option, such as -q or --. After the first "--" every
    // word, another "--" included, is a script, and a lone "-" is one too.
    const Case cases[] = {
        {{"-ofile.png", "a.pxg"}, {{Option::Output, "file.png"}}, {"a.pxg"}},
        {{"-o=file.png", "a.pxg"}, {{Option::Output, "file.png"}}, {"a.pxg"}},
        {{"-o", "file.png", "a.pxg"}, {{Option::Output, "file.png"}}, {"a.pxg"}},
        {{"--output=file.png", "a.pxg"}, {{Option::Output, "file.png"}}, {"a.pxg"}},
        {{"a.pxg", "--output", "file.png"}, {{Option::Output, "file.png"}}, {"a.pxg"}},
        {{"--output=", "a.pxg"}, {{Option::Output, ""}}, {"a.pxg"}},
        {{"-o=", "a.pxg"}, {{Option::Output, ""}}, {"a.pxg"}},
        {{"-o", "", "a.pxg"}, {{Option::Output, ""}}, {"a.pxg"}},
        {{"-qj2", "a.pxg"}, {{Option::Quiet, ""}, {Option::Jobs, "2"}}, {"a.pxg"}},
        {{"-qj", "2", "a.pxg"}, {{Option::Quiet, ""}, {Option::Jobs, "2"}}, {"a.pxg"}},
        {{"-o", "-q", "a.pxg"}, {{Option::Output, "-q"}}, {"a.pxg"}},
        {{"-o", "--", "a.pxg"}, {{Option::Output, "--"}}, {"a.pxg"}},
        {{"--height", "-1", "a.pxg"}, {{Option::Height, "-1"}}, {"a.pxg"}},
        {{"-o", "a", "-o", "b", "x.pxg"}, {{Option::Output, "b"}}, {"x.pxg"}},
        {{"--background", "red", "-b", "blue", "x"}, {{Option::Background, "blue"}}, {"x"}},
        {{"-", "--", "--weird.pxg", "--", "-q"}, {}, {"-", "--weird.pxg", "--", "-q"}},
        {{"-h"}, {{Option::Help, ""}}, {}},
        {{"--help-all"}, {{Option::HelpAll, ""}}, {}},
        {{"[x].pxg", "a,b.pxg"}, {}, {"[x].pxg", "a,b.pxg"}},
    };
    for (const Case &c : cases) {
        GivenOptions given;
        std::string context;
        for (const char *word : c.words)
            context += std::string(word) + ' ';
        ASSERT_EQ(Read(c.words, given), "") << context;
        // Counting every row that was set catches an option given beyond the expected ones.
        int count = 0;
        for (const OptionRow &row : OptionTable())
            count += given.has(row.id);
        EXPECT_EQ(count, static_cast<int>(c.values.size())) << context;
        for (const auto &[option, value] : c.values) {
            ASSERT_TRUE(given.has(option)) << context;
            EXPECT_EQ(given.value(option), value) << context;
        }
        EXPECT_EQ(given.scripts, c.scripts) << context;
    }
}

TEST(KorvenaRenderOptions, RefusesWordsItCantRead) {
    struct Case {
        std::initializer_list<const char *> words;
        std::string says;
    };
    // Unknown names are gathered, so two give one plural message. --out is not taken as short for
    // --output. A missing value outranks an unknown name, and the message quotes the word as
    // typed, -qo included. A switch refuses a value after '='.
    const Case cases[] = {
        {{"--no-such", "a.pxg"}, "Unknown option 'no-such'."},
        {{"--no-such=3", "a.pxg"}, "Unknown option 'no-such'."},
        {{"-x", "a.pxg"}, "Unknown option 'x'."},
        {{"-qx", "a.pxg"}, "Unknown option 'x'."},
        {{"-xq", "a.pxg"}, "Unknown option 'x'."},
        {{"--no-such", "-y", "a.pxg"}, "Unknown options: no-such, y."},
        {{"--out", "x", "a.pxg"}, "Unknown option 'out'."},
        {{"-o"}, "Missing value after '-o'."},
        {{"a.pxg", "--date"}, "Missing value after '--date'."},
        {{"-qo"}, "Missing value after '-qo'."},
        {{"--no-such", "-o"}, "Missing value after '-o'."},
        {{"--quiet=1", "a.pxg"}, "Unexpected value after '--quiet'."},
    };
    for (const Case &c : cases) {
        GivenOptions given;
        EXPECT_EQ(Read(c.words, given), c.says) << *c.words.begin();
    }
}

// Each kind of value within its bounds, and refused past them with the row's message.
TEST(KorvenaRenderOptions, RefusesValuesByKindAndBounds) {
    const auto land = [](Option option, const std::string &value) {
        // Puts the value straight into given, as if typed, and lands it into a Request. The colour
        // check accepts only "red", so the Background cases need no real colour names. An empty
        // result means the value was taken.
        GivenOptions given;
        given.values[static_cast<size_t>(option)] = value;
        Request request;
        return LandValues(given, request, [](std::string_view colour) { return colour == "red"; })
            .value_or("");
    };
    struct Case {
        Option option;
        std::string value, says; // nothing said: taken
    };
    const std::string pointNeeded =
        "--at needs a point as X,Y with lengths in mm, pt or in (160mm,40mm), not ";
    const std::string pagesNeeded =
        "--page needs page numbers from 1, last or all, as a list such as 1,3-5, not ";
    // Formats, encodings, page words and blends match in any case. Blanks around numbers and
    // points are allowed, and a leading + is read. Hexadecimal, a comma decimal, infinity, NaN, -0
    // and 2147483648, one past the largest 32-bit int, are refused. 2001-02-29 is refused because
    // 2001 has no 29 February.
    const Case cases[] = {
        {Option::Output, "", "-o needs a file or folder name"},
        {Option::Output, "-", ""},
        {Option::Format, "GIF", "unknown format 'GIF' (png, svg, pdf or bmp)"},
        {Option::Format, "PdF", ""},
        {Option::InputEncoding, "latin1", "unknown input encoding 'latin1' (cp932 or utf-8)"},
        {Option::InputEncoding, "UTF8", ""},
        {Option::Date, "2001-02-29", "--date needs a real date as YYYY-MM-DD, not '2001-02-29'"},
        {Option::Date, "2000-02-29", ""},
        {Option::Background, "nocolour",
         "--background needs a colour (a name, #RRGGBB, #AARRGGBB or none), not 'nocolour'"},
        {Option::Background, "red", ""},
        {Option::Size, "1.5", "--size needs a whole number above 0, not '1.5'"},
        {Option::Size, " 12 ", ""},
        {Option::Jobs, "+5", ""},
        {Option::Jobs, "x", "--jobs needs a whole number above 0, not 'x'"},
        {Option::Width, "0x10", "--width needs a whole number above 0, not '0x10'"},
        {Option::Height, "2147483648", "--height needs a whole number above 0, not '2147483648'"},
        {Option::Zoom, ".5", ""},
        {Option::Zoom, "1e-3", ""},
        {Option::Zoom, "inf", "--zoom needs a factor above 0, not 'inf'"},
        {Option::Zoom, "nan", "--zoom needs a factor above 0, not 'nan'"},
        {Option::Zoom, "0x2", "--zoom needs a factor above 0, not '0x2'"},
        {Option::Zoom, "-0", "--zoom needs a factor above 0, not '-0'"},
        {Option::Zoom, "1,5", "--zoom needs a factor above 0, not '1,5'"},
        {Option::Onto, "", "--onto needs a PDF document's file name"},
        {Option::Onto, "invoice.pdf", ""},
        {Option::At, "160mm,40mm", ""},
        {Option::At, " 453.5pt , 1.5IN ", ""},
        {Option::At, "-3,0", ""}, // off the page: the document says so
        {Option::At, "160", pointNeeded + "'160'"},
        {Option::At, "1,2,3", pointNeeded + "'1,2,3'"},
        {Option::At, "1cm,2cm", pointNeeded + "'1cm,2cm'"},
        {Option::At, "nan,1", pointNeeded + "'nan,1'"},
        {Option::At, "1e400,1", pointNeeded + "'1e400,1'"},
        {Option::At, ",", pointNeeded + "','"},
        {Option::Page, "1,3-5", ""},
        {Option::Page, "LAST", ""},
        {Option::Page, "all", ""},
        {Option::Page, "2-last", ""},
        {Option::Page, "0", pagesNeeded + "'0'"},
        {Option::Page, "1,,2", pagesNeeded + "'1,,2'"},
        {Option::Page, "-3", pagesNeeded + "'-3'"},
        {Option::Page, "3-", pagesNeeded + "'3-'"},
        {Option::Page, "1.5", pagesNeeded + "'1.5'"},
        {Option::Page, "all,2", pagesNeeded + "'all,2'"},
        {Option::Blend, "Multiply", ""},
        {Option::Blend, "screen", "unknown blend 'screen' (multiply or normal)"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(land(c.option, c.value), c.says) << HelpNames(RowOf(c.option)) << c.value;

    // Every bounded row at its bounds: above the lower one, at most the upper one.
    for (const OptionRow &row : OptionTable()) {
        // Only Count and Factor rows have numeric bounds to test.
        if (row.kind != ValueKind::Count && row.kind != ValueKind::Factor)
            continue;
        const auto number = [&row](double value) {
            // Counts print floored at 12 digits so they read as plain whole numbers. Factors print
            // with 17 significant digits, enough for the text to read back as the same double.
            std::ostringstream text;
            text.precision(row.kind == ValueKind::Count ? 12 : 17);
            text << (row.kind == ValueKind::Count ? std::floor(value) : value);
            return text.str();
        };
        // A count steps by 1 and a factor by a billionth of its upper bound, which stays beside
        // the bound yet still prints differently at 17 digits.
        const double step = row.kind == ValueKind::Count ? 1 : row.most * 1e-9;
        // A count row bounded by 0 and 64 would try 0 (refused, since the lower bound is
        // exclusive), 1 and 64 (both taken) and 65 (refused).
        for (const auto &[value, taken] :
             {std::pair{row.above, false}, std::pair{row.above + step, true},
              std::pair{row.most, true}, std::pair{row.most + step, false}}) {
            const std::string said = land(row.id, number(value));
            EXPECT_EQ(said.empty(), taken) << HelpNames(row) << ' ' << number(value) << said;
            if (!taken) {
                // A refusal must name the row as its messages do.
                EXPECT_NE(said.find(std::string(MessageName(row))), std::string::npos) << said;
            }
        }
    }
}

// Every pair the table excludes is refused, either way round, with the excluding row's words.
TEST(KorvenaRenderOptions, RefusesWhatCantComeTogether) {
    // Every ordered pair of rows, each row with itself too, is given a value and checked against
    // the table's own masks.
    for (const OptionRow &row : OptionTable()) {
        for (const OptionRow &other : OptionTable()) {
            GivenOptions given;
            given.values[static_cast<size_t>(row.id)] = "1";
            given.values[static_cast<size_t>(other.id)] = "1";
            const bool excluded =
                (row.excludes & Bit(other.id)) != 0 || (other.excludes & Bit(row.id)) != 0;
            // A pair is lacking when either row needs an option outside the two. Onto alone, for
            // instance, must be lacking, since the conflict checks below refuse it.
            const bool lacking = ((row.needs | other.needs) & ~(Bit(row.id) | Bit(other.id))) != 0;
            // A row paired with itself is never excluded, only possibly lacking.
            EXPECT_EQ(FindConflict(given).has_value(), (excluded && &row != &other) || lacking)
                << HelpNames(row) << " with " << HelpNames(other);
        }
    }
    const auto conflict = [](std::initializer_list<Option> options) {
        GivenOptions given;
        for (Option option : options)
            given.values[static_cast<size_t>(option)] = "1";
        return FindConflict(given).value_or("");
    };
    // The message uses the excluding row's words and names the other option, whichever order the
    // two are given in.
    EXPECT_EQ(conflict({Option::Check, Option::Output}),
              "--check renders nothing; --output has no use with it");
    EXPECT_EQ(conflict({Option::Background, Option::Check}),
              "--check renders nothing; --background has no use with it");
    EXPECT_EQ(conflict({Option::Zoom, Option::Dpi}),
              "choose one of --size, --zoom, --dpi and --width/--height");
    // Width and Height belong to one sizing choice and may be given together.
    EXPECT_EQ(conflict({Option::Width, Option::Height, Option::Jobs}), "");
    EXPECT_EQ(conflict({Option::Check, Option::Jobs, Option::Strict, Option::Date,
                        Option::InputEncoding}),
              "");
    // Stamping comes whole: the document and the point, the pages and blend only with them.
    EXPECT_EQ(conflict({Option::Onto}),
              "--onto needs the point where the seal goes: give --at X,Y");
    EXPECT_EQ(conflict({Option::At}),
              "--at places the seal on a document: give the document with --onto");
    EXPECT_EQ(conflict({Option::Page, Option::At}),
              "--at places the seal on a document: give the document with --onto");
    EXPECT_EQ(conflict({Option::Blend}),
              "--blend places the seal on a document: give the document with --onto");
    EXPECT_EQ(conflict({Option::Onto, Option::At, Option::Page, Option::Blend}), "");
    EXPECT_EQ(conflict({Option::Onto, Option::At, Option::Check}),
              "--check renders nothing; --onto has no use with it");
}

TEST(KorvenaRenderOptions, RefusesWhatTheOutputHasNoUseFor) {
    // The traits stand for what an output can hold: a vector output without raster pixels, and a
    // raster without transparency.
    const OutputTraits vector{.raster = false, .transparency = true};
    const OutputTraits bmp{.raster = true, .transparency = false};
    struct Case {
        Option option;
        std::string value;
        OutputTraits output;
        std::string says;
    };
    const std::string raster = " sizes a raster picture: use it with png or bmp (svg and pdf "
                               "have the script's physical size)";
    const std::string seeThrough = " needs png, svg or pdf: BMP has no transparency";
    // vector leaves .pdf unset, and the stamping cases expect stamping refused with it.
    const OutputTraits pdf{.raster = false, .transparency = true, .pdf = true};
    const std::string onlyPdf = " writes a PDF document: use it with pdf output (-f pdf or -o "
                                "NAME.pdf)";
    // Sizing options fit only raster output, transparency options only outputs that have it, and
    // stamping only PDF. A background is refused on BMP only when it is see-through: none, or an
    // #AARRGGBB whose alpha is below ff, such as 80. --text-as-paths is refused on raster output
    // even with transparency.
    const Case cases[] = {
        {Option::Size, "64", vector, "--size" + raster},
        {Option::Zoom, "2", vector, "--zoom" + raster},
        {Option::Dpi, "72", vector, "--dpi" + raster},
        {Option::Width, "9", vector, "--width" + raster},
        {Option::Height, "9", vector, "--height" + raster},
        {Option::Antialias, "", vector, "--antialias" + raster},
        {Option::Antialias, "", bmp, ""},
        {Option::Size, "64", bmp, ""},
        {Option::Transparent, "", bmp, "--transparent" + seeThrough},
        {Option::Transparent, "", vector, ""},
        {Option::Background, "none", bmp, "--background" + seeThrough},
        {Option::Background, "#80ff0000", bmp, "--background" + seeThrough},
        {Option::Background, "#ff00ff00", bmp, ""},
        {Option::Background, "white", bmp, ""},
        {Option::Background, "none", vector, ""},
        {Option::Output, "x.svg", vector, ""},
        {Option::Onto, "a.pdf", vector, "--onto" + onlyPdf},
        {Option::At, "1,1", bmp, "--at" + onlyPdf},
        {Option::Page, "2", vector, "--page" + onlyPdf},
        {Option::Blend, "normal", bmp, "--blend" + onlyPdf},
        {Option::Onto, "a.pdf", pdf, ""},
        {Option::Blend, "normal", pdf, ""},
        {Option::Negative, "", vector,
         "--negative exchanges the pixels of ink and paper: use it with png or bmp"},
        {Option::Negative, "", bmp, ""},
        {Option::Mirror, "", vector, ""},
        {Option::Mirror, "", bmp, ""},
        {Option::TextAsPaths, "", bmp,
         "--text-as-paths writes the text of vector outputs: use it with svg or pdf"},
        {Option::TextAsPaths, "", OutputTraits{.raster = true, .transparency = true},
         "--text-as-paths writes the text of vector outputs: use it with svg or pdf"},
        {Option::TextAsPaths, "", vector, ""},
    };
    for (const Case &c : cases) {
        GivenOptions given;
        given.values[static_cast<size_t>(c.option)] = c.value;
        EXPECT_EQ(FindMisfit(given, c.output).value_or(""), c.says)
            << HelpNames(RowOf(c.option)) << ' ' << c.value;
    }
}

TEST(KorvenaRenderOptions, SubstitutesInOnePass) {
    // Text put in for %2 is not searched again, so the "%1" it brings stays. A placeholder without
    // an argument, such as %3 with one argument, and a lone % stay as written.
    EXPECT_EQ(FillPlaceholders("--%1 needs %2, not '%2'", {"zoom", "%1"}),
              "--zoom needs %1, not '%1'");
    EXPECT_EQ(FillPlaceholders("100% of %3", {"a"}), "100% of %3");
}

// Every row's help is looked up through the message lookup, so a translation reaches --help.
TEST(KorvenaRenderOptions, HelpCarriesEveryRowTranslated) {
    // text keeps its line breaks so each row's line start can be found. english is collapsed so
    // that help wrapped across lines still matches the row's help.
    const std::string text = HelpText();
    const std::string english = Collapsed(text);
    for (const OptionRow &row : OptionTable()) {
        // Each row's line opens with two spaces, the names as --help shows them, and a blank.
        EXPECT_NE(text.find("\n  " + HelpNames(row) + ' '), std::string::npos) << row.help;
        EXPECT_NE(english.find(Collapsed(row.help)), std::string::npos) << row.help;
    }
    // Marks every looked-up string with << and >>. The thread_local string outlives the call, so
    // the pointer returned stays valid until the next lookup on that thread overwrites it.
    SetMessageLookup([](const char *, const char *english) {
        thread_local std::string marked;
        marked = "<<" + std::string(english) + ">>";
        return marked.c_str();
    });
    const std::string translated = Collapsed(HelpText());
    // Clears the lookup so the check below, and later tests, see English again.
    SetMessageLookup(nullptr);
    for (const OptionRow &row : OptionTable())
        EXPECT_NE(translated.find(Collapsed("<<" + std::string(row.help) + ">>")),
                  std::string::npos)
            << row.help;
    // The nested markers show "[options]" looked up on its own and placed inside the usage line's
    // translation.
    EXPECT_NE(translated.find("<<Usage: korvena-render <<[options]>> SCRIPT...>>"),
              std::string::npos);
    EXPECT_EQ(Collapsed(HelpText()), english) << "English again without a translator";
}

// The columns --help has always had: the text wrapped at blanks to end by column 79, where a
// line after the first counts from its second character; a line without blanks cut short.
// Japanese text counts its wide characters as the terminal shows them and breaks between them.
TEST(KorvenaRenderOptions, OptionColumnsWrapAsTheyAlwaysHave) {
    struct Case {
        std::string names;
        int width;
        std::string text, lines;
    };
    const std::string pad = std::string(10, ' ');
    // A row opens with two spaces, the names padded to width and one space, so text starts at
    // column width + 3: width 4 gives "  -a   short". With width 70 the first line holds 79 - 73 =
    // 6 characters, "abcdef". Later lines count from their second character and hold 7, "ghijklm".
    // Names longer than width are cut into pieces of width characters. In the wide case three
    // characters fill the first line; the second line could take three, but then 。 would start a
    // line, so one goes down with it.
    const Case cases[] = {
        {"-a", 4, "short", "  -a   short\n"},
        {"-a", 60, "one two three four five",
         "  -a" + std::string(59, ' ') + "one two three\n" + std::string(63, ' ') + "four five\n"},
        {"-a", 70, "abcdefghijklmn",
         "  -a" + std::string(69, ' ') + "abcdef\n" + std::string(73, ' ') + "ghijklm\n" +
             std::string(73, ' ') + "n\n"},
        {"-a", 4, "a\nb", "  -a   a\n       b\n"},
        {"-b, --background-color", 10, "x", "  -b, --back x\n  ground-col\n  or\n"},
        // Wide characters take two columns, and Japanese breaks between them, but a stop never
        // starts a line: the character before it goes down with it.
        {"-a", 70, "ああああああ。",
         "  -a" + std::string(69, ' ') + "あああ\n" + std::string(73, ' ') + "ああ\n" +
             std::string(73, ' ') + "あ。\n"},
        // Words of narrow characters stay whole, and brackets stay with what they hold.
        {"-a", 60, "画像を N x N ピクセルに収まるよう拡大縮小します（png、bmp）。",
         "  -a" + std::string(59, ' ') + "画像を N x N ピ\n" + std::string(63, ' ') +
             "クセルに収まるよ\n" + std::string(63, ' ') + "う拡大縮小します\n" +
             std::string(63, ' ') + "（png、bmp）。\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(OptionColumns(c.names, c.width, c.text), c.lines) << c.text;
}

// korvena-seal's page as well: its own rows, and none of korvena-render's that it lacks.
TEST(KorvenaRenderOptions, SealManPageOptionListIsItsTables) {
    // WithManOptions rebuilds the page's option list from korvena-seal's tables. The checked-in
    // page must already equal the result, and the failure text names the target that rewrites it.
    const std::string page = ReadFile(KORVENA_SOURCE_DIR "/resources/desktop/korvena-seal.1");
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(WithManOptions(page, SealProgram()).value_or(""), page)
        << "run: cmake --build BUILD --target korvena_render_man";
    // roff writes each '-' as "\-", so these look for --from, which must be listed, and for
    // --list-commands, which must not.
    EXPECT_NE(page.find("\\-\\-from"), std::string::npos);
    EXPECT_EQ(page.find("\\-\\-list\\-commands"), std::string::npos);
}

// The page in the sources carries the table's option list, word for word; the build target
// korvena_render_man rewrites it.
TEST(KorvenaRenderOptions, ManPageOptionListIsTheTables) {
    const std::string page = ReadFile(KORVENA_SOURCE_DIR "/resources/desktop/korvena-render.1");
    ASSERT_FALSE(page.empty());
    // With no program given, the page is rebuilt from korvena-render's table.
    EXPECT_EQ(WithManOptions(page).value_or(""), page)
        << "run: cmake --build BUILD --target korvena_render_man";
    const std::string options = ManOptions();
    for (const OptionRow &row : OptionTable()) {
        for (const std::string &name : TypedNames(row)) {
            std::string roff;
            for (char c : name)
                roff += c == '-' ? std::string("\\-") : std::string(1, c);
            EXPECT_NE(options.find("\\fB" + roff + "\\fR"), std::string::npos) << name;
        }
    }
    // Two help lines are checked word for word, one with its N set in italics by \fI...\fR.
    for (std::string_view text : {std::string_view("Render \\fIN\\fR scripts at once"),
                                  std::string_view("Show the version.")})
        EXPECT_NE(options.find(text), std::string::npos) << text;
}

// What the build installs is what the table makes, every name in it, and the shells read it.
TEST(KorvenaRenderOptions, CompletionsCarryEveryRowAndParse) {
    const std::string bash = ReadFile(KORVENA_BASH_COMPLETION);
    const std::string zsh = ReadFile(KORVENA_ZSH_COMPLETION);
    // The installed completion files must equal what the table generates now.
    EXPECT_EQ(bash, BashCompletion());
    EXPECT_EQ(zsh, ZshCompletion());
    for (const OptionRow &row : OptionTable()) {
        for (const std::string &name : TypedNames(row)) {
            // HasWord rather than find, so --help is not satisfied by --help-all alone.
            EXPECT_TRUE(HasWord(bash, name)) << name;
            EXPECT_TRUE(HasWord(zsh, name)) << name;
        }
        for (std::string_view choice : Choices(row)) {
            EXPECT_TRUE(HasWord(bash, choice)) << choice;
            EXPECT_TRUE(HasWord(zsh, choice)) << choice;
        }
    }
    // -n makes each shell parse the script without running it, so only a syntax error gives a
    // nonzero status.
    const auto [bashStatus, bashSays] = Shell("bash -n " KORVENA_BASH_COMPLETION);
    EXPECT_EQ(bashStatus, 0) << bashSays;
    const auto [zshStatus, zshSays] = Shell("zsh -n " KORVENA_ZSH_COMPLETION);
    EXPECT_EQ(zshStatus, 0) << zshSays << " (scripts/install-deps installs zsh)";
}

// The bash completion at work: what it offers after each of these command lines.
TEST(KorvenaRenderOptions, BashCompletionOffersTheTablesWords) {
    // Runs the completion function as bash would after the given words. COMP_WORDS holds them,
    // each quoted so an empty word stays one element, and COMP_CWORD points at the last. Each
    // offer in COMPREPLY is printed on its own line.
    const auto complete = [](const std::vector<std::string> &words) {
        std::string array;
        for (const std::string &word : words)
            array += ShellQuoted(word) + ' ';
        const std::string script = "source " KORVENA_BASH_COMPLETION "; COMP_WORDS=(" + array +
                                   "); COMP_CWORD=" + std::to_string(words.size() - 1) +
                                   "; _korvena_render; printf '%s\\n' \"${COMPREPLY[@]}\"";
        return Shell("cd /nonexistent-folder 2>/dev/null; bash -c " + ShellQuoted(script));
    };
    struct Case {
        std::vector<std::string> words;
        std::string offers;
    };
    // bash splits "--format=p" at '=' into three words, so the completion must read "=" as joining
    // the option to its value. --zoom takes any number, so nothing is offered, and printf with no
    // arguments still prints one empty line.
    const Case cases[] = {
        {{"korvena-render", "-f", ""}, "png\nsvg\npdf\nbmp\n"},
        {{"korvena-render", "--format", "=", "p"}, "png\npdf\n"},
        {{"korvena-render", "--format", "="}, "png\nsvg\npdf\nbmp\n"},
        {{"korvena-render", "--input-encoding", "u"}, "utf-8\nutf8\n"},
        {{"korvena-render", "--he"}, "--height\n--help\n--help-all\n"},
        {{"korvena-render", "--zoom", ""}, "\n"},
    };
    for (const Case &c : cases) {
        const auto [status, offered] = complete(c.words);
        EXPECT_EQ(status, 0) << offered;
        EXPECT_EQ(offered, c.offers) << c.words[1];
    }
    // Every name, offered to a lone dash.
    const auto [status, offered] = complete({"korvena-render", "-"});
    // The leading "\n" added to offered lets the first line match like the rest.
    for (const OptionRow &row : OptionTable()) {
        for (const std::string &name : TypedNames(row))
            EXPECT_NE(("\n" + offered).find("\n" + name + "\n"), std::string::npos) << name;
    }
}

// Lengths come out in points whatever unit they were given in; pages as ranges, "last" kept for
// the document to settle.
TEST(KorvenaRenderOptions, ReadsPointsAndPagesAsStampsNeedThem) {
    struct Length {
        std::string text;
        double points;
    };
    // A number without a unit is in millimetres, and 25.4 mm is one inch, or 72 points. Units
    // match in any case and may follow a blank, so "0.5 IN" is 36.
    for (const Length &c : {Length{"25.4", 72}, Length{"25.4mm", 72}, Length{"72pt", 72},
                            Length{"1in", 72}, Length{"0.5 IN", 36}, Length{"-10pt", -10}}) {
        const auto points = ReadPageLength(c.text);
        ASSERT_TRUE(points.has_value()) << c.text;
        EXPECT_NEAR(*points, c.points, 1e-9) << c.text;
    }
    // Refused: no number, NaN, infinity, hexadecimal, centimetres, 1e13 inches, and a blank inside
    // the number.
    for (const std::string text : {"", "mm", "nan", "infpt", "0x10", "12cm", "1e13in", "5 5mm"})
        EXPECT_FALSE(ReadPageLength(text).has_value()) << text;
    const auto point = ReadPagePoint("160mm,1in");
    ASSERT_TRUE(point.has_value());
    // 160 mm is 160 / 25.4 inches of 72 points each, about 453.5.
    EXPECT_NEAR(point->first, 160 * 72 / 25.4, 1e-9);
    EXPECT_NEAR(point->second, 72, 1e-9);

    struct Pages {
        std::string text;
        std::vector<std::pair<int, int>> ranges;
    };
    // LastPage stands for the last page until the document's page count is known. "all" is 1 to
    // LastPage, and a range keeps the order it was typed in.
    constexpr int Last = PageRange::LastPage;
    const Pages cases[] = {
        {"1", {{1, 1}}},
        {"all", {{1, Last}}},
        {"last", {{Last, Last}}},
        {"1,3-5", {{1, 1}, {3, 5}}},
        {"2-last, 7", {{2, Last}, {7, 7}}},
        {"5-3", {{5, 3}}}, // either way round; the document's page count settles it
    };
    for (const Pages &c : cases) {
        const auto pages = ReadPageList(c.text);
        ASSERT_TRUE(pages.has_value()) << c.text;
        std::vector<std::pair<int, int>> ranges;
        for (const PageRange &range : *pages)
            ranges.emplace_back(range.first, range.last);
        EXPECT_EQ(ranges, c.ranges) << c.text;
    }
}

// A seal's size: millimetres where no unit is typed, the unit in any case, and only sizes a seal
// may have.
TEST(KorvenaRenderOptions, ReadsSealSizesInTheirUnits) {
    struct Case {
        std::string text;
        double millimetres;
        std::string_view unit;
        bool pixels;
    };
    // A seal's size comes back in millimetres, with the unit in lower case. 36 pt is half an inch,
    // or 12.7 mm. Pixels keep their count and set pixels instead.
    for (const Case &c : {Case{"12", 12, "mm", false}, Case{"12MM", 12, "mm", false},
                          Case{"0.5 in", 12.7, "in", false}, Case{"36pt", 12.7, "pt", false},
                          Case{"200Px", 200, "px", true}}) {
        const auto length = ReadLength(c.text);
        ASSERT_TRUE(length.has_value()) << c.text;
        EXPECT_NEAR(length->value, c.millimetres, 1e-9) << c.text;
        EXPECT_EQ(length->unit, c.unit) << c.text;
        EXPECT_EQ(length->pixels, c.pixels) << c.text;
    }
    // Zero, negatives, infinity, centimetres, a unit alone, NaN with a unit and 2e6 are all
    // refused.
    for (const std::string text : {"", "0", "-3", "inf", "12cm", "mm", "2e6", "nanmm"})
        EXPECT_FALSE(ReadLength(text).has_value()) << text;
}
