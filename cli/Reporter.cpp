/*
 * Prints what became of scripts: the static calls prefix each line with a program name held in
 * this file and go to standard error, while report() handles each outcome under one mutex. Under
 * that lock it clears and redraws a progress counter and writes findings to the Reporter's own
 * stream, so outcomes reported from several threads come out whole.
 */
#include "cli/Reporter.h"

#include "cli/ProgramText.h"
#include "cli/Renderer.h"
#include "korvena/platform/FileNames.h"

namespace korvena {

void PrintTo(std::FILE *stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
}

Reporter::Reporter(std::FILE *findings, bool quiet, bool progress, int count)
    : findings_(findings), quiet_(quiet), progress_(progress), count_(count) {}

namespace {
// Shared by every static call; setProgram replaces it, and the text it views must outlive its use.
std::string_view program = "korvena-render";
}

void Reporter::setProgram(std::string_view name) {
    program = name;
}

int Reporter::usageError(std::string_view text) {
    error(text);
    PrintTo(stderr,
            RenderMessage(QT_TRANSLATE_NOOP("korvena-render", "Try '%1 --help'.\n"), program));
    return ExitUsage;
}

int Reporter::withOutputDelivered(int status) {
    if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0)
        return status;
    std::clearerr(stdout);
    error(RenderMessage(QT_TRANSLATE_NOOP("korvena-render", "can't write to standard output")));
    // A run that already failed keeps its own status; only a success becomes ExitFailed, so a
    // usage error's 2 stays 2.
    return status == ExitOk ? ExitFailed : status;
}

void Reporter::error(std::string_view text) {
    std::string line(program);
    line += ": ";
    line.append(ShownText(text)).append(1, '\n');
    PrintTo(stderr, line);
}

void Reporter::report(const std::string &name, bool failed, const std::string &message,
                      const std::vector<ScriptFinding> &findings) {
    const std::lock_guard lock(mutex_);
    // A carriage return, then the erase-line escape, removes the counter drawn by the previous
    // call before this outcome is printed.
    if (progress_)
        PrintTo(stderr, "\r\033[K");
    // As compilers write warnings, so editors and build tools can jump to the line.
    if (!quiet_) {
        for (const ScriptFinding &finding : findings)
            PrintTo(findings_, ShownText(name) + ':' + std::to_string(finding.line) +
                                   ": warning: " + ShownText(finding.message) + '\n');
    }
    if (failed)
        error(name + ": " + message);
    else if (!message.empty() && !quiet_)
        error(name + RenderMessage(QT_TRANSLATE_NOOP("korvena-render", ": note: ")) + message);
    ++done_;
    // The counter is redrawn without a newline only while scripts remain, so after the last one (5
    // of 5, say) the line stays erased.
    if (progress_ && done_ < count_)
        PrintTo(stderr, '[' + std::to_string(done_) + '/' + std::to_string(count_) + "] " +
                            ShownText(name));
    std::fflush(findings_);
    std::fflush(stderr);
}

} // namespace korvena
