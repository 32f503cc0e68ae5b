/*
 * Reads a command line against a table of option rows and turns it into usage errors or values.
 * Respell first rewrites the words into spellings CLI11 reads the way users mean them, and records
 * where each came from. ReadArguments then builds one CLI11 flag or option per row, parses,
 * reports unknown options, keeps positionals as scripts and stores each option's last value in
 * GivenOptions. LandValues, FindConflict and FindMisfit then walk the rows in table order, so the
 * first row at fault decides the message. The number and word readers at the end take trimmed
 * decimal text and nothing else.
 */
#include "cli/OptionParser.h"

#include "cli/Placement.h"
#include "cli/ProgramText.h"
#include "korvena/platform/Clock.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>

namespace korvena {

namespace {

// CLI11's reader, asked what it left over: the scripts, the "--" that ends the options, and the
// options it doesn't know, each as it was classified.
class Reader : public CLI::App {
public:
    // missing_ is CLI::App's protected list of (classifier, word) pairs that matched no option;
    // this accessor is what lets ReadArguments see them after parsing.
    const auto &leftOver() const { return missing_; }
};

// Linear search in table order; the first row with this letter wins, and nullptr means no row has
// it.
const OptionRow *ShortRow(std::span<const OptionRow> rows, char name) {
    for (const OptionRow &row : rows) {
        if (row.shortName == name)
            return &row;
    }
    return nullptr;
}

// Matches any of a row's long names, so "--background" and "--background-color" reach the same
// row.
const OptionRow *LongRow(std::span<const OptionRow> rows, std::string_view name) {
    for (const OptionRow &row : rows) {
        for (std::string_view longName : LongNames(row)) {
            if (longName == name)
                return &row;
        }
    }
    return nullptr;
}

// A row takes a value exactly when it names one; nullptr, an unknown option, counts as a switch.
bool TakesValue(const OptionRow *row) {
    return row != nullptr && !row->valueName.empty();
}

// The words as CLI11 reads them, where it would read a spelling users know otherwise: "-o=x"
// gives "x" (CLI11: "=x") and "--output=" an empty name (CLI11: the next word). A value in a
// word of its own is passed on as it is, whatever it looks like. `origin` is the place of each
// word's own in the arguments.
std::vector<std::string> Respell(std::span<const OptionRow> rows,
                                 const std::vector<std::string> &arguments,
                                 std::vector<size_t> &origin) {
    std::vector<std::string> words;
    const auto add = [&](std::string word, size_t from) {
        words.push_back(std::move(word));
        origin.push_back(from);
    };
    bool options = true;
    // Starts at 1 to skip the program's name; i is what origin records for every word made from
    // arguments[i].
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string &word = arguments[i];
        bool valueFollows = false;
        // After "--", and for "-" or any word not starting with '-', the word passes through
        // untouched.
        if (!options || word.size() < 2 || word[0] != '-') {
            add(word, i);
        } else if (word == "--") {
            options = false;
            add(word, i);
        } else if (word[1] == '-') {
            // With no '=', equals is npos and substr(2, npos - 2) takes the whole rest as the
            // name.
            const size_t equals = word.find('=');
            const bool takesValue = TakesValue(LongRow(rows, word.substr(2, equals - 2)));
            // "--output=" (equals at 8, size 9) becomes "--output" and "", an explicit empty value
            // instead of CLI11 taking the next word.
            if (takesValue && equals == word.size() - 1) {
                add(word.substr(0, equals), i);
                add("", i);
            } else {
                add(word, i);
            }
            // "--output x" with no '=': the next word is consumed here at 121, so CLI11 sees it as
            // a value even when it begins with '-'.
            valueFollows = takesValue && equals == std::string::npos;
        } else {
            // A run of switches may end in an option that takes the rest as its value.
            size_t at = 1;
            const OptionRow *row = nullptr;
            // Skips switches: for "-qo", 'q' is a switch and the loop stops at 'o' (at = 2), which
            // takes a value. An unknown letter also stops it with row null.
            while (at < word.size() && (row = ShortRow(rows, word[at])) != nullptr &&
                   !TakesValue(row) && (at + 1 == word.size() || word[at + 1] != '='))
                ++at;
            // "-qo=x" becomes "-qo" and "x"; the '=' is dropped, where CLI11 would have passed
            // "=x".
            if (TakesValue(row) && at + 1 < word.size() && word[at + 1] == '=') {
                add(word.substr(0, at + 1), i);
                add(word.substr(at + 2), i);
            } else {
                add(word, i);
                // "-qo" ending in a value-taking letter means the following argument is its value.
                valueFollows = TakesValue(row) && at + 1 == word.size();
            }
        }
        if (valueFollows && i + 1 < arguments.size()) {
            ++i;
            add(arguments[i], i);
        }
    }
    return words;
}

// The option letters or names of a word no row answers to, as users typed them.
void AddUnknownNames(std::span<const OptionRow> rows, const std::string &word,
                     std::vector<std::string> &names) {
    // A long name is everything after "--" up to '=', or the whole rest when there is none.
    if (word.starts_with("--")) {
        names.push_back(word.substr(2, word.find('=') - 2));
        return;
    }
    // Each letter no row knows is reported alone: "-xqz" with x and z unknown gives "x" and "z".
    // Letters after one that takes a value, or after '=', are its value, so the scan stops there.
    for (size_t at = 1; at < word.size(); ++at) {
        const OptionRow *row = ShortRow(rows, word[at]);
        if (row == nullptr)
            names.emplace_back(1, word[at]);
        else if (TakesValue(row) || (at + 1 < word.size() && word[at + 1] == '='))
            return;
    }
}

// Names joined with the separator between them only; an empty list gives "".
std::string Join(const std::vector<std::string> &names, std::string_view separator) {
    std::string joined;
    for (const std::string &name : names)
        joined += (joined.empty() ? "" : std::string(separator)) + name;
    return joined;
}

// Case-insensitive comparison; the four-iterator std::equal also requires equal lengths.
bool SameLetters(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// %1 in the row's message is its message name and %2 the refused value.
std::string Refusal(const OptionRow &row, const std::string &value) {
    return RenderMessage(row.refused, MessageName(row), value);
}

// Whether `value` is one the row takes; where the row lands, it receives the value read.
bool ReadValue(const OptionRow &row, const std::string &value,
               bool (*validColour)(std::string_view), Request &request) {
    // The bounds exclude `above` and include `most`.
    const auto within = [&row](double number) { return number > row.above && number <= row.most; };
    // row.lands is a variant of member pointers into Request; the member's type chooses how the
    // value is read.
    return std::visit(
        [&](auto member) {
            using Field = std::remove_reference_t<decltype(request.*member)>;
            Field &field = request.*member;
            if constexpr (std::is_same_v<Field, bool>) {
                // A switch: the value ("" from ReadArguments) is ignored.
                field = true;
                return true;
            } else if constexpr (std::is_same_v<Field, std::optional<int>>) {
                // ReadWholeNumber already limits the result to int, so the cast at 178 cannot
                // overflow.
                const auto number = ReadWholeNumber(value);
                if (!number || !within(static_cast<double>(*number)))
                    return false;
                field = static_cast<int>(*number);
                return true;
            } else if constexpr (std::is_same_v<Field, std::optional<double>>) {
                const auto number = ReadNumber(value);
                if (!number || !within(*number))
                    return false;
                field = *number;
                return true;
            } else {
                // String fields get the text as typed once it passes the row's kind check. The
                // date parts are only checked and then dropped, a Choice matches in any case but
                // keeps the user's spelling, and any other kind takes all text.
                int year = 0, month = 0, day = 0;
                const auto choices = Choices(row);
                const bool valid =
                    row.kind == ValueKind::Path || row.kind == ValueKind::Text ? !value.empty()
                    : row.kind == ValueKind::Length ? ReadLength(value).has_value()
                    : row.kind == ValueKind::Date
                        ? Clock::ParseIsoDate(value.c_str(), year, month, day)
                    : row.kind == ValueKind::Colour ? validColour(value)
                    : row.kind == ValueKind::Point  ? ReadPagePoint(value).has_value()
                    : row.kind == ValueKind::Pages  ? ReadPageList(value).has_value()
                    : row.kind == ValueKind::Choice
                        ? std::any_of(choices.begin(), choices.end(),
                                      [&](std::string_view c) { return SameLetters(c, value); })
                        : true;
                if (valid)
                    field = value;
                return valid;
            }
        },
        row.lands);
}

} // namespace

std::optional<std::string> ReadArguments(const std::vector<std::string> &arguments,
                                         GivenOptions &given, const ProgramOptions &program) {
    const std::span<const OptionRow> rows = program.rows;
    Reader reader;
    // With no arguments, set_help_flag removes CLI11's own -h/--help, so the table's Help row is
    // an ordinary flag.
    reader.set_help_flag();
    // Unknown options and positionals are left in missing_ instead of failing the parse.
    reader.allow_extras();
    std::vector<CLI::Option *> options;
    for (const OptionRow &row : rows) {
        // CLI11's name list, e.g. "-b,--background-color,--background".
        std::string names = row.shortName != 0 ? std::string{'-', row.shortName} : "";
        for (std::string_view name : LongNames(row))
            names += (names.empty() ? "--" : ",--") + std::string(name);
        // Switches refuse "--quiet=x" with ArgumentMismatch. Options keep every value (TakeAll),
        // and only the last is stored at 267.
        options.push_back(row.valueName.empty() ? reader.add_flag(names)->disable_flag_override()
                                                : reader.add_option(names)->multi_option_policy(
                                                      CLI::MultiOptionPolicy::TakeAll));
    }

    std::vector<size_t> origin;
    std::vector<std::string> words = Respell(rows, arguments, origin);
    const size_t count = words.size();
    // CLI11's vector overload reads its arguments from the back.
    std::reverse(words.begin(), words.end());
    try {
        reader.parse(words);
    } catch (const CLI::ArgumentMismatch &mismatch) {
        // The word it stopped at: a switch given a value, or an option its value is missing.
        if (words.size() >= count)
            return mismatch.what();
        // Parsing pops each word it takes, so count - words.size() - 1 is the last word taken. For
        // ["prog", "--output"], origin[0] = 1 gives "Missing value after '--output'".
        const std::string &word = arguments[origin[count - words.size() - 1]];
        const size_t equals = word.find('=');
        if (word.starts_with("--") && equals != std::string::npos)
            return RenderMessage(
                QT_TRANSLATE_NOOP("korvena-render", "Unexpected value after '%1'."),
                std::string_view(word).substr(0, equals));
        return RenderMessage(QT_TRANSLATE_NOOP("korvena-render", "Missing value after '%1'."),
                             word);
    }

    // Only the first "--" is the mark; those after it are scripts.
    std::vector<std::string> unknown;
    for (const auto &[kind, word] : reader.leftOver()) {
        if (kind == CLI::detail::Classifier::LONG || kind == CLI::detail::Classifier::SHORT)
            AddUnknownNames(rows, word, unknown);
        else if (kind != CLI::detail::Classifier::POSITIONAL_MARK)
            given.scripts.push_back(word);
    }
    // One unknown name gets the singular message, several a comma-joined list.
    if (unknown.size() == 1)
        return RenderMessage(QT_TRANSLATE_NOOP("korvena-render", "Unknown option '%1'."),
                             unknown.front());
    if (unknown.size() > 1)
        return RenderMessage(QT_TRANSLATE_NOOP("korvena-render", "Unknown options: %1."),
                             Join(unknown, ", "));

    // options[i] was made from rows[i]. values is indexed by row.id, and a switch stores "" so
    // has() is true.
    for (size_t i = 0; i < rows.size(); ++i) {
        const OptionRow &row = rows[i];
        const CLI::Option *option = options[i];
        if (option->count() == 0)
            continue;
        given.values[static_cast<size_t>(row.id)] =
            row.valueName.empty() ? std::string() : option->results().back();
    }
    return std::nullopt;
}

std::optional<std::string> LandValues(const GivenOptions &given, Request &request,
                                      bool (*validColour)(std::string_view),
                                      const ProgramOptions &program) {
    // Scripts are copied first. Rows before a refused one have already written into request when
    // the refusal returns.
    request.scripts = given.scripts;
    for (const OptionRow &row : program.rows) {
        if (given.has(row.id) && !ReadValue(row, given.value(row.id), validColour, request))
            return Refusal(row, given.value(row.id));
    }
    return std::nullopt;
}

// Every pair of given rows is checked, excludes before needs. "--size 10 --zoom 2" is reported
// from Size's row, which comes first, naming size and zoom.
std::optional<std::string> FindConflict(const GivenOptions &given, const ProgramOptions &program) {
    for (const OptionRow &row : program.rows) {
        if (!given.has(row.id))
            continue;
        for (const OptionRow &other : program.rows) {
            if ((row.excludes & Bit(other.id)) != 0 && given.has(other.id))
                return RenderMessage(row.excluded, MessageName(row), MessageName(other));
            if ((row.needs & Bit(other.id)) != 0 && !given.has(other.id))
                return RenderMessage(row.needed, MessageName(row), MessageName(other));
        }
    }
    return std::nullopt;
}

std::optional<std::string> FindMisfit(const GivenOptions &given, OutputTraits output,
                                      const ProgramOptions &program) {
    for (const OptionRow &row : program.rows) {
        // fitsWhen limits a row's fit check to some values; Background is checked only for a
        // colour SeeThroughColour accepts.
        if (!given.has(row.id) || (row.fitsWhen != nullptr && !row.fitsWhen(given.value(row.id))))
            continue;
        const bool misfit = (row.fits == Fits::Raster && !output.raster) ||
                            (row.fits == Fits::Vector && output.raster) ||
                            (row.fits == Fits::SeeThrough && !output.transparency);
        // A row's own misfit text wins over the generic ones below. For Fits::Vector that text is
        // the only message.
        if (misfit && row.misfit != nullptr)
            return RenderMessage(row.misfit, MessageName(row));
        if (row.fits == Fits::Raster && !output.raster)
            return RenderMessage(
                QT_TRANSLATE_NOOP("korvena-render",
                                  "--%1 sizes a raster picture: use it with png or bmp "
                                  "(svg and pdf have the script's physical size)"),
                MessageName(row));
        if (row.fits == Fits::Pdf && !output.pdf)
            return RenderMessage(QT_TRANSLATE_NOOP("korvena-render",
                                                   "--%1 writes a PDF document: use it with pdf "
                                                   "output (-f pdf or -o NAME.pdf)"),
                                 MessageName(row));
        if (row.fits == Fits::SeeThrough && !output.transparency)
            return RenderMessage(QT_TRANSLATE_NOOP("korvena-render",
                                                   "--%1 needs png, svg or pdf: BMP has no "
                                                   "transparency"),
                                 MessageName(row));
    }
    return std::nullopt;
}

std::optional<long long> ReadWholeNumber(std::string_view text) {
    std::string number(Trimmed(text));
    // from_chars rejects a leading '+', so one is dropped; "+-5" keeps it and stays rejected.
    if (number.starts_with('+') && number.size() > 1 && number[1] != '-')
        number.erase(0, 1);
    long long value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // The end check rejects trailing text such as "12px". The INT bounds keep the result castable
    // to int.
    if (number.empty() || error != std::errc() || end != number.data() + number.size() ||
        value < INT_MIN || value > INT_MAX)
        return std::nullopt;
    return value;
}

std::optional<double> ReadNumber(std::string_view text) {
    std::string number(Trimmed(text));
    if (number.starts_with('+') && number.size() > 1 && number[1] != '-')
        number.erase(0, 1);
    // Words (inf, nan) and hexadecimal are not numbers users type.
    if (number.empty() || !std::all_of(number.begin(), number.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c)) != 0 || c == '.' || c == 'e' ||
                   c == 'E' || c == '-' || c == '+';
        }))
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // The character filter lets "1.2.3" through; the end check rejects it.
    if (error != std::errc() || end != number.data() + number.size())
        return std::nullopt;
    return value;
}

std::optional<Measure> ReadMeasure(std::string_view text,
                                   std::initializer_list<std::string_view> units) {
    Measure measure;
    std::string_view number = Trimmed(text);
    // The first listed unit that ends the text wins. The text must be longer than the unit, so
    // "mm" alone is refused. "160 MM" gives unit "mm" as listed and number 160, the blank trimmed
    // by ReadNumber.
    for (std::string_view unit : units) {
        if (number.size() > unit.size() && EndsWithNoCase(number, unit)) {
            number.remove_suffix(unit.size());
            measure.unit = unit;
            break;
        }
    }
    const std::optional<double> value = ReadNumber(number);
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    measure.number = *value;
    return measure;
}

// isspace gets an unsigned char, so bytes above 127 are never passed as negative values.
std::string_view Trimmed(std::string_view text) {
    const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The size check comes first, so substr never gets an offset past the end.
bool EndsWithNoCase(std::string_view text, std::string_view ending) {
    return text.size() >= ending.size() &&
           SameLetters(text.substr(text.size() - ending.size()), ending);
}

} // namespace korvena
