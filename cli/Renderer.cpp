#include "cli/Renderer.h"

#include "cli/ProgramText.h"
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

int Renderer::render(const std::string &in, const std::string &out, std::string *message,
                     std::vector<ScriptFinding> *findings) const {
    // Memory that can't be had is this script's failure; the others of a batch go on.
    try {
        return renderOrThrow(in, out, message, findings);
    } catch (const std::bad_alloc &) {
        if (message != nullptr)
            *message = OutOfMemoryText();
        return ExitFailed;
    }
}

namespace {

// How a script's file is named inside a document: its last component.
std::string TitleOf(const std::string &in) {
    return in == "-" ? "stdin" : ShownFileName(std::filesystem::path(in).filename().string());
}

std::string CantWrite(const std::string &out, const std::string &reason) {
    return RenderMessage(QT_TRANSLATE_NOOP("korvena-render", "can't write %1: %2"),
                         ShownFileName(out), TranslatedText("System", reason.c_str()));
}

// Whether the output is a file replaced whole, which can be written as the picture comes: not
// standard output, a descriptor's name, or a device or pipe.
bool ReplacesAFile(const std::string &out) {
    if (out == "-" || DescriptorNamed(out))
        return false;
    struct stat info {};
    return stat(out.c_str(), &info) != 0 || S_ISREG(info.st_mode);
}

// The picture's bytes into the file's replacement as the writer hands them over; the reason of
// the first that can't be written is kept.
class ReplacementSink : public ByteSink {
public:
    explicit ReplacementSink(FileReplacement &file) : file_(file) {}
    bool Write(const void *data, size_t size) override {
        return file_.Write(std::string_view(static_cast<const char *>(data), size), reason);
    }
    std::string reason;

private:
    FileReplacement &file_;
};

} // namespace

bool Deliver(std::string_view bytes, const std::string &out, std::string &error) {
    std::string reason;
    const std::optional<int> descriptor = out == "-" ? std::optional(1) : DescriptorNamed(out);
    if (descriptor == 1) {
        if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() ||
            std::fflush(stdout) != 0) {
            // Said here, once: the program's last look at standard output finds it clear.
            std::clearerr(stdout);
            error = RenderMessage(
                QT_TRANSLATE_NOOP("korvena-render", "can't write to standard output"));
            return false;
        }
        return true;
    }
    struct stat info {};
    if (descriptor) {
        if (WriteToDescriptor(*descriptor, bytes, reason))
            return true;
    } else if (stat(out.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
        const int fd = open(out.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd >= 0) {
            bool written = WriteToDescriptor(fd, bytes, reason);
            if (close(fd) != 0 && written) {
                reason = SystemReason(errno);
                written = false;
            }
            if (written)
                return true;
        } else {
            reason = SystemReason(errno);
        }
    } else if (WriteFileAtomicallyNoSync(out, bytes, reason)) {
        return true;
    }
    error = CantWrite(out, reason);
    return false;
}

int Renderer::renderOrThrow(const std::string &in, const std::string &out, std::string *message,
                            std::vector<ScriptFinding> *findings) const {
    CScript script;
    std::string error;
    if (!LoadScriptFile(in, script, error, encoding)) {
        if (message != nullptr)
            *message = error;
        return ExitFailed;
    }
    ExportOptions exportOptions = options;
    exportOptions.title = TitleOf(in);
    exportOptions.findings = findings != nullptr;

    // A file is written as the picture comes, so that memory holds the picture but not its file
    // as well. One that can't be opened takes the way below, which says why once the script
    // has run.
    if (ReplacesAFile(out)) {
        FileReplacement file;
        if (file.Open(out, false, error)) {
            ReplacementSink sink(file);
            ExportResult result = ExportScript(script, exportOptions, sink);
            if (findings != nullptr)
                *findings = std::move(result.findings);
            if (result.ok && !file.Commit(sink.reason)) {
                result.ok = false;
                result.note.clear();
            }
            if (!result.ok && !sink.reason.empty())
                result.error = CantWrite(out, sink.reason);
            if (message != nullptr)
                *message = result.ok ? result.note : result.error;
            return result.ok ? ExitOk : ExitFailed;
        }
    }

    StringSink sink;
    ExportResult result = ExportScript(script, exportOptions, sink);
    if (findings != nullptr)
        *findings = std::move(result.findings);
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
    int status = ExitOk;
    try {
        StringSink sink;
        ExportOptions exportOptions = options;
        exportOptions.title = TitleOf(out);
        exportOptions.findings = findings;
        std::vector<ExportResult> results;
        // Scripts are loaded one at a time, as their pages come.
        std::unique_ptr<CScript> current;
        const ExportResult book = ExportScriptsAsPdf(
            ins.size(),
            [&](size_t i, ExportResult &result) -> CScript * {
                current.reset();
                try {
                    current = std::make_unique<CScript>();
                    if (!LoadScriptFile(ins[i], *current, result.error, encoding))
                        current.reset();
                } catch (const std::bad_alloc &) {
                    // That script's failure; the book goes on with the next.
                    current.reset();
                    result.error = OutOfMemoryText();
                }
                return current.get();
            },
            exportOptions, sink, results);
        current.reset();
        for (size_t i = 0; i < results.size(); ++i) {
            const ExportResult &result = results[i];
            // Scripts the book never reached: its own failure below says why.
            if (!result.ok && result.error.empty())
                continue;
            report(static_cast<int>(i), result.ok ? ExitOk : ExitFailed,
                   result.ok ? result.note : result.error, result.findings);
            status = result.ok ? status : ExitFailed;
        }
        std::string error;
        if (!book.ok || !Deliver(sink.bytes, out, error)) {
            report(-1, ExitFailed, book.ok ? error : book.error, {});
            return ExitFailed;
        }
    } catch (const std::bad_alloc &) {
        report(-1, ExitFailed, OutOfMemoryText(), {});
        return ExitFailed;
    }
    return status;
}

} // namespace korvena
