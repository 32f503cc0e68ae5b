/*
 * Implements the C entry points by converting the caller's korvena_options into ExportOptions
 * through OptionsOf, rendering into a StringSink, and then either handing back a malloc'd copy of
 * the picture bytes or writing them to a file. Every failure, a thrown C++ exception included,
 * becomes a return of -1 with a malloc'd message that the caller frees with korvena_free. Each
 * call builds its own ExportOptions, so the date and format one call asks for do not carry into
 * the next.
 */
#include "capi/korvena.h"

#include "korvena/platform/Clock.h"
#include "korvena/platform/FileWriter.h"
#include "korvena/platform/Messages.h"
#include "korvena/render/Export.h"

#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <string_view>

using namespace korvena;

namespace {

// A copy made with malloc, so that korvena_free (free) can take it from any caller.
template <typename T> T *Copy(std::string_view bytes) {
    // One byte more than the data so the copy always ends in a NUL; for picture bytes that
    // terminator is not counted in output_length, so "abc" takes 4 bytes and reports 3.
    void *memory = std::malloc(bytes.size() + 1);
    if (memory == nullptr)
        return nullptr;
    std::memcpy(memory, bytes.data(), bytes.size());
    static_cast<char *>(memory)[bytes.size()] = '\0';
    return static_cast<T *>(memory);
}

// Where the caller gave no place for a message nothing is allocated; if the copy itself fails,
// *message stays null.
void Tell(char **message, std::string_view text) {
    if (message != nullptr)
        *message = Copy<char>(text);
}

// The export options the caller's ask for, or false with why.
bool OptionsOf(const korvena_options *given, const char *outputFile, ExportOptions &options,
               std::string &error) {
    // A null options pointer reads exactly as a struct set up by korvena_options_init.
    korvena_options defaults;
    korvena_options_init(&defaults);
    const korvena_options &o = given != nullptr ? *given : defaults;
    std::string_view format = o.format != nullptr ? o.format : "";
    // korvena_render passes no output file, so there an unset format always means PNG.
    if (format.empty() && outputFile != nullptr) {
        const std::string_view name(outputFile);
        const size_t dot = name.rfind('.');
        // The dot must be in the last path part: "pic.svg" gives "svg", "out.d/pic" has a '/'
        // after its dot and gives nothing, and "pic." gives an empty format, which falls back to
        // PNG.
        if (dot != std::string_view::npos && name.find('/', dot) == std::string_view::npos)
            format = name.substr(dot + 1);
    }
    const auto chosen =
        format.empty() ? std::optional(ExportFormat::Png) : ExportFormatFromName(format);
    if (!chosen) {
        error = "unknown format \"" + std::string(format) + "\" (png, bmp, svg or pdf)";
        return false;
    }
    options.format = *chosen;
    options.background = o.background;
    // All three zero leaves options.date unset, meaning today; once any one is set, the three are
    // validated together, so a partly filled date is checked as given rather than ignored.
    if (o.year != 0 || o.month != 0 || o.day != 0) {
        if (!Clock::IsValidDate(o.year, o.month, o.day)) {
            error = "no such date: " + std::to_string(o.year) + "-" + std::to_string(o.month) +
                    "-" + std::to_string(o.day);
            return false;
        }
        options.date = Clock::Date{o.year, o.month, o.day};
    }
    options.title = o.title != nullptr ? o.title : "";
    return true;
}

} // namespace

extern "C" {

void korvena_options_init(korvena_options *options) {
    if (options == nullptr)
        return;
    *options = korvena_options{};
    // Opaque white; the zeroing above leaves format and title null and the date all zero, which
    // read as PNG, no title and today.
    options->background = 0xFFFFFFFFu;
}

int korvena_render(const char *script, size_t length, const korvena_options *options,
                   unsigned char **output, size_t *output_length, char **message) {
    // The outputs are cleared before any check so that every failure path returns with them null
    // and 0.
    if (output != nullptr)
        *output = nullptr;
    if (output_length != nullptr)
        *output_length = 0;
    if (message != nullptr)
        *message = nullptr;
    // A null script is accepted only with length 0 and is then rendered as empty text.
    if ((script == nullptr && length > 0) || output == nullptr || output_length == nullptr) {
        Tell(message, "no script or no place for the picture was given");
        return -1;
    }
    // Everything that can throw runs inside this try, so no exception reaches a C caller.
    try {
        ExportOptions exportOptions;
        std::string error;
        if (!OptionsOf(options, nullptr, exportOptions, error)) {
            Tell(message, error);
            return -1;
        }
        StringSink picture;
        const ExportResult result = ExportScriptBytes(
            std::string_view(script != nullptr ? script : "", length), exportOptions, picture);
        if (!result.ok) {
            Tell(message, result.error);
            return -1;
        }
        *output = Copy<unsigned char>(picture.bytes);
        if (*output == nullptr) {
            Tell(message, OutOfMemoryText());
            return -1;
        }
        *output_length = picture.bytes.size();
        return 0;
    } catch (const std::exception &exception) {
        Tell(message, exception.what());
    } catch (...) {
        Tell(message, "unexpected failure");
    }
    return -1;
}

int korvena_render_file(const char *script_file, const char *output_file,
                        const korvena_options *options, char **message) {
    if (message != nullptr)
        *message = nullptr;
    if (script_file == nullptr || output_file == nullptr) {
        Tell(message, "no script file or no output file was given");
        return -1;
    }
    try {
        ExportOptions exportOptions;
        std::string error;
        if (!OptionsOf(options, output_file, exportOptions, error)) {
            Tell(message, error);
            return -1;
        }
        StringSink picture;
        const ExportResult result = ExportScriptFile(script_file, exportOptions, picture);
        if (!result.ok) {
            Tell(message, result.error);
            return -1;
        }
        // The picture is complete in memory before the file is touched, so a failed render leaves
        // output_file as it was.
        if (!WriteFileAtomically(output_file, picture.bytes, error)) {
            Tell(message, std::string("can't write ") + output_file + ": " + error);
            return -1;
        }
        return 0;
    } catch (const std::exception &exception) {
        Tell(message, exception.what());
    } catch (...) {
        Tell(message, "unexpected failure");
    }
    return -1;
}

// Matches the malloc in Copy; free accepts null.
void korvena_free(void *memory) {
    std::free(memory);
}

const char *korvena_version(void) {
    return KORVENA_VERSION;
}

} // extern "C"
