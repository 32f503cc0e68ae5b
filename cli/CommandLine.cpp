#include "cli/CommandLine.h"

#include "cli/Renderer.h"
#include "cli/ScriptInput.h"
#include "platform/Clock.h"
#include "platform/FileNames.h"
#include "platform/qt/FileNameText.h"
#include "render/Graphicscript.h"
#include "render/ScriptCheck.h"
#include "script/Script.h"

#include <QColor>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileSystemWatcher>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <mutex>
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

void PrintTo(std::FILE *stream, const QString &text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
}

void PrintError(const QString &text) {
    PrintTo(stderr, QStringLiteral("korvena-render: ") + text + u'\n');
}

// A finding as compilers write warnings, so editors and build tools can jump to the line.
QString FindingLine(const QString &name, const ScriptFinding &finding) {
    return QStringLiteral("%1:%2: warning: %3\n")
        .arg(name)
        .arg(finding.line)
        .arg(QString::fromStdString(finding.message));
}

int UsageError(const QString &text) {
    PrintError(text);
    PrintTo(stderr,
            QCoreApplication::translate("korvena-render", "Try 'korvena-render --help'.\n"));
    return ExitUsage;
}

const char *const Epilogue = QT_TRANSLATE_NOOP("korvena-render", R"(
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
)");

struct Options {
    Renderer renderer;
    bool formatGiven = false;
    QString output;
    bool outputGiven = false;
    int jobs = 1;
    QStringList scripts;
    // Findings of the rendering runs: printed unless quiet, a failure when strict.
    bool quiet = false;
    bool strict = false;
};

