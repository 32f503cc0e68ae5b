/*
 * Turns korvena-seal's arguments into seal scripts. The options are parsed and checked, and the
 * shared settings are read once. Then either one kind with its words, or each row of a CSV order
 * list, becomes a SealOrder, which is designed into a script and written out. The output name
 * decides the form: standard output, .pxg and non-regular files take the script itself, while a
 * picture extension has the export library draw it. Each order also records the command line that
 * makes it again.
 */
#include "cli/SealCommandLine.h"

#include "cli/Colour.h"
#include "cli/HelpText.h"
#include "cli/OptionParser.h"
#include "cli/Renderer.h"
#include "cli/Reporter.h"
#include "korvena/platform/Codepage.h"
#include "korvena/platform/FileNames.h"
#include "korvena/platform/FileWriter.h"
#include "korvena/platform/SystemReason.h"
#include "korvena/render/Export.h"
#include "korvena/render/Findings.h"
#include "korvena/seal/SealDesign.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <sys/stat.h>

#ifndef KORVENA_VERSION
#error "KORVENA_VERSION names the version --version shows"
#endif

namespace korvena {

namespace {

namespace fs = std::filesystem;

// The kind's usual size, in millimetres.
double DefaultMillimetres(SealKind kind) {
    // Representative and date seals have no value of their own and take the 18 mm after the
    // switch.
    switch (kind) {
    case SealKind::Personal:
        return 12;
    case SealKind::Square:
        return 24;
    case SealKind::Bank:
        return 16.5;
    case SealKind::Representative:
    case SealKind::Date:
        break;
    }
    return 18;
}

// What every seal of a run shares: the settings given, each read and checked.
struct SealSettings {
    // Empty means each seal takes its kind's default size.
    std::optional<Length> size;
    int dpi = 360;
    AnsiString face;
    std::string faceGiven;     // UTF-8, as typed
    std::optional<int> weight; // none: each block's own, following its size
    // Plain 0xRRGGBB, with no alpha byte.
    uint32_t color = 0xD3381C;
    std::string colorGiven;
};

// Returns the message for the first setting refused, or nothing once --color and --font have been
// taken into `settings`.
std::optional<std::string> ReadSettings(const Request &request, SealSettings &settings) {
    if (request.sealSize)
        settings.size = ReadLength(*request.sealSize);
    settings.dpi = request.sealDpi.value_or(360);
    settings.weight = request.weight;
    if (request.color) {
        const uint32_t argb = *ReadColour(*request.color);
        // The top byte is the alpha: 0xFF is opaque, and anything less, such as 0x80 for a
        // half-transparent colour, is refused.
        if (argb >> 24 != 0xFF)
            return SealMessage(
                QT_TRANSLATE_NOOP("korvena-seal", "--color needs an ink that covers, not '%1'"),
                *request.color);
        // Only the RGB bytes are kept, in the default's form.
        settings.color = argb & 0xFFFFFF;
        settings.colorGiven = *request.color;
    }
    if (request.font) {
        const Utf8ToCp932 face = ConvertUtf8ToCp932(*request.font);
        const size_t blank = face.bytes.find(' ');
        // At most one blank, so at most two words: in 'A B C' the search after the first blank
        // finds a second, and the name is refused.
        if (!face.ok || face.bytes.size() > 31 ||
            (blank != std::string::npos && face.bytes.find(' ', blank + 1) != std::string::npos))
            return SealMessage(
                QT_TRANSLATE_NOOP("korvena-seal",
                                  "--font '%1' can't be a script's FONTNAME: at most "
                                  "two words and 31 bytes of CP932"),
                *request.font);
        if (FaceProblem(face.bytes, false))
            return SealMessage(QT_TRANSLATE_NOOP("korvena-seal",
                                                 "--font '%1': no installed face has that name "
                                                 "(fc-list lists them)"),
                               *request.font);
        // The CP932 bytes go into the script, and the UTF-8 text goes into the repeat command.
        settings.face = face.bytes;
        settings.faceGiven = *request.font;
    }
    return std::nullopt;
}

// Quotes for a POSIX shell only an empty word or one holding a blank or a shell-special character.
// Each single quote inside becomes '\'', so it's becomes 'it'\''s', and an empty word becomes ''.
std::string Quoted(const std::string &word) {
    if (!word.empty() && word.find_first_of(" \t'\"\\$`;&|<>()*?#") == std::string::npos)
        return word;
    std::string quoted = "'";
    for (char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The shortest text that reads back as the same number.
std::string Decimal(double value) {
    // std::to_chars without a precision gives the shortest round-trip form, e.g. 13.5 rather than
    // 13.500000.
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

// The order of one seal, with the command that makes it again.
std::optional<std::string> MakeOrder(SealKind kind, const std::vector<std::string> &words,
                                     const std::optional<Length> &size,
                                     const SealSettings &settings, SealOrder &order) {
    const double usual = DefaultMillimetres(kind);
    // Without a size, the kind's default is taken as millimetres, with `given` and `unit` set so
    // the command repeats it.
    const Length length = size.value_or(Length{usual, false, usual, "mm"});
    // Millimetres become pixels through the resolution: 12 mm at 360 dpi is 12 / 25.4 * 360, about
    // 170.08, so the side is 170.
    const double pixels =
        length.pixels ? length.value : length.value / 25.4 * static_cast<double>(settings.dpi);
    // Written negated so that a NaN fails too; the bounds apply after conversion to pixels.
    if (!(pixels >= 16) || pixels > 20000)
        return SealMessage(QT_TRANSLATE_NOOP("korvena-seal",
                                             "a seal of %1 pixels across can't be made: from 16 to "
                                             "20000 at the script's resolution"),
                           Decimal(std::round(pixels)));
    order.kind = kind;
    order.words = words;
    order.side = static_cast<int>(std::lround(pixels));
    order.dpi = settings.dpi;
    order.face = settings.face;
    // -1 marks no weight, leaving each block its own.
    order.weight = settings.weight.value_or(-1);
    order.color = settings.color;
    // The command always names the size, as given with its unit, and the dpi, even when these were
    // defaults.
    std::string command = "korvena-seal " + std::string(InfoOf(kind).name);
    for (const std::string &word : words)
        command += ' ' + Quoted(word);
    command += " --size " + Decimal(length.given) + std::string(length.unit);
    command += " --dpi " + std::to_string(settings.dpi);
    if (!settings.faceGiven.empty())
        command += " --font " + Quoted(settings.faceGiven);
    if (settings.weight)
        command += " --weight " + std::to_string(*settings.weight);
    if (!settings.colorGiven.empty())
        command += " --color " + Quoted(settings.colorGiven);
    order.madeBy = command;
    // Shown with a space, e.g. '13.5 mm'.
    order.sizeShown = Decimal(length.given) + ' ' + std::string(length.unit);
    return std::nullopt;
}

std::string Lowered(std::string text) {
    // Lowers ASCII letters only; other bytes, such as UTF-8 sequences, pass unchanged.
    for (char &c : text)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return text;
}

std::string LowerExtension(const std::string &name) {
    const std::string extension = Lowered(fs::path(name).extension().string());
    // The extension without its dot: 'seal.PNG' gives 'png', and 'seal' gives ''.
    return extension.empty() ? extension : extension.substr(1);
}

// Whether `output` takes the script itself: standard output, a .pxg file, or a device or
// descriptor named without an extension (/dev/stdout, /dev/null).
bool TakesScript(const std::string &output) {
    const std::string extension = LowerExtension(output);
    if (output == "-" || extension == "pxg")
        return true;
    // An extensionless name takes the script only if it names a descriptor, or an existing file
    // that is neither regular nor a folder; a name stat can't find does not.
    struct stat info {};
    return extension.empty() &&
           (DescriptorNamed(output) ||
            (stat(output.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)));
}

// The seal's script into `output`: as it is for .pxg and standard output, drawn for a picture's
// extension (and then kept in `scriptFile` too, when named).
bool WriteSeal(const SealScript &seal, const std::string &output, const std::string &scriptFile,
               std::string &error) {
    if (TakesScript(output))
        return Deliver(seal.script, output, error);
    const std::optional<ExportFormat> format = ExportFormatFromName(LowerExtension(output));
    if (!format) {
        error = SealMessage(QT_TRANSLATE_NOOP("korvena-seal",
                                              "can't tell what to write from '%1': name a .pxg, "
                                              ".png, .bmp, .svg or .pdf file"),
                            ShownFileName(output));
        return false;
    }
    ExportOptions options;
    options.format = *format;
    // The output's name without folder or extension becomes the picture's title, e.g. 'aoba' for
    // seals/aoba.png.
    options.title = fs::path(output).stem().string();
    StringSink picture;
    // The picture is made in memory first, so a failed export writes no file.
    const ExportResult result = ExportScriptBytes(seal.script, options, picture);
    if (!result.ok) {
        error = result.error;
        return false;
    }
    // The script is kept before the picture is written; if keeping it fails, the picture is not
    // written.
    if (!scriptFile.empty() && !Deliver(seal.script, scriptFile, error))
        return false;
    return Deliver(picture.bytes, output, error);
}

std::optional<SealKind> KindOrError(const std::string &word, std::string &error) {
    const std::optional<SealKind> kind = SealKindNamed(word);
    if (!kind)
        error = SealMessage(QT_TRANSLATE_NOOP("korvena-seal",
                                              "'%1' is no kind of seal: personal (認印), square "
                                              "(角印), representative (代表者印), bank (銀行印) or "
                                              "date (日付印)"),
                            ShownText(word));
    return kind;
}

// The list's text as UTF-8: UTF-8 as it is (a byte-order mark dropped), anything else read as
// CP932, as spreadsheets in Japan save it.
std::string ListText(std::string bytes) {
    // The UTF-8 byte-order mark is cut off before the validity test.
    if (bytes.starts_with("\xEF\xBB\xBF"))
        return bytes.substr(3);
    if (ShapeOfUtf8(bytes).valid)
        return bytes;
    return ToUtf8(DecodeCp932(bytes));
}

// The fields of a CSV row; double quotes around a field keep its commas, "" is a quote.
std::vector<std::string> Fields(std::string_view line) {
    // Starts with one empty field, so an empty line yields a single empty field, which RunList
    // takes for a blank row.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // Inside quotes, a doubled quote is one literal quote and its partner is skipped; a lone
        // quote toggles quoting and is not kept.
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
            fields.back() += '"';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    for (std::string &field : fields) {
        while (!field.empty() && (field.back() == ' ' || field.back() == '\t'))
            field.pop_back();
        // Blanks are trimmed from both ends after splitting, quoted text included: ` 12 ,"a,b"`
        // gives '12' and 'a,b'. An all-blank field finds no non-blank, and min turns npos into the
        // whole length.
        field.erase(0, std::min(field.find_first_not_of(" \t"), field.size()));
    }
    return fields;
}

// A file name for a row's seal: its line, its kind and its first word, without what a file
// name can't hold.
std::string RowFileName(int line, SealKind kind, const std::string &word,
                        std::string_view extension) {
    char number[16];
    // The line number padded to three digits, e.g. 7 gives 007.
    std::snprintf(number, sizeof number, "%03d", line);
    std::string name = std::string(number) + '-' + std::string(InfoOf(kind).name);
    std::string safe;
    for (char c : word)
        safe += c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 ? '_' : c;
    if (!safe.empty())
        name += '-' + safe.substr(0, 120);
    return name + '.' + std::string(extension);
}

int RunList(const Request &request, const SealSettings &settings) {
    const std::string &list = *request.from;
    if (!request.output)
        return Reporter::usageError(SealMessage(
            QT_TRANSLATE_NOOP("korvena-seal", "--from needs -o FOLDER for the seals it makes")));
    if (!request.scripts.empty())
        return Reporter::usageError(SealMessage(QT_TRANSLATE_NOOP(
            "korvena-seal", "give either --from FILE or a kind and its words, not both")));
    // A list of orders is a few kilobytes; a read error is never taken for its end.
    constexpr size_t MostListBytes = size_t{64} << 20;
    std::string bytes;
    if (!ReadWholeFile(list, bytes, MostListBytes)) {
        Reporter::error(SealMessage(
            QT_TRANSLATE_NOOP("korvena-seal", "%1: can't read the list: %2"), ShownFileName(list),
            TranslatedText("System", SystemReason(errno).c_str())));
        return ExitFailed;
    }
    std::error_code ignored;
    // An existing folder is no error. The failure is ignored here and judged by the is_directory
    // test, which also catches a plain file of that name.
    fs::create_directories(*request.output, ignored);
    if (!fs::is_directory(*request.output)) {
        Reporter::error(SealMessage(QT_TRANSLATE_NOOP("korvena-seal", "%1: can't make the folder"),
                                    ShownFileName(*request.output)));
        return ExitFailed;
    }
    // The format becomes each row's file extension, and WriteSeal then chooses script or picture
    // from it, as it does for one seal.
    const std::string format = Lowered(request.format.value_or("pxg"));
    const std::string text = ListText(std::move(bytes));
    std::istringstream lines(text);
    std::string line;
    int number = 0, made = 0, failed = 0;
    // Reports as FILE:LINE: why, using the current line, and counts the failure for the summary
    // and exit status.
    const auto fail = [&](const std::string &why) {
        Reporter::error(ShownFileName(list) + ':' + std::to_string(number) + ": " + why);
        ++failed;
    };
    while (std::getline(lines, line)) {
        ++number;
        // A CRLF line loses the carriage return that getline keeps.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::vector<std::string> fields = Fields(line);
        if (fields.size() == 1 && fields.front().empty())
            continue;
        // A first field starting with # marks a comment row.
        if (fields.front().starts_with('#'))
            continue;
        std::string error;
        const std::optional<SealKind> kind = SealKindNamed(fields.front());
        // A header names the columns, not a kind.
        if (!kind && made == 0 && failed == 0 && number == 1)
            continue;
        // An unknown kind on any line but the first is reported.
        if (!kind) {
            KindOrError(fields.front(), error);
            fail(error);
            continue;
        }
        // An empty size column keeps the run's --size, or the kind's default when there is none.
        std::optional<Length> size = settings.size;
        if (fields.size() > 1 && !fields[1].empty()) {
            size = ReadLength(fields[1]);
            if (!size) {
                fail(SealMessage(QT_TRANSLATE_NOOP("korvena-seal",
                                                   "the size '%1' is no length (12, 13.5mm, 0.5in, "
                                                   "170px)"),
                                 ShownText(fields[1])));
                continue;
            }
        }
        // Words start at the third field; min keeps the start inside a shorter row, so 'personal'
        // alone gives no words.
        const std::vector<std::string> words(fields.begin() + std::min<size_t>(2, fields.size()),
                                             fields.end());
        SealOrder order;
        if (const auto refused = MakeOrder(*kind, words, size, settings, order)) {
            fail(*refused);
            continue;
        }
        const SealScript seal = DesignSeal(order);
        if (!seal.error.empty()) {
            fail(seal.error);
            continue;
        }
        const std::string out =
            (fs::path(*request.output) /
             RowFileName(number, *kind, words.empty() ? std::string() : words.front(), format))
                .string();
        // No separate script file: the row's one output is either the script or its picture.
        if (!WriteSeal(seal, out, "", error)) {
            fail(error);
            continue;
        }
        ++made;
    }
    // The summary appears only when some row failed.
    if (failed > 0)
        Reporter::error(SealMessage(QT_TRANSLATE_NOOP("korvena-seal", "%1 made, %2 failed"),
                                    std::to_string(made), std::to_string(failed)));
    // One failed row makes the whole run exit 1, though the other rows were still made.
    return failed == 0 ? ExitOk : ExitFailed;
}

int RunRequest(const std::vector<std::string> &arguments) {
    const ProgramOptions &program = SealProgram();
    GivenOptions given;
    // Parsing errors come before --help and --version, so those are honoured only once the
    // arguments read cleanly.
    if (const auto error = ReadArguments(arguments, given, program))
        return Reporter::usageError(*error);
    if (given.has(Option::Help)) {
        PrintTo(stdout, HelpText(program));
        return ExitOk;
    }
    if (given.has(Option::Version)) {
        PrintTo(stdout, "korvena-seal " KORVENA_VERSION "\n");
        return ExitOk;
    }
    Request request;
    if (const auto error = LandValues(given, request, IsColour, program))
        return Reporter::usageError(*error);
    if (const auto error = FindConflict(given, program))
        return Reporter::usageError(*error);
    SealSettings settings;
    if (const auto error = ReadSettings(request, settings))
        return Reporter::usageError(*error);
    // --from takes over before any kind or words are looked at; RunList refuses words given
    // alongside it.
    if (request.from)
        return RunList(request, settings);
    if (request.format)
        return Reporter::usageError(SealMessage(QT_TRANSLATE_NOOP(
            "korvena-seal", "-f is for --from; for one seal, -o's extension says what to write")));

    if (request.scripts.empty())
        return Reporter::usageError(
            SealMessage(QT_TRANSLATE_NOOP("korvena-seal", "no kind of seal given, and no words")));
    std::string error;
    const std::optional<SealKind> kind = KindOrError(request.scripts.front(), error);
    if (!kind)
        return Reporter::usageError(error);
    // Every argument after the kind is a word, and the words are kept apart in the order.
    const std::vector<std::string> words(request.scripts.begin() + 1, request.scripts.end());
    if (words.empty())
        return Reporter::usageError(
            SealMessage(QT_TRANSLATE_NOOP("korvena-seal", "no words for the seal")));
    // Without -o, the script goes to standard output.
    const std::string output = request.output.value_or("-");
    if (request.script && TakesScript(output))
        return Reporter::usageError(SealMessage(QT_TRANSLATE_NOOP(
            "korvena-seal", "--script keeps the script beside a picture: -o names no picture")));
    // Checked before any design work, so an unusable name is bad usage, status 2, rather than a
    // failure after the seal is made.
    if (!TakesScript(output) && !ExportFormatFromName(LowerExtension(output)))
        return Reporter::usageError(SealMessage(
            QT_TRANSLATE_NOOP("korvena-seal", "can't tell what to write from '%1': name "
                                              "a .pxg, .png, .bmp, .svg or .pdf file"),
            ShownFileName(output)));

    SealOrder order;
    if (const auto refused = MakeOrder(*kind, words, settings.size, settings, order)) {
        Reporter::error(*refused);
        return ExitFailed;
    }
    const SealScript seal = DesignSeal(order);
    if (!seal.error.empty()) {
        Reporter::error(seal.error);
        return ExitFailed;
    }
    // --script, when given, keeps the script beside the picture.
    if (!WriteSeal(seal, output, request.script.value_or(""), error)) {
        Reporter::error(error);
        return ExitFailed;
    }
    return ExitOk;
}

} // namespace

int RunSealCommandLine(const std::vector<std::string> &arguments) {
    // This name prefixes every error line, and withOutputDelivered turns a standard output that
    // could not be written into exit 1.
    Reporter::setProgram("korvena-seal");
    return Reporter::withOutputDelivered(RunRequest(arguments));
}

} // namespace korvena
