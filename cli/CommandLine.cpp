#include "cli/CommandLine.h"

#include "cli/HelpText.h"
#include "cli/OptionParser.h"
#include "cli/Renderer.h"
#include "cli/Reporter.h"
#include "cli/ScriptInput.h"
#include "cli/Translate.h"
#include "korvena/platform/Clock.h"
#include "korvena/platform/FileNames.h"
#include "korvena/platform/qt/FileNameText.h"
#include "korvena/render/Graphicscript.h"
#include "korvena/render/ScriptCheck.h"
#include "korvena/script/Script.h"

#include <QColor>
#include <QCoreApplication>
#include <QFileSystemWatcher>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <new>
#include <set>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace korvena {

namespace {

namespace fs = std::filesystem;

int UsageError(const QString &text) {
    Reporter::error(text);
    PrintTo(stderr,
            QCoreApplication::translate("korvena-render", "Try 'korvena-render --help'.\n"));
    return ExitUsage;
}

int UsageError(const std::string &text) {
    return UsageError(QString::fromStdString(text));
}

std::string QtTranslation(const char *context, const char *text) {
    return QCoreApplication::translate(context, text).toStdString();
}

// A colour as --background takes it: none, or any Qt reads.
QColor Colour(const QString &name) {
    return name.compare(u"none", Qt::CaseInsensitive) == 0 ? QColor(Qt::transparent)
                                                           : QColor::fromString(name);
}

bool ValidColour(std::string_view name) {
    return Colour(DecodeFileName(name)).isValid();
}

struct Options {
    Renderer renderer;
    QString output;
    bool outputGiven = false;
    int jobs = 1;
    QStringList scripts;
    // Findings of the rendering runs: printed unless quiet, a failure when strict.
    bool quiet = false;
    bool strict = false;
};

// The file system's view of a name given on the command line: its own bytes.
fs::path PathOf(const QString &name) {
    return fs::path(EncodeFileName(name));
}

bool IsFolder(const QString &name) {
    std::error_code error;
    return fs::is_directory(PathOf(name), error);
}

bool Exists(const QString &name) {
    std::error_code error;
    return fs::exists(PathOf(name), error);
}

// The file a name stands for, to compare two names: made whole and, where it exists, with its
// links followed.
fs::path Identity(const QString &name) {
    std::error_code error;
    fs::path whole = fs::absolute(PathOf(name), error).lexically_normal();
    const fs::path canonical = fs::canonical(whole, error);
    return error ? whole : canonical;
}

// The output file of each script, or a usage error.
bool PlanOutputs(const Options &options, QStringList &outputs, QString &error) {
    const QString extension = u'.' + FormatName(options.renderer.format());
    const std::string extensionBytes = extension.toStdString();
    const bool several = options.scripts.size() > 1;
    const QString &output = options.output;
    const bool toFolder = options.outputGiven && output != u"-" &&
                          (several || output.endsWith(u'/') || IsFolder(output));
    if (several && options.outputGiven && output == u"-") {
        error = QCoreApplication::translate(
            "korvena-render", "several scripts can't all go to standard output; give a folder");
        return false;
    }
    if (toFolder && Exists(output) && !IsFolder(output)) {
        error = QCoreApplication::translate("korvena-render",
                                            "%1 is not a folder; several scripts need one")
                    .arg(ShownFileName(output));
        return false;
    }
    std::set<fs::path> taken;
    for (const QString &script : options.scripts) {
        QString target;
        if (script == u"-") {
            if (several) {
                error = QCoreApplication::translate("korvena-render",
                                                    "standard input (-) can only be read alone");
                return false;
            }
            target = options.outputGiven ? output : QStringLiteral("-");
            if (toFolder)
                target = DecodeFileName((PathOf(output) / ("stdin" + extensionBytes)).string());
        } else if (toFolder) {
            const std::string name = PathOf(script).filename().string();
            target =
                DecodeFileName((PathOf(output) / ChangePathExt(name, extensionBytes)).string());
        } else if (options.outputGiven) {
            target = output;
        } else {
            target = DecodeFileName(ChangePathExt(EncodeFileName(script), extensionBytes));
        }
        if (target != u"-") {
            const fs::path identity = Identity(target);
            if (Identity(script) == identity) {
                error = QCoreApplication::translate(
                            "korvena-render", "%1: the output would replace the script itself")
                            .arg(ShownFileName(script));
                return false;
            }
            if (taken.contains(identity)) {
                error =
                    QCoreApplication::translate("korvena-render", "two scripts would both write %1")
                        .arg(ShownFileName(target));
                return false;
            }
            taken.insert(identity);
        }
        outputs << target;
    }
    return true;
}

// Renders every script, several at once, going on past failures. On a terminal a progress line
// counts the scripts done.
int RenderAll(const Options &options, const QStringList &outputs) {
    const int count = static_cast<int>(options.scripts.size());
    Reporter reporter(stderr, options.quiet, count > 1 && isatty(fileno(stderr)), count);
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    auto work = [&] {
        for (int index = next++; index < count; index = next++) {
            QString message;
            std::vector<ScriptFinding> findings;
            const bool wanted = !options.quiet || options.strict;
            const int status = options.renderer.render(options.scripts[index], outputs[index],
                                                       &message, wanted ? &findings : nullptr);
            if (status != ExitOk || (options.strict && !findings.empty()))
                failed = true;
            reporter.report(ScriptDisplayName(options.scripts[index]), status != ExitOk, message,
                            findings);
        }
    };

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
    for (std::thread &worker : workers)
        worker.join();
    return failed ? ExitFailed : ExitOk;
}

// Renders the script, then again whenever its file changes, until the program is stopped: a live
// preview for people who write scripts in an editor of their own. The folder is watched as well
// as the file, so a save that writes a new file and renames it over the old one is seen too.
int Watch(const Options &options, const QString &output) {
    const QString script = options.scripts.front();
    const QString shown = ScriptDisplayName(script);
    const std::string bytes = EncodeFileName(script);
    const auto stamp = [&bytes] {
        struct stat info {};
        if (stat(bytes.c_str(), &info) != 0)
            return std::string();
        return std::to_string(info.st_ino) + ':' + std::to_string(info.st_size) + ':' +
               std::to_string(info.st_mtim.tv_sec) + '.' + std::to_string(info.st_mtim.tv_nsec);
    };
    Reporter reporter(stderr, options.quiet);
    std::string last;
    const auto render = [&] {
        const std::string now = stamp();
        if (now.empty() || now == last)
            return;
        last = now;
        QString message;
        std::vector<ScriptFinding> findings;
        const int status =
            options.renderer.render(script, output, &message, options.quiet ? nullptr : &findings);
        // Each drawing is said, in place of its note.
        reporter.report(shown, status != ExitOk, status == ExitOk ? QString() : message, findings);
        if (status == ExitOk)
            Reporter::error(shown + QCoreApplication::translate("korvena-render", ": drawn into %1")
                                        .arg(ShownFileName(output)));
    };

    QFileSystemWatcher watcher;
    const QString folder = DecodeFileName(fs::absolute(fs::path(bytes)).parent_path().string());
    watcher.addPath(folder);
    watcher.addPath(script);
    // Editors write in several steps: wait for them to settle before drawing again.
    QTimer settle;
    settle.setSingleShot(true);
    settle.setInterval(100);
    QObject::connect(&settle, &QTimer::timeout, [&] {
        if (!watcher.files().contains(script) && Exists(script))
            watcher.addPath(script);
        render();
    });
    const auto changed = [&settle](const QString &) { settle.start(); };
    QObject::connect(&watcher, &QFileSystemWatcher::fileChanged, changed);
    QObject::connect(&watcher, &QFileSystemWatcher::directoryChanged, changed);
    Reporter::error(shown + QCoreApplication::translate(
                                "korvena-render", ": watching for changes; stop with Ctrl+C"));
    render();
    return QCoreApplication::exec();
}

// The scripts as the pages of one PDF, each script's findings and failure said as in a batch.
int RenderBook(const Options &options) {
    Renderer renderer = options.renderer;
    renderer.setFormat(OutputFormat::Pdf);
    Reporter reporter(stderr, options.quiet);
    bool found = false;
    const int status = renderer.renderBook(
        options.scripts, options.output,
        [&](int index, int status, const QString &message,
            const std::vector<ScriptFinding> &findings) {
            found = found || !findings.empty();
            reporter.report(index < 0 ? ShownFileName(options.output)
                                      : ScriptDisplayName(options.scripts[index]),
                            status != ExitOk, message, findings);
        },
        !options.quiet || options.strict);
    return options.strict && found ? ExitFailed : status;
}

int CheckAll(const QStringList &scripts, ScriptEncoding encoding) {
    Reporter reporter(stdout, false);
    int status = ExitOk;
    for (const QString &fileName : scripts) {
        const QString name = ScriptDisplayName(fileName);
        std::vector<ScriptFinding> findings;
        QString error;
        bool failed = false;
        try {
            CScript script;
            failed = !LoadScript(fileName, script, error, encoding);
            if (!failed)
                findings = CheckGraphicScript(script);
        } catch (const std::bad_alloc &) {
            failed = true;
            error = QCoreApplication::translate("korvena-render", "out of memory");
        }
        if (failed || !findings.empty())
            status = ExitFailed;
        reporter.report(name, failed, failed ? error : QString(), findings);
    }
    return status;
}

// The interpreter's own table: keyword, arguments ([optional]) and summary, one line each;
// commands of ours alone say so, since a script that uses them draws less elsewhere.
void ListCommands() {
    QString text;
    for (const ScriptCommand &command : ScriptCommands()) {
        QString arguments;
        for (const CommandArgument &argument : command.arguments) {
            const QString name = QString::fromLatin1(argument.name.data(),
                                                     static_cast<qsizetype>(argument.name.size()));
            arguments += u' ' + (argument.optional ? u'[' + name + u']' : name);
        }
        const QString line = QString::fromLatin1(command.keyword.data(),
                                                 static_cast<qsizetype>(command.keyword.size())) +
                             arguments;
        // The summaries are whole literals, so their data ends in a NUL.
        text += line.leftJustified(34) + u' ' +
                QCoreApplication::translate("ScriptCommands", command.summary.data()) +
                (command.addition ? QCoreApplication::translate("ScriptCommands", AdditionMark)
                                  : QString()) +
                u'\n';
    }
    PrintTo(stdout, text);
}

} // namespace