// A positive whole number, or nothing.
std::optional<int> PositiveNumber(const QString &text) {
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value <= 0)
        return std::nullopt;
    return value;
}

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
    const bool progress = count > 1 && isatty(fileno(stderr));
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    std::mutex printing;
    int done = 0;

    auto report = [&](int index, int status, const QString &message,
                      const std::vector<ScriptFinding> &findings) {
        const std::lock_guard lock(printing);
        if (progress)
            PrintTo(stderr, QStringLiteral("\r\033[K"));
        const QString name = ScriptDisplayName(options.scripts[index]);
        if (!options.quiet) {
            for (const ScriptFinding &finding : findings)
                PrintTo(stderr, FindingLine(name, finding));
        }
        if (status != ExitOk)
            PrintError(name + QStringLiteral(": ") + message);
        else if (!message.isEmpty() && !options.quiet)
            PrintError(name + QCoreApplication::translate("korvena-render", ": note: ") + message);
        ++done;
        if (progress && done < count)
            PrintTo(stderr, QStringLiteral("[%1/%2] %3").arg(done).arg(count).arg(name));
        std::fflush(stderr);
    };
    auto work = [&] {
        for (int index = next++; index < count; index = next++) {
            QString message;
            std::vector<ScriptFinding> findings;
            const bool wanted = !options.quiet || options.strict;
            const int status = options.renderer.render(options.scripts[index], outputs[index],
                                                       &message, wanted ? &findings : nullptr);
            if (status != ExitOk || (options.strict && !findings.empty()))
                failed = true;
            report(index, status, message, findings);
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
        for (const ScriptFinding &finding : findings)
            PrintTo(stderr, FindingLine(shown, finding));
        if (status == ExitOk)
            PrintError(shown + QCoreApplication::translate("korvena-render", ": drawn into %1")
                                   .arg(ShownFileName(output)));
        else
            PrintError(shown + QStringLiteral(": ") + message);
        std::fflush(stderr);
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
    PrintError(shown + QCoreApplication::translate("korvena-render",
                                                   ": watching for changes; stop with Ctrl+C"));
    render();
    return QCoreApplication::exec();
}

// The scripts as the pages of one PDF, each script's findings and failure said as in a batch.
int RenderBook(const Options &options) {
    Renderer renderer = options.renderer;
    renderer.setFormat(OutputFormat::Pdf);
    bool found = false;
    const int status = renderer.renderBook(
        options.scripts, options.output,
        [&](int index, int status, const QString &message,
            const std::vector<ScriptFinding> &findings) {
            const QString name = index < 0 ? ShownFileName(options.output)
                                           : ScriptDisplayName(options.scripts[index]);
            found = found || !findings.empty();
            if (!options.quiet) {
                for (const ScriptFinding &finding : findings)
                    PrintTo(stderr, FindingLine(name, finding));
            }
            if (status != ExitOk)
                PrintError(name + QStringLiteral(": ") + message);
            else if (!message.isEmpty() && !options.quiet)
                PrintError(name + QCoreApplication::translate("korvena-render", ": note: ") +
                           message);
        },
        !options.quiet || options.strict);
    return options.strict && found ? ExitFailed : status;
}

int CheckAll(const QStringList &scripts, ScriptEncoding encoding) {
    int status = ExitOk;
    for (const QString &fileName : scripts) {
        const QString name = ScriptDisplayName(fileName);
        std::vector<ScriptFinding> findings;
        try {
            CScript script;
            QString error;
            if (!LoadScript(fileName, script, error, encoding)) {
                PrintError(name + QStringLiteral(": ") + error);
                status = ExitFailed;
                continue;
            }
            findings = CheckGraphicScript(script);
        } catch (const std::bad_alloc &) {
            PrintError(name + QStringLiteral(": ") +
                       QCoreApplication::translate("korvena-render", "out of memory"));
            status = ExitFailed;
            continue;
        }
        for (const ScriptFinding &finding : findings) {
            PrintTo(stdout, FindingLine(name, finding));
            status = ExitFailed;
        }
    }
    std::fflush(stdout);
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
    QCommandLineParser parser;
    parser.setApplicationDescription(QCoreApplication::translate(
        "korvena-render",
        "Renders Korvena graphic scripts (.pxg) to PNG, BMP, SVG or PDF without a display."));
    const QCommandLineOption output(
        {QStringLiteral("o"), QStringLiteral("output")},
        QCoreApplication::translate("korvena-render", "Output file; a folder when several scripts "
                                                      "are given; - for standard output."),
        QStringLiteral("PATH"));
    const QCommandLineOption format(
        {QStringLiteral("f"), QStringLiteral("format")},
        QCoreApplication::translate("korvena-render", "png (default), svg, pdf or bmp; otherwise "
                                                      "taken from the output's extension."),
        QStringLiteral("FMT"));
    const QCommandLineOption date(
        QStringLiteral("date"),
        QCoreApplication::translate("korvena-render", "The date the Date command draws, instead of "
                                                      "today."),
        QStringLiteral("YYYY-MM-DD"));
    const QCommandLineOption transparent(
        QStringLiteral("transparent"),
        QCoreApplication::translate(
            "korvena-render", "The surface starts transparent instead of white (png, svg, pdf)."));
    const QCommandLineOption size(
        QStringLiteral("size"),
        QCoreApplication::translate("korvena-render", "Scale the picture to fit N x N pixels, for "
                                                      "thumbnails (png, bmp)."),
        QStringLiteral("N"));
    const QCommandLineOption check(QStringLiteral("check"),
                                   QCoreApplication::translate("korvena-render",
                                                               "Render nothing; report findings as "
                                                               "FILE:LINE: warning: MESSAGE."));
    const QCommandLineOption jobs(
        {QStringLiteral("j"), QStringLiteral("jobs")},
        QCoreApplication::translate("korvena-render",
                                    "Render N scripts at once (default: the number "
                                    "of cores)."),
        QStringLiteral("N"));
    const QCommandLineOption listCommands(
        QStringLiteral("list-commands"),
        QCoreApplication::translate("korvena-render", "List the command keywords with their "
                                                      "arguments."));
    const QCommandLineOption quiet(
        {QStringLiteral("q"), QStringLiteral("quiet")},
        QCoreApplication::translate("korvena-render", "Don't print the findings and notes of a "
                                                      "render, only errors."));
    const QCommandLineOption strict(
        QStringLiteral("strict"),
        QCoreApplication::translate("korvena-render",
                                    "Exit with status 1 when a rendered script has "
                                    "findings (the picture is still written)."));
    const QCommandLineOption inputEncoding(
        QStringLiteral("input-encoding"),
        QCoreApplication::translate(
            "korvena-render", "What the scripts are written in: cp932 (the default, as the editor "
                              "saves them) or utf-8."),
        QStringLiteral("ENC"));
    parser.addOptions({output, format, date, transparent, size, check, jobs, listCommands, quiet,
                       strict, inputEncoding});
    // The size and background of the output, named as rsvg-convert names them.
    const QCommandLineOption background(
        {QStringLiteral("b"), QStringLiteral("background-color"), QStringLiteral("background")},
        QCoreApplication::translate("korvena-render",
                                    "The colour the surface starts in: a name, #RRGGBB, "
                                    "#AARRGGBB, or none (transparent; png, svg, pdf). Default "
                                    "white."),
        QStringLiteral("COLOR"));
    const QCommandLineOption zoom(
        {QStringLiteral("z"), QStringLiteral("zoom")},
        QCoreApplication::translate("korvena-render",
                                    "Enlarge (or reduce) the picture by FACTOR; enlarged shapes "
                                    "are drawn again, sharp (png, bmp)."),
        QStringLiteral("FACTOR"));
    const QCommandLineOption dpi(
        {QStringLiteral("d"), QStringLiteral("dpi")},
        QCoreApplication::translate("korvena-render",
                                    "Write the picture at N dots per inch instead of the "
                                    "script's resolution (png, bmp)."),
        QStringLiteral("N"));
    const QCommandLineOption width(
        {QStringLiteral("w"), QStringLiteral("width")},
        QCoreApplication::translate("korvena-render",
                                    "Write the picture N pixels wide, its height in proportion "
                                    "(png, bmp)."),
        QStringLiteral("N"));
    const QCommandLineOption height(
        QStringLiteral("height"),
        QCoreApplication::translate("korvena-render",
                                    "Write the picture N pixels high; with --width, to fit "
                                    "inside both (png, bmp)."),
        QStringLiteral("N"));
    parser.addOptions({background, zoom, dpi, width, height});
    const QCommandLineOption watchOption(
        QStringLiteral("watch"),
        QCoreApplication::translate("korvena-render",
                                    "Render the script again whenever its file changes, until "
                                    "stopped."));
    parser.addOption(watchOption);
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(
        QStringLiteral("SCRIPT"),
        QCoreApplication::translate("korvena-render",
                                    "Script files to render; - for standard input."),
        QStringLiteral("SCRIPT..."));

    if (!parser.parse(arguments))
        return UsageError(parser.errorText());
    // --help-all is Qt's own name for the same help: this program has no options of Qt's to add.
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        // Qt names the program by the path it was started with.
        QString text = parser.helpText();
        const QString started = QCoreApplication::arguments().value(0);
        const qsizetype at = started.isEmpty() ? -1 : text.indexOf(started);
        if (at >= 0 && at < text.indexOf(u'\n'))
            text.replace(at, started.size(), QStringLiteral("korvena-render"));
        PrintTo(stdout, text + QCoreApplication::translate("korvena-render", Epilogue));
        return ExitOk;
    }
    if (parser.isSet(version)) {
        PrintTo(stdout,
                QStringLiteral("korvena-render %1\n").arg(QCoreApplication::applicationVersion()));
        return ExitOk;
    }
    if (parser.isSet(listCommands)) {
        ListCommands();
        return ExitOk;
    }

    Options options;
    options.scripts = parser.positionalArguments();
    options.quiet = parser.isSet(quiet);
    options.strict = parser.isSet(strict);
    if (options.scripts.isEmpty())
        return UsageError(QCoreApplication::translate("korvena-render", "no script given"));

    if (parser.isSet(date)) {
        int year = 0, month = 0, day = 0;
        if (!Clock::ParseIsoDate(parser.value(date).toUtf8().constData(), year, month, day))
            return UsageError(
                QCoreApplication::translate("korvena-render",
                                            "--date needs a real date as YYYY-MM-DD, not '%1'")
                    .arg(parser.value(date)));
        Clock::SetDateOverride(year, month, day);
    }

    ScriptEncoding encoding = ScriptEncoding::Cp932;
    if (parser.isSet(inputEncoding)) {
        const auto chosen = ScriptEncodingFromName(parser.value(inputEncoding));
        if (!chosen)
            return UsageError(QCoreApplication::translate(
                                  "korvena-render", "unknown input encoding '%1' (cp932 or utf-8)")
                                  .arg(parser.value(inputEncoding)));
        encoding = *chosen;
    }
    options.renderer.setInputEncoding(encoding);

    if (parser.isSet(check)) {
        for (const QCommandLineOption &option :
             {output, format, transparent, size, quiet, background, zoom, dpi, width, height,
              watchOption}) {
            if (parser.isSet(option))
                return UsageError(
                    QCoreApplication::translate("korvena-render",
                                                "--check renders nothing; --%1 has no use with it")
                        .arg(option.names().constLast()));
        }
        return CheckAll(options.scripts, encoding);
    }

    options.outputGiven = parser.isSet(output);
    options.output = parser.value(output);
    if (options.outputGiven && options.output.isEmpty())
        return UsageError(
            QCoreApplication::translate("korvena-render", "-o needs a file or folder name"));
    if (parser.isSet(format)) {
        const auto chosen = FormatFromName(parser.value(format));
        if (!chosen)
            return UsageError(QCoreApplication::translate(
                                  "korvena-render", "unknown format '%1' (png, svg, pdf or bmp)")
                                  .arg(parser.value(format)));
        options.renderer.setFormat(*chosen);
    } else if (options.outputGiven && options.output != u"-" && options.scripts.size() == 1 &&
               !options.output.endsWith(u'/') && !IsFolder(options.output)) {
        std::string suffix = PathOf(options.output).extension().string();
        if (!suffix.empty())
            suffix.erase(0, 1);
        const QString suffixText = QString::fromStdString(suffix);
        const auto chosen = FormatFromName(suffixText);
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
    if (book && !parser.isSet(format))
        options.renderer.setFormat(OutputFormat::Pdf);
    const OutputFormat chosenFormat = options.renderer.format();

    if (parser.isSet(transparent)) {
        if (chosenFormat == OutputFormat::Bmp)
            return UsageError(QCoreApplication::translate(
                "korvena-render", "--transparent needs png, svg or pdf: BMP has no "
                                  "transparency"));
        options.renderer.setTransparent(true);
    }
    if (parser.isSet(size)) {
        const auto fit = PositiveNumber(parser.value(size));
        if (!fit)
            return UsageError(
                QCoreApplication::translate("korvena-render",
                                            "--size needs a whole number of pixels above 0, "
                                            "not '%1'")
                    .arg(parser.value(size)));
        if (chosenFormat == OutputFormat::Svg || chosenFormat == OutputFormat::Pdf)
            return UsageError(QCoreApplication::translate(
                "korvena-render", "--size makes a raster thumbnail: use it with png "
                                  "or bmp"));
        options.renderer.setThumbnailSize(*fit);
    }
    if (parser.isSet(background)) {
        const QString name = parser.value(background);
        const QColor colour = name.compare(u"none", Qt::CaseInsensitive) == 0
                                  ? QColor(Qt::transparent)
                                  : QColor::fromString(name);
        if (!colour.isValid())
            return UsageError(QCoreApplication::translate(
                                  "korvena-render", "--background needs a colour (a name, #RRGGBB, "
                                                    "#AARRGGBB or none), not '%1'")
                                  .arg(name));
        if (colour.alpha() < 255 && chosenFormat == OutputFormat::Bmp)
            return UsageError(QCoreApplication::translate(
                "korvena-render", "a see-through background needs png, svg or pdf: "
                                  "BMP has no transparency"));
        options.renderer.setBackground(colour.rgba());
    }
    // At most one way to size the raster output; the vector formats have their physical size.
    int sizings = parser.isSet(size) + parser.isSet(zoom) + parser.isSet(dpi) +
                  (parser.isSet(width) || parser.isSet(height));
    if (sizings > 1)
        return UsageError(QCoreApplication::translate("korvena-render",
                                                      "choose one of --size, --zoom, --dpi and "
                                                      "--width/--height"));
    for (const QCommandLineOption &option : {zoom, dpi, width, height}) {
        if (parser.isSet(option) &&
            (chosenFormat == OutputFormat::Svg || chosenFormat == OutputFormat::Pdf))
            return UsageError(
                QCoreApplication::translate("korvena-render",
                                            "--%1 sizes a raster picture: use it with png or bmp "
                                            "(svg and pdf have the script's physical size)")
                    .arg(option.names().constLast()));
    }
    if (parser.isSet(zoom)) {
        bool ok = false;
        const double factor = parser.value(zoom).toDouble(&ok);
        if (!ok || !(factor > 0) || factor > 1e6)
            return UsageError(QCoreApplication::translate("korvena-render",
                                                          "--zoom needs a factor above 0, not '%1'")
                                  .arg(parser.value(zoom)));
        options.renderer.setZoom(factor);
    }
    const std::pair<const QCommandLineOption *, void (Renderer::*)(int)> counts[] = {
        {&dpi, &Renderer::setDotsPerInch},
        {&width, &Renderer::setWidth},
        {&height, &Renderer::setHeight}};
    for (const auto &[option, set] : counts) {
        if (!parser.isSet(*option))
            continue;
        const auto value = PositiveNumber(parser.value(*option));
        if (!value)
            return UsageError(QCoreApplication::translate(
                                  "korvena-render", "--%1 needs a whole number above 0, not '%2'")
                                  .arg(option->names().constLast(), parser.value(*option)));
        (options.renderer.*set)(*value);
    }
    const bool watch = parser.isSet(watchOption);
    if (watch && (options.scripts.size() != 1 || options.scripts.front() == u"-"))
        return UsageError(
            QCoreApplication::translate("korvena-render", "--watch follows one script file"));
    options.jobs = QThread::idealThreadCount();
    if (parser.isSet(jobs)) {
        const auto count = PositiveNumber(parser.value(jobs));
        if (!count)
            return UsageError(QCoreApplication::translate(
                                  "korvena-render", "--jobs needs a whole number above 0, not '%1'")
                                  .arg(parser.value(jobs)));
        options.jobs = *count;
    }

    if (book) {
        if (chosenFormat != OutputFormat::Pdf)
            return UsageError(
                QCoreApplication::translate("korvena-render",
                                            "several scripts go into one file only as PDF pages; "
                                            "give a folder for %1 files")
                    .arg(FormatName(chosenFormat)));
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
        PrintError(QCoreApplication::translate("korvena-render", "%1: can't make the folder")
                       .arg(ShownFileName(options.output)));
        return ExitFailed;
    }
    if (watch)
        return Watch(options, outputs.front());
    return RenderAll(options, outputs);
}

} // namespace korvena
