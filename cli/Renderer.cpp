#include "cli/Renderer.h"

#include "cli/ProgramText.h"
#include "cli/ScriptInput.h"
#include "korvena/platform/FileNames.h"
#include "korvena/platform/FileWriter.h"
#include "korvena/platform/SystemReason.h"
#include "korvena/render/ByteSink.h"
#include "korvena/script/Script.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace korvena {

std::optional<OutputFormat> FormatFromName(std::string_view name) {
    return ExportFormatFromName(name);
}

std::string FormatName(OutputFormat format) {
    return std::string(ExportFormatName(format));
}

int Renderer::render(const std::string &in, const std::string &out, std::string *message,
                     std::vector<ScriptFinding> *findings) const {
    // Memory that can't be had is this script's failure; the others of a batch go on.
    try {
        return renderOrThrow(in, out, message, findings);
    } catch (const std::bad_alloc &) {
        if (message != nullptr)
            *message = RenderMessage(QT_TRANSLATE_NOOP("korvena-render", "out of memory"));
        return ExitFailed;
    }
}

namespace {

// How a script's file is named inside a document: its last component.
std::string TitleOf(const std::string &in) {
    return in == "-" ? "stdin" : ShownFileName(std::filesystem::path(in).filename().string());
}

// Writes the whole output where it goes: standard output for "-"; a device, pipe or other file
// that is no regular file as it stands (/dev/null, /dev/stdout); any other file replaced whole
// once complete, without waiting for the disk (a picture can be made again).
bool Deliver(std::string_view bytes, const std::string &out, std::string &error) {
    if (out == "-") {
        if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() ||
            std::fflush(stdout) != 0) {
            error = RenderMessage(
                QT_TRANSLATE_NOOP("korvena-render", "can't write to standard output"));
            return false;
        }
        return true;
    }
    const std::string &name = out;
    std::string reason;
    struct stat info {};
    if (stat(name.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
        const int fd = open(name.c_str(), O_WRONLY | O_CLOEXEC);
        bool written = fd >= 0;
        for (size_t done = 0; written && done < bytes.size();) {
            const ssize_t count = write(fd, bytes.data() + done, bytes.size() - done);
            if (count < 0 && errno == EINTR)
                continue;
            written = count > 0;
            done += written ? static_cast<size_t>(count) : 0;
        }
        const int error = errno;
        if (fd >= 0 && close(fd) != 0 && written)
            written = false;
        if (written)
            return true;
        reason = SystemReason(error);
    } else if (WriteFileAtomicallyNoSync(name, bytes, reason)) {
        return true;
    }
    error = RenderMessage(QT_TRANSLATE_NOOP("korvena-render", "can't write %1: %2"),
                          ShownFileName(out), TranslatedText("System", reason.c_str()));
    return false;
}

} // namespace

int Renderer::renderOrThrow(const std::string &in, const std::string &out, std::string *message,
                            std::vector<ScriptFinding> *findings) const {
    CScript script;
    std::string error;
    if (!LoadScript(in, script, error, encoding_)) {
        if (message != nullptr)
            *message = error;
        return ExitFailed;
    }
    ExportOptions options = options_;
    options.title = TitleOf(in);
    // The findings come from the rendering run itself: no second run of the script.
    FindingCollector collector;
    if (findings != nullptr)
        options.findings = &collector;
    StringSink sink;
    const ExportResult result = ExportScript(script, options, sink);
    if (findings != nullptr)
        *findings = collector.Finish(script);
    if (message != nullptr)
        *message = result.ok ? result.note : result.error;
    if (!result.ok)
        return ExitFailed;
    if (!Deliver(sink.bytes, out, error)) {
        if (message != nullptr)
            *message = error;
        return ExitFailed;
    }
    return ExitOk;
}

int Renderer::renderBook(const std::vector<std::string> &ins, const std::string &out,
                         const BookReport &report, bool findings) const {
    const size_t count = ins.size();
    int status = ExitOk;
    try {
        StringSink sink;
        ExportOptions options = options_;
        options.title = TitleOf(out);
        std::vector<ExportResult> results;
        // Each page's findings come from its own run, as a single script's do, and are taken
        // while its script is still at hand: scripts are loaded one at a time, as their pages
        // come.
        std::vector<FindingCollector> collectors(findings ? count : 0);
        std::vector<FindingSink *> sinks;
        for (FindingCollector &collector : collectors)
            sinks.push_back(&collector);
        std::vector<std::vector<ScriptFinding>> found(count);
        std::unique_ptr<CScript> current;
        size_t currentIndex = 0;
        const auto finishCurrent = [&] {
            if (current && currentIndex < collectors.size())
                found[currentIndex] = collectors[currentIndex].Finish(*current);
            current.reset();
        };
        const ExportResult book = ExportScriptsAsPdf(
            count,
            [&](size_t i, ExportResult &result) -> CScript * {
                finishCurrent();
                std::string error;
                std::unique_ptr<CScript> script;
                try {
                    script = std::make_unique<CScript>();
                    if (!LoadScript(ins[i], *script, error, encoding_))
                        script.reset();
                } catch (const std::bad_alloc &) {
                    // That script's failure; the book goes on with the next.
                    script.reset();
                    error = RenderMessage(QT_TRANSLATE_NOOP("korvena-render", "out of memory"));
                }
                if (!script) {
                    result.error = error;
                    return nullptr;
                }
                current = std::move(script);
                currentIndex = i;
                return current.get();
            },
            options, sink, results, sinks);
        finishCurrent();
        for (size_t i = 0; i < results.size(); ++i) {
            const ExportResult &result = results[i];
            // Scripts the book never reached: its own failure below says why.
            if (!result.ok && result.error.empty())
                continue;
            report(static_cast<int>(i), result.ok ? ExitOk : ExitFailed,
                   result.ok ? result.note : result.error, found[i]);
            status = result.ok ? status : ExitFailed;
        }
        std::string error;
        if (!book.ok || !Deliver(sink.bytes, out, error)) {
            report(-1, ExitFailed, book.ok ? error : book.error, {});
            return ExitFailed;
        }
    } catch (const std::bad_alloc &) {
        report(-1, ExitFailed, RenderMessage(QT_TRANSLATE_NOOP("korvena-render", "out of memory")),
               {});
        return ExitFailed;
    }
    return status;
}

} // namespace korvena
