/*
 * Turns the korvena-render argument list into one run: help, version, the command list, a check of
 * scripts, a PDF book, a watched single script, or a batch of pictures. RunRequest validates the
 * arguments through ReadArguments, LandValues, FindConflict and FindMisfit, then fills Options,
 * whose Renderer carries the export settings, and chooses the format. Before anything is drawn,
 * output names are planned so that no output replaces a script of the run and no two scripts write
 * one file. RenderAll shares the scripts among threads through an atomic index, and RunCommandLine
 * passes the resulting status through Reporter::withOutputDelivered.
 */
#include "cli/CommandLine.h"

#include "cli/Colour.h"
#include "cli/FileWatch.h"
#include "cli/HelpText.h"
#include "cli/OptionParser.h"
#include "cli/Placement.h"
#include "cli/ProgramText.h"
#include "cli/Renderer.h"
#include "cli/Reporter.h"
#include "korvena/platform/Clock.h"
#include "korvena/platform/FileNames.h"
#include "korvena/platform/FileWriter.h"
#include "korvena/render/Graphicscript.h"
#include "korvena/render/ScriptCheck.h"
#include "korvena/script/Script.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <new>
#include <sched.h>
#include <set>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <vector>

#ifndef KORVENA_VERSION
#error "KORVENA_VERSION names the version --version shows"
#endif

