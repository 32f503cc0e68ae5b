#pragma once

// What became of each script, said one way whether it was rendered in a batch, as a page of a
// book, under --watch or checked: its findings as FILE:LINE: warning: MESSAGE, then its failure,
// or a note on its success. Every text is shown with its control characters escaped: a script's
// words and a file's name reach a terminal that would obey them.

#include "korvena/render/ScriptCheck.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace korvena {

class Reporter {
public:
    // Findings go to `findings`: standard error while rendering, standard output for --check.
    // Quiet drops findings and notes. With `progress`, a line on standard error counts the
    // `count` scripts done.
    Reporter(std::FILE *findings, bool quiet, bool progress = false, int count = 0);

    // One script's outcome; from any thread. Texts are UTF-8.
    void report(const std::string &name, bool failed, const std::string &message,
                const std::vector<ScriptFinding> &findings);

    // "korvena-render: TEXT" on standard error, or the name set for the program running.
    static void error(std::string_view text);
    static void setProgram(std::string_view name);
    // Bad usage: the text, then where to read how the program is used; returns ExitUsage.
    static int usageError(std::string_view text);
    // A run's status once what it put on standard output (help, lists, findings, a script) has
    // got there: a full disk or a closed pipe fails the run like any other write, said so.
    static int withOutputDelivered(int status);

private:
    std::FILE *findings_;
    bool quiet_;
    bool progress_;
    int count_;
    int done_ = 0;
    std::mutex mutex_;
};

void PrintTo(std::FILE *stream, std::string_view text);

} // namespace korvena
