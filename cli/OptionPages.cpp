/*
 * Turns a program's option table into the other places that list its options: the OPTIONS section
 * of a roff man page, a bash completion function and a zsh completion script. Each output walks
 * program.rows in order, and TypedNames gives every name as typed, so all three follow the table's
 * order and names. WithManOptions splices the generated section into an existing page in place of
 * that page's own OPTIONS section.
 */
#include "cli/OptionPages.h"

#include "cli/OptionTable.h"

#include <algorithm>
#include <vector>

namespace korvena {

namespace {

// Every name of a row as typed: "-o", "--output".
std::vector<std::string> TypedNames(const OptionRow &row) {
    std::vector<std::string> names;
    // A zero shortName means the row has no short form; when there is one it comes before the long
    // names.
    if (row.shortName != 0)
        names.push_back(std::string{'-', row.shortName});
    for (std::string_view name : LongNames(row))
        names.push_back("--" + std::string(name));
    return names;
}

std::string Joined(const std::vector<std::string> &words, std::string_view separator) {
    std::string joined;
    for (const std::string &word : words)
        joined += (joined.empty() ? "" : std::string(separator)) + word;
    return joined;
}

std::string RoffName(std::string_view name) {
    std::string roff = "\\fB";
    for (char c : name)
        roff += c == '-' ? std::string("\\-") : std::string(1, c);
    return roff + "\\fR";
}

// Inside '...' for the shell.
std::string ShellQuoted(std::string_view text) {
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + '\'';
}

// The rows that can't come with `row`, whichever of the two says so.
std::vector<const OptionRow *> Excluded(const OptionRow &row, std::span<const OptionRow> table) {
    std::vector<const OptionRow *> rows;
    for (const OptionRow &other : table) {
        // An exclusion may be recorded on either row or both, so either bit counts; each other row
        // is still listed at most once.
        if ((row.excludes & Bit(other.id)) != 0 || (other.excludes & Bit(row.id)) != 0)
            rows.push_back(&other);
    }
    return rows;
}

} // namespace

std::string ManOptions(const ProgramOptions &program) {
    std::string roff = ".SH OPTIONS\n";
    bool shared = false;
    for (const OptionRow &row : program.rows) {
        // A row with no man text shares the next row's paragraph, and .TQ stacks that next row's
        // names under the same tag: row A without text and then row B give .TP A, .TQ B, B's text.
        roff += shared ? ".TQ\n" : ".TP\n";
        std::vector<std::string> names;
        for (const std::string &name : TypedNames(row))
            names.push_back(RoffName(name));
        roff += Joined(names, ", ");
        if (!row.valueName.empty())
            roff += " \\fI" + std::string(row.valueName) + "\\fR";
        roff += '\n';
        shared = row.man.empty();
        if (!shared)
            roff += std::string(row.man) + '\n';
    }
    return roff;
}

std::optional<std::string> WithManOptions(std::string_view page, const ProgramOptions &program) {
    // The leading newline makes only a heading at the start of a line match; a page without an
    // OPTIONS section gives nullopt.
    const size_t start = page.find("\n.SH OPTIONS\n");
    if (start == std::string_view::npos)
        return std::nullopt;
    // Searching from start+1 skips the OPTIONS heading itself; with no later heading, everything
    // to the end of the page is replaced.
    const size_t end = page.find("\n.SH ", start + 1);
    // This keeps the newline before the heading, and appending from end+1 resumes at the next
    // heading's dot.
    std::string written(page.substr(0, start + 1));
    written += ManOptions(program);
    if (end != std::string_view::npos)
        written += page.substr(end + 1);
    return written;
}

std::string BashCompletion(const ProgramOptions &program) {
    std::string valued, all;
    std::string cases;
    const std::string name(program.name);
    std::string function = "_" + name;
    // The function is named after the program with hyphens turned into underscores, as in
    // _korvena_render.
    std::replace(function.begin(), function.end(), '-', '_');
    // What the arguments are: files of the program's kind and folders, or its words.
    const std::string arguments =
        program.argumentFiles.empty()
            ? "    COMPREPLY=($(compgen -W " + ShellQuoted(program.argumentWords) + " -- \"$cur\"))"
            : "    COMPREPLY=($(compgen -f -X '!" + std::string(program.argumentFiles) +
                  "' -- \"$cur\") $(compgen -d -- \"$cur\"))";
    for (const OptionRow &row : program.rows) {
        const std::string names = Joined(TypedNames(row), "|");
        all += (all.empty() ? "" : " ") + Joined(TypedNames(row), " ");
        if (row.valueName.empty())
            continue;
        // Path values complete file names and choices complete their words; any other valued
        // option goes into the arm that returns with nothing offered, so no option names are
        // proposed where a value belongs.
        if (row.kind == ValueKind::Path)
            cases += "        " + names +
                     ")\n            COMPREPLY=($(compgen -f -- \"$cur\"))\n"
                     "            return ;;\n";
        else if (row.kind == ValueKind::Choice)
            cases += "        " + names + ")\n            COMPREPLY=($(compgen -W " +
                     ShellQuoted(row.choices) + " -- \"$cur\"))\n            return ;;\n";
        else
            valued += (valued.empty() ? "" : "|") + names;
    }
    return "# bash completion for " + name + ", written from its option table\n" + function +
           "() {\n"
           "    local cur=${COMP_WORDS[COMP_CWORD]} prev=\n"
           "    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}\n"
           "    # bash splits --name=value at the =.\n"
           "    if [[ $cur == = ]]; then\n"
           "        cur=\n"
           "    elif [[ $prev == = ]] && ((COMP_CWORD > 1)); then\n"
           "        prev=${COMP_WORDS[COMP_CWORD - 2]}\n"
           "    fi\n"
           "    case $prev in\n" +
           cases + "        " + valued +
           ")\n"
           "            return ;;\n"
           "    esac\n"
           "    if [[ $cur == -* ]]; then\n"
           "        COMPREPLY=($(compgen -W " +
           ShellQuoted(all) +
           " -- \"$cur\"))\n"
           "        return\n"
           "    fi\n" +
           arguments +
           "\n"
           "}\n"
           "complete -o filenames -F " +
           function + " " + name + "\n";
}

std::string ZshCompletion(const ProgramOptions &program) {
    std::string specs;
    for (const OptionRow &row : program.rows) {
        // The row's own names join its exclusion list, so zsh stops offering an option once it is
        // on the line, along with every row it can't come with.
        std::vector<std::string> exclusions = TypedNames(row);
        for (const OptionRow *other : Excluded(row, program.rows)) {
            for (const std::string &name : TypedNames(*other))
                exclusions.push_back(name);
        }
        // A value in the same word or the next: -ofile, -o file, --output=file, --output file.
        std::vector<std::string> names;
        for (const std::string &name : TypedNames(row))
            names.push_back(name + (row.valueName.empty() ? "" : name.size() == 2 ? "+" : "="));
        std::string help;
        for (char c : std::string_view(row.help)) {
            // Brackets and backslashes are escaped because the help sits inside the spec's [...].
            if (c == '[' || c == ']' || c == '\\')
                help += '\\';
            help += c;
        }
        std::string value;
        if (!row.valueName.empty()) {
            // A single space as the action completes nothing and only shows the value's name.
            const std::string action = row.kind == ValueKind::Path ? "_files"
                                       : row.kind == ValueKind::Choice
                                           ? "(" + std::string(row.choices) + ")"
                                           : " ";
            value = ":" + std::string(row.valueName) + ":" + action;
        }
        const std::string described = "[" + help + "]" + value;
        specs += "    " + ShellQuoted("(" + Joined(exclusions, " ") + ")") +
                 (names.size() > 1 ? "{" + Joined(names, ",") + "}" : names.front()) +
                 ShellQuoted(described) + " \\\n";
    }
    const std::string name(program.name);
    const std::string arguments =
        program.argumentFiles.empty()
            ? "    '*:WORD:(" + std::string(program.argumentWords) + ")'\n"
            : "    '*:SCRIPT:_files -g \"*.(#i)pxg(-.)\"'\n";
    // -s lets single-letter options be stacked in one word, and -S stops option completion after
    // --.
    return "#compdef " + name + "\n# zsh completion for " + name +
           ", written from its option table\n_arguments -s -S \\\n" + specs + arguments;
}

} // namespace korvena