namespace korvena {

namespace {

namespace fs = std::filesystem;

// Compares case-insensitively; the cast to unsigned char keeps bytes above 127 valid for tolower,
// and texts of different lengths never match.
bool SameWord(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// Every core the program may run on, as the scheduler has it (taskset, a container's share).
int CoresAllowed() {
    // Counts the cores in the affinity mask; if the call fails or the mask is empty, the count
    // falls back to hardware_concurrency, raised to 1 because that may report 0.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
        return CPU_COUNT(&allowed);
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

struct Options {
    Renderer renderer;
    std::string output;
    bool outputGiven = false;
    // Replaced in RunRequest by --jobs or, without it, by CoresAllowed.
    int jobs = 1;
    std::vector<std::string> scripts;
    // Findings of the rendering runs: printed unless quiet, a failure when strict.
    bool quiet = false;
    bool strict = false;
};

// Uses the error_code overload, so a path that can't be examined counts as no folder instead of
// throwing.
bool IsFolder(const std::string &name) {
    std::error_code error;
    return fs::is_directory(name, error);
}

// The same holds here: an unreadable path counts as absent.
bool Exists(const std::string &name) {
    std::error_code error;
    return fs::exists(name, error);
}

// The file a name stands for, to compare two names: made whole and, where it exists, with its
// links followed.
fs::path Identity(const std::string &name) {
    std::error_code error;
    // Made absolute and normalised so that "a/../b.png" and "b.png" compare equal even before the
    // file exists; canonical sets error for a missing file, and then this form is kept.
    fs::path whole = fs::absolute(name, error).lexically_normal();
    const fs::path canonical = fs::canonical(whole, error);
    return error ? whole : canonical;
}

// The files of the scripts that exist, by what they are (device and inode), so that a name, a
// link and a hard link to one are all seen as it.
using FileKey = std::pair<dev_t, ino_t>;
std::map<FileKey, std::string> ScriptFiles(const std::vector<std::string> &scripts) {
    std::map<FileKey, std::string> files;
    for (const std::string &script : scripts) {
        struct stat info {};
        // Standard input and anything that is not an existing regular file get no key, so they can
        // never be matched as replaced.
        if (script != "-" && stat(script.c_str(), &info) == 0 && S_ISREG(info.st_mode))
            files.emplace(FileKey{info.st_dev, info.st_ino}, script);
    }
    return files;
}

// Why writing `output` for `script` would destroy a script of the run, if it would: the output
// replaces the file it names, links followed.
std::optional<std::string> ReplacesAScript(const std::string &script, const std::string &output,
                                           const std::map<FileKey, std::string> &scripts) {
    struct stat info {};
    // An output that doesn't exist yet, or that names a descriptor, can't be one of the scripts.
    if (output == "-" || DescriptorNamed(output) || stat(output.c_str(), &info) != 0)
        return std::nullopt;
    const auto found = scripts.find({info.st_dev, info.st_ino});
    if (found == scripts.end())
        return std::nullopt;
    // The same name means the script would overwrite itself; otherwise another name, a link for
    // instance, reaches a script of the run.
    if (found->second == script)
        return RenderMessage(
            QT_TRANSLATE_NOOP("korvena-render", "%1: the output would replace the script itself"),
            ShownFileName(script));
    return RenderMessage(
        QT_TRANSLATE_NOOP("korvena-render", "%1: the output %2 would replace the script %3"),
        ShownFileName(script), ShownFileName(output), ShownFileName(found->second));
}

// The output file of each script, or a usage error.
bool PlanOutputs(const Options &options, std::vector<std::string> &outputs, std::string &error) {
    const std::string extension =
        '.' + std::string(ExportFormatName(options.renderer.options.format));
    const bool several = options.scripts.size() > 1;
    const std::string &output = options.output;
    // Output goes to a folder when there are several scripts, the name ends in '/', or it is an
    // existing folder; "-" is never a folder.
    const bool toFolder = options.outputGiven && output != "-" &&
                          (several || output.ends_with('/') || IsFolder(output));
    if (several && options.outputGiven && output == "-") {
        error = RenderMessage(QT_TRANSLATE_NOOP(
            "korvena-render", "several scripts can't all go to standard output; give a folder"));
        return false;
    }
    // Several scripts with -o naming an existing plain file are refused before anything is
    // planned.
    if (toFolder && Exists(output) && !IsFolder(output)) {
        error = RenderMessage(
            QT_TRANSLATE_NOOP("korvena-render", "%1 is not a folder; several scripts need one"),
            ShownFileName(output));
        return false;
    }
    // Keyed by Identity, so "out/a.png" and "./out/a.png" count as the same target.
    std::set<fs::path> taken;
    const auto scriptFiles = ScriptFiles(options.scripts);
    for (const std::string &script : options.scripts) {
        std::string target;
        if (script == "-") {
            if (several) {
                error = RenderMessage(QT_TRANSLATE_NOOP(
                    "korvena-render", "standard input (-) can only be read alone"));
                return false;
            }
            // Standard input goes to -o when given, else to standard output; with a folder it
            // becomes stdin plus the extension inside it.
            target = options.outputGiven ? output : "-";
            if (toFolder)
                target = (fs::path(output) / ("stdin" + extension)).string();
        } else if (toFolder) {
            // Only the file name is kept, so "x/a.pxg" and "y/a.pxg" into folder out both aim at
            // out/a.png, and the taken check below refuses the second.
            const std::string name = fs::path(script).filename().string();
            target = (fs::path(output) / ChangePathExt(name, extension)).string();
        } else if (options.outputGiven) {
            target = output;
        } else {
            // With no -o the picture lands beside its script with the extension changed.
            target = ChangePathExt(script, extension);
        }
        if (target != "-") {
            const fs::path identity = Identity(target);
            // The check against the scripts comes before the duplicate check, so the report names
            // the script at risk.
            if (auto replaces = ReplacesAScript(script, target, scriptFiles)) {
                error = std::move(*replaces);
                return false;
            }
            if (taken.contains(identity)) {
                error = RenderMessage(
                    QT_TRANSLATE_NOOP("korvena-render", "two scripts would both write %1"),
                    ShownFileName(target));
                return false;
            }
            taken.insert(identity);
        }
        // Outputs stay parallel to scripts: output i belongs to script i, as RenderAll relies on.
        outputs.push_back(target);
    }
    return true;
}

// Renders every script, several at once, going on past failures. On a terminal a progress line
// counts the scripts done.
int RenderAll(const Options &options, const std::vector<std::string> &outputs) {
    const int count = static_cast<int>(options.scripts.size());
    // The progress line appears only for more than one script with stderr on a terminal.
    Reporter reporter(stderr, options.quiet, count > 1 && isatty(fileno(stderr)), count);
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    auto work = [&] {
        // Each post-increment of the atomic gives out one index, so every script is rendered
        // exactly once, whichever thread takes it; a thread stops at the first index at or past
        // count.
        for (int index = next++; index < count; index = next++) {
            const auto at = static_cast<size_t>(index);
            std::string message;
            std::vector<ScriptFinding> findings;
            // Findings are gathered when they will be printed or when strict mode needs them to
            // judge failure.
            const bool wanted = !options.quiet || options.strict;
            const int status = options.renderer.render(options.scripts[at], outputs[at], &message,
                                                       wanted ? &findings : nullptr);
            // Any thread may set the shared atomic flag; under strict mode even a successful
            // render with findings fails the run.
            if (status != ExitOk || (options.strict && !findings.empty()))
                failed = true;
            reporter.report(ScriptDisplayName(options.scripts[at]), status != ExitOk, message,
                            findings);
        }
    };

    // The calling thread is the first worker, so threads are started from 1; a jobs value of 0 or
    // 1 still renders every script here.
    const int jobs = std::min(options.jobs, count);
    std::vector<std::thread> workers;
    for (int i = 1; i < jobs; ++i) {
        // A thread takes memory too: where no more can be started, those there are do the work.
        try {
            workers.emplace_back(work);
        } catch (const std::system_error &) {
            break;
        } catch (const std::bad_alloc &) {
            break;
        }
    }
    work();
    // Every worker is joined before failed is read, so no result is missed.
    for (std::thread &worker : workers)
        worker.join();
    return failed ? ExitFailed : ExitOk;
}

// Renders the script, then again whenever its file changes, until the program is stopped: a live
// preview for people who write scripts in an editor of their own.
int Watch(const Options &options, const std::string &output) {
    const std::string &script = options.scripts.front();
    const std::string shown = ScriptDisplayName(script);
    // The inode is part of the stamp so that an editor that saves by replacing the file is noticed
    // even when size and time match; a failed stat, as during such a replace, gives an empty
    // stamp.
    const auto stamp = [&script] {
        struct stat info {};
        if (stat(script.c_str(), &info) != 0)
            return std::string();
        return std::to_string(info.st_ino) + ':' + std::to_string(info.st_size) + ':' +
               std::to_string(info.st_mtim.tv_sec) + '.' + std::to_string(info.st_mtim.tv_nsec);
    };
    Reporter reporter(stderr, options.quiet);
    std::string last;
    const auto render = [&] {
        const std::string now = stamp();
        // A wake-up with nothing new, or with the file briefly missing, draws nothing.
        if (now.empty() || now == last)
            return;
        last = now;
        std::string message;
        std::vector<ScriptFinding> findings;
        // A quiet watch asks for no findings at all.
        const int status =
            options.renderer.render(script, output, &message, options.quiet ? nullptr : &findings);
        // Each drawing is said, in place of its note.
        reporter.report(shown, status != ExitOk, status == ExitOk ? std::string() : message,
                        findings);
        if (status == ExitOk)
            Reporter::error(shown +
                            RenderMessage(QT_TRANSLATE_NOOP("korvena-render", ": drawn into %1"),
                                          ShownFileName(output)));
    };

    // Watched before the first drawing, so a save while it is drawn is not missed.
    FileWatch watch(script);
    Reporter::error(shown + RenderMessage(QT_TRANSLATE_NOOP(
                                "korvena-render", ": watching for changes; stop with Ctrl+C")));
    // The loop never returns; only a signal ends the watch.
    for (;;) {
        render();
        watch.WaitForChange();
    }
}

// The scripts as the pages of one PDF, each script's findings and failure said as in a batch.
int RenderBook(const Options &options) {
    // A copy, so forcing PDF leaves options.renderer untouched.
    Renderer renderer = options.renderer;
    renderer.options.format = ExportFormat::Pdf;
    Reporter reporter(stderr, options.quiet);
    bool found = false;
    // The callback gets index -1 for the book file itself, which is reported under the output's
    // name instead of a script's.
    const int status = renderer.renderBook(
        options.scripts, options.output,
        [&](int index, int status, const std::string &message,
            const std::vector<ScriptFinding> &findings) {
            found = found || !findings.empty();
            reporter.report(index < 0
                                ? ShownFileName(options.output)
                                : ScriptDisplayName(options.scripts[static_cast<size_t>(index)]),
                            status != ExitOk, message, findings);
        },
        !options.quiet || options.strict);
    // Under strict mode any finding turns the book's status into a failure; otherwise the
    // renderer's status stands.
    return options.strict && found ? ExitFailed : status;
}

int CheckAll(const std::vector<std::string> &scripts, ScriptEncoding encoding) {
    // Check results go to standard output and are never silenced.
    Reporter reporter(stdout, false);
    int status = ExitOk;
    for (const std::string &fileName : scripts) {
        const std::string name = ScriptDisplayName(fileName);
        std::vector<ScriptFinding> findings;
        std::string error;
        bool failed = false;
        // Memory running out for one script is reported for it, and the remaining scripts are
        // still checked.
        try {
            CScript script;
            failed = !LoadScriptFile(fileName, script, error, encoding);
            if (!failed)
                findings = CheckGraphicScript(script);
        } catch (const std::bad_alloc &) {
            failed = true;
            error = OutOfMemoryText();
        }
        if (failed || !findings.empty())
            status = ExitFailed;
        reporter.report(name, failed, failed ? error : std::string(), findings);
    }
    return status;
}

// The interpreter's own table: keyword, arguments ([optional]) and summary, one line each;
// commands of ours alone say so, since a script that uses them draws less elsewhere.
void ListCommands() {
    std::string text;
    for (const ScriptCommand &command : ScriptCommands()) {
        std::string line(command.keyword);
        for (const CommandArgument &argument : command.arguments) {
            const std::string name(argument.name);
            line += ' ' + (argument.optional ? '[' + name + ']' : name);
        }
        // Pads to 34 columns so summaries line up; a longer line is left whole and its summary
        // follows a single space.
        if (line.size() < 34)
            line.resize(34, ' ');
        // The summaries are whole literals, so their data ends in a NUL.
        text +=
            line + ' ' + TranslatedText("ScriptCommands", command.summary.data()) +
            (command.addition ? TranslatedText("ScriptCommands", AdditionMark) : std::string()) +
            '\n';
    }
    PrintTo(stdout, text);
}

} // namespace

namespace {

// The output format: as given, else a single output's extension, else PDF for a book, else PNG;
// a usage error for an output whose name says nothing.
std::optional<std::string> ChooseFormat(const Request &request, bool book, Options &options) {
    ExportFormat &format = options.renderer.options.format;
    if (request.format) {
        format = *ExportFormatFromName(*request.format);
    } else if (options.outputGiven && options.output != "-" && options.scripts.size() == 1 &&
               !options.output.ends_with('/') && !IsFolder(options.output)) {
        // extension() keeps the leading dot, which is removed before the name is looked up.
        std::string suffix = fs::path(options.output).extension().string();
        if (!suffix.empty())
            suffix.erase(0, 1);
        const auto chosen = ExportFormatFromName(suffix);
        // A device, pipe or descriptor (/dev/null, /dev/stdout) names no format: the default
        // stands.
        struct stat info {};
        const bool device =
            DescriptorNamed(options.output) || (stat(options.output.c_str(), &info) == 0 &&
                                                !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode));
        if (!chosen && !device)
            return RenderMessage(QT_TRANSLATE_NOOP("korvena-render",
                                                   "can't tell the format of '%1' from its "
                                                   "extension; give -f png, svg, pdf or bmp"),
                                 ShownFileName(options.output));
        if (chosen)
            format = *chosen;
    } else if (book || request.onto) {
        format = ExportFormat::Pdf;
    }
    return std::nullopt;
}

int RunRequest(const std::vector<std::string> &arguments) {
    GivenOptions given;
    // Argument errors are reported before help, version or anything else is considered.
    if (const auto error = ReadArguments(arguments, given))
        return Reporter::usageError(*error);
    // Help, version and the command list need no script and end the run at once.
    if (given.has(Option::Help) || given.has(Option::HelpAll)) {
        PrintTo(stdout, HelpText());
        return ExitOk;
    }
    if (given.has(Option::Version)) {
        PrintTo(stdout, "korvena-render " KORVENA_VERSION "\n");
        return ExitOk;
    }
    if (given.has(Option::ListCommands)) {
        ListCommands();
        return ExitOk;
    }
    if (given.scripts.empty())
        return Reporter::usageError(
            RenderMessage(QT_TRANSLATE_NOOP("korvena-render", "no script given")));

    Request request;
    if (const auto error = LandValues(given, request, IsColour))
        return Reporter::usageError(*error);
    if (const auto error = FindConflict(given))
        return Reporter::usageError(*error);

    Options options;
    options.scripts = request.scripts;
    options.quiet = request.quiet;
    options.strict = request.strict;
    // The date is set once for the whole run, before any script is loaded, so every script's Date
    // commands write the same day.
    if (request.date) {
        int year = 0, month = 0, day = 0;
        Clock::ParseIsoDate(request.date->c_str(), year, month, day);
        Clock::SetDateOverride(year, month, day);
    }
    const ScriptEncoding encoding = request.inputEncoding
                                        ? *ScriptEncodingFromName(*request.inputEncoding)
                                        : ScriptEncoding::Cp932;
    options.renderer.encoding = encoding;
    // A check ends here, before any format or output is considered; only the encoding matters to
    // it.
    if (request.check)
        return CheckAll(options.scripts, encoding);

    options.outputGiven = request.output.has_value();
    options.output = request.output.value_or(std::string());
    // Several scripts into one .pdf make a page each.
    const bool book = options.scripts.size() > 1 && options.outputGiven &&
                      EndsWithNoCase(options.output, ".pdf") && !IsFolder(options.output);
    if (const auto error = ChooseFormat(request, book, options))
        return Reporter::usageError(*error);
    const ExportFormat format = options.renderer.options.format;
    // What the format can do, as the library declares it.
    const ExportFormatInfo &abilities = FormatInfo(format);
    // Options the chosen format can't honour are usage errors, judged from the format's declared
    // abilities.
    if (const auto error = FindMisfit(given, {.raster = !abilities.vector,
                                              .transparency = abilities.transparency,
                                              .pdf = format == ExportFormat::Pdf}))
        return Reporter::usageError(*error);

    // Where the request's settings land in the export options; the background, given, decides
    // over --transparent.
    ExportOptions &exporting = options.renderer.options;
    // A stamp is ink alone unless a colour is asked for.
    exporting.background = request.background
                               ? *ReadColour(*request.background)
                               : (request.transparent || request.onto ? 0x00000000u : 0xFFFFFFFFu);
    exporting.fitSize = request.size.value_or(0);
    exporting.zoom = request.zoom.value_or(1);
    exporting.dpi = request.dpi.value_or(0);
    exporting.width = request.width.value_or(0);
    exporting.height = request.height.value_or(0);
    exporting.antialias = request.antialias;
    exporting.mirror = request.mirror;
    exporting.negative = request.negative;
    exporting.textAsOutlines = request.textAsPaths;
    // Without --jobs, one job per core the scheduler allows.
    options.jobs = request.jobs.value_or(CoresAllowed());

    const auto readsStandardInput = [&options] {
        return std::find(options.scripts.begin(), options.scripts.end(), "-") !=
               options.scripts.end();
    };
    if (request.onto) {
        if (book || options.scripts.size() != 1)
            return Reporter::usageError(RenderMessage(
                QT_TRANSLATE_NOOP("korvena-render", "--onto stamps one script's seal; give one")));
        if (*request.onto == "-")
            return Reporter::usageError(RenderMessage(QT_TRANSLATE_NOOP(
                "korvena-render", "--onto needs the document as a file, not standard input")));
        StampPlacement placement;
        placement.document = *request.onto;
        std::tie(placement.x, placement.y) = *ReadPagePoint(*request.at);
        placement.pointAsGiven = *request.at;
        if (request.page)
            placement.pages = *ReadPageList(*request.page);
        // Only the word "normal", in any case, changes the blend; any other value leaves the
        // placement's own default.
        if (request.blend && SameWord(*request.blend, "normal"))
            placement.blend = StampBlend::Normal;
        exporting.onto = std::move(placement);
    }
    if (request.watch && (options.scripts.size() != 1 || options.scripts.front() == "-"))
        return Reporter::usageError(
            RenderMessage(QT_TRANSLATE_NOOP("korvena-render", "--watch follows one script file")));
    if (book) {
        if (format != ExportFormat::Pdf)
            return Reporter::usageError(RenderMessage(
                QT_TRANSLATE_NOOP("korvena-render", "several scripts go into one file only as PDF "
                                                    "pages; give a folder for %1 files"),
                std::string(ExportFormatName(format))));
        if (readsStandardInput())
            return Reporter::usageError(RenderMessage(
                QT_TRANSLATE_NOOP("korvena-render", "standard input (-) can only be read alone")));
        // A book writes a single file, so the only output check is that it replaces no script.
        const auto scriptFiles = ScriptFiles(options.scripts);
        for (const std::string &script : options.scripts) {
            if (auto replaces = ReplacesAScript(script, options.output, scriptFiles))
                return Reporter::usageError(*replaces);
        }
        return RenderBook(options);
    }

    std::vector<std::string> outputs;
    std::string error;
    if (!PlanOutputs(options, outputs, error))
        return Reporter::usageError(error);
    // Refused before anything is drawn, so binary picture data never reaches a terminal.
    if (std::find(outputs.begin(), outputs.end(), "-") != outputs.end() && isatty(fileno(stdout)))
        return Reporter::usageError(RenderMessage(QT_TRANSLATE_NOOP(
            "korvena-render", "won't write a picture to a terminal; give -o FILE or "
                              "redirect standard output")));
    const auto makeFolder = [](const std::string &name) {
        std::error_code error;
        fs::create_directories(name, error);
        // Judged by the result, so a folder that already exists counts as made, and a failure of
        // create_directories shows as no folder.
        return IsFolder(name);
    };
    // The folder is made when there are several scripts or when the single output was placed
    // inside -o: -o out/ with one script gives out/a.png, so out/ is created.
    if (options.outputGiven && (options.scripts.size() > 1 || outputs.front() != options.output) &&
        !makeFolder(options.output)) {
        Reporter::error(
            RenderMessage(QT_TRANSLATE_NOOP("korvena-render", "%1: can't make the folder"),
                          ShownFileName(options.output)));
        return ExitFailed;
    }
    // Watching starts only after the outputs are planned and checked, like any other run.
    if (request.watch)
        return Watch(options, outputs.front());
    return RenderAll(options, outputs);
}

} // namespace

int RunCommandLine(const std::vector<std::string> &arguments) {
    return Reporter::withOutputDelivered(RunRequest(arguments));
}

} // namespace korvena
