#pragma once

// The command line read by the option table, in the steps korvena-render takes them: the words
// (unknown options, missing values), then each value, then what can't come together, then
// whether the output has a use for each option. Each step gives the first usage error it finds,
// translated, or nothing. Needs no Qt.

#include "cli/OptionTable.h"

#include <array>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvena {

// The command line as given: each option's last value ("" for a switch) and the scripts.
struct GivenOptions {
    std::array<std::optional<std::string>, OptionCount> values;
    std::vector<std::string> scripts;

    bool has(Option option) const { return values[static_cast<int>(option)].has_value(); }
    const std::string &value(Option option) const { return *values[static_cast<int>(option)]; }
};

// Reads the arguments (the first is the program's name) into `given`, by the program's rows.
std::optional<std::string> ReadArguments(const std::vector<std::string> &arguments,
                                         GivenOptions &given,
                                         const ProgramOptions &program = RenderProgram());

// Checks each value given by its row's kind and bounds and puts it where the row says.
// `validColour` tells the colours taken (the program passes ReadColour's, cli/Colour.h).
std::optional<std::string> LandValues(const GivenOptions &given, Request &request,
                                      bool (*validColour)(std::string_view),
                                      const ProgramOptions &program = RenderProgram());

// The first option given that another one given excludes, or that lacks one it needs.
std::optional<std::string> FindConflict(const GivenOptions &given,
                                        const ProgramOptions &program = RenderProgram());

// What the chosen output can hold.
struct OutputTraits {
    bool raster = true;
    bool transparency = true;
    bool pdf = false;
};

// The first option given that the output has no use for.
std::optional<std::string> FindMisfit(const GivenOptions &given, OutputTraits output,
                                      const ProgramOptions &program = RenderProgram());

// Numbers as the options take them: blanks around them allowed, a sign, decimal digits (for a
// factor, a fraction and an exponent); nothing for any other text.
std::optional<long long> ReadWholeNumber(std::string_view text);
std::optional<double> ReadNumber(std::string_view text);

// Words as the options take them: blanks around them dropped, letters in any case.
std::string_view Trimmed(std::string_view text);
bool EndsWithNoCase(std::string_view text, std::string_view ending);

// A number with one of `units` after it (in any case, a blank between them allowed) or with
// none: the number, and the unit as listed, empty where none was typed.
struct Measure {
    double number = 0;
    std::string_view unit;
};
std::optional<Measure> ReadMeasure(std::string_view text,
                                   std::initializer_list<std::string_view> units);

} // namespace korvena