int RunCommandLine(const QStringList &arguments) {
    SetTranslator(QtTranslation);
    // The arguments as the file system's bytes again, so names come back as they were given.
    std::vector<std::string> words;
    for (const QString &argument : arguments)
        words.push_back(EncodeFileName(argument));
    const auto text = [](const std::string &bytes) { return DecodeFileName(bytes); };

    GivenOptions given;
    if (const auto error = ReadArguments(words, given))
        return UsageError(*error);
    if (given.has(Option::Help) || given.has(Option::HelpAll)) {
        PrintTo(stdout, QString::fromStdString(HelpText()));
        return ExitOk;
    }
    if (given.has(Option::Version)) {
        PrintTo(stdout,
                QStringLiteral("korvena-render %1\n").arg(QCoreApplication::applicationVersion()));
        return ExitOk;
    }
    if (given.has(Option::ListCommands)) {
        ListCommands();
        return ExitOk;
    }
    if (given.scripts.empty())
        return UsageError(QCoreApplication::translate("korvena-render", "no script given"));

    Request request;
    if (const auto error = LandValues(given, request, ValidColour))
        return UsageError(*error);
    if (const auto error = FindConflict(given))
        return UsageError(*error);

    Options options;
    for (const std::string &script : request.scripts)
        options.scripts << text(script);
    options.quiet = request.quiet;
    options.strict = request.strict;
    if (request.date) {
        int year = 0, month = 0, day = 0;
        Clock::ParseIsoDate(request.date->c_str(), year, month, day);
        Clock::SetDateOverride(year, month, day);
    }
    const ScriptEncoding encoding = request.inputEncoding
                                        ? *ScriptEncodingFromName(text(*request.inputEncoding))
                                        : ScriptEncoding::Cp932;
    options.renderer.setInputEncoding(encoding);
    if (request.check)
        return CheckAll(options.scripts, encoding);

    options.outputGiven = request.output.has_value();
    options.output = text(request.output.value_or(std::string()));
    if (request.format) {
        options.renderer.setFormat(*FormatFromName(text(*request.format)));
    } else if (options.outputGiven && options.output != u"-" && options.scripts.size() == 1 &&
               !options.output.endsWith(u'/') && !IsFolder(options.output)) {
        std::string suffix = PathOf(options.output).extension().string();
        if (!suffix.empty())
            suffix.erase(0, 1);
        const auto chosen = FormatFromName(QString::fromStdString(suffix));
        // A device or pipe (/dev/null, /dev/stdout) names no format: the default stands.
        struct stat info {};
        const bool device = stat(EncodeFileName(options.output).c_str(), &info) == 0 &&
                            !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
        if (!chosen && !device)
            return UsageError(
                QCoreApplication::translate("korvena-render",
                                            "can't tell the format of '%1' from its extension; "
                                            "give -f png, svg, pdf or bmp")
                    .arg(ShownFileName(options.output)));
        if (chosen)
            options.renderer.setFormat(*chosen);
    }
    // Several scripts into one .pdf make a page each.
    const bool book = options.scripts.size() > 1 && options.outputGiven &&
                      options.output.endsWith(u".pdf", Qt::CaseInsensitive) &&
                      !IsFolder(options.output);
    if (book && !request.format)
        options.renderer.setFormat(OutputFormat::Pdf);
    const OutputFormat format = options.renderer.format();
    if (const auto error = FindMisfit(given, {.raster = !IsVectorFormat(format),
                                              .transparency = format != OutputFormat::Bmp}))
        return UsageError(*error);

    // Where the request's settings land in the renderer; the background, given, decides over
    // --transparent.
    Renderer &renderer = options.renderer;
    renderer.setTransparent(request.transparent);
    if (request.background)
        renderer.setBackground(Colour(text(*request.background)).rgba());
    renderer.setThumbnailSize(request.size.value_or(0));
    renderer.setZoom(request.zoom.value_or(1));
    renderer.setDotsPerInch(request.dpi.value_or(0));
    renderer.setWidth(request.width.value_or(0));
    renderer.setHeight(request.height.value_or(0));
    options.jobs = request.jobs.value_or(QThread::idealThreadCount());

    if (request.watch && (options.scripts.size() != 1 || options.scripts.front() == u"-"))
        return UsageError(
            QCoreApplication::translate("korvena-render", "--watch follows one script file"));
    if (book) {
        if (format != OutputFormat::Pdf)
            return UsageError(
                QCoreApplication::translate("korvena-render",
                                            "several scripts go into one file only as PDF pages; "
                                            "give a folder for %1 files")
                    .arg(FormatName(format)));
        if (options.scripts.contains(u"-"_qs))
            return UsageError(QCoreApplication::translate(
                "korvena-render", "standard input (-) can only be read alone"));
        return RenderBook(options);
    }

    QStringList outputs;
    QString error;
    if (!PlanOutputs(options, outputs, error))
        return UsageError(error);
    if (outputs.contains(u"-"_qs) && isatty(fileno(stdout)))
        return UsageError(QCoreApplication::translate(
            "korvena-render", "won't write a picture to a terminal; give -o FILE or "
                              "redirect standard output"));
    const auto makeFolder = [](const QString &name) {
        std::error_code error;
        fs::create_directories(PathOf(name), error);
        return IsFolder(name);
    };
    if (options.outputGiven && (options.scripts.size() > 1 || outputs.front() != options.output) &&
        !makeFolder(options.output)) {
        Reporter::error(QCoreApplication::translate("korvena-render", "%1: can't make the folder")
                            .arg(ShownFileName(options.output)));
        return ExitFailed;
    }
    if (request.watch)
        return Watch(options, outputs.front());
    return RenderAll(options, outputs);
}

} // namespace korvena
