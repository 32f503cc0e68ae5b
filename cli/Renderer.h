#pragma once

// One script to one output file for the command line: reads the script, hands it to the
// library's export and puts the result in place ("-" is standard input or output). The export
// options choose the output; render() is const and safe to call from several threads at once.

#include "korvena/render/Export.h"
#include "korvena/render/ScriptFile.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvena {

// Exit statuses of the program.
constexpr int ExitOk = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

// Writes the whole output where it goes: standard output for "-" and the names of a descriptor
// (/dev/stdout, /dev/fd/N), at its position; a device, pipe or other file that is no regular
// file as it stands (/dev/null); any other file replaced whole once complete, without waiting for
// the disk (it can be made again). False with the reason, the output named, in `error`.
bool Deliver(std::string_view bytes, const std::string &out, std::string &error);

class Renderer {
public:
    // What every script is made into, as the library takes it; the title is each output's own.
    ExportOptions options;
    // What the script files are written in.
    ScriptEncoding encoding = ScriptEncoding::Cp932;

    // Renders the script file `in` and writes the picture to the file `out` (names as the file
    // system's bytes); "-" stands for standard input or output. A file is replaced only once its
    // new content is complete. Returns ExitOk or ExitFailed; `message` receives the reason of a
    // failure, or a note on a success (empty when there is nothing to say). With `findings`, it
    // receives what the rendering run found questionable in the script, as --check would say it.
    int render(const std::string &in, const std::string &out, std::string *message = nullptr,
               std::vector<ScriptFinding> *findings = nullptr) const;

    // Renders the scripts as the pages of one PDF written to `out`. Each script's outcome goes to
    // `report` (its index, ExitOk or ExitFailed, a message or note, and with `findings` what its
    // run found, as render gives them); an index of -1 is the book's own failure. Returns ExitOk
    // when every script made its page and the book was written.
    using BookReport =
        std::function<void(int, int, const std::string &, const std::vector<ScriptFinding> &)>;
    int renderBook(const std::vector<std::string> &ins, const std::string &out,
                   const BookReport &report, bool findings = false) const;

private:
    int renderOrThrow(const std::string &in, const std::string &out, std::string *message,
                      std::vector<ScriptFinding> *findings) const;
};

} // namespace korvena
