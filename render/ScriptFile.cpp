/*
 * Loads a script either as CP932 bytes handed to CScript directly, or as UTF-8 read whole,
 * converted to CP932 in memory and loaded from there. Each failure ends as a reason string. A
 * conversion failure writes its own message with the line and the character or bytes. An I/O
 * failure is told by errno: EISDIR, EFBIG (size cap exceeded) or the system's own text.
 */
#include "korvena/render/ScriptFile.h"

#include "korvena/platform/Codepage.h"
#include "korvena/platform/FileNames.h"
#include "korvena/platform/Messages.h"
#include "korvena/platform/SystemReason.h"
#include "korvena/platform/TextModeReader.h"
#include "korvena/script/Script.h"

#include <cerrno>
#include <cstdio>
#include <string>

namespace korvena {

namespace {

template <typename... Args>
std::string ScriptFileMessage(const char *english, const Args &...args) {
    return Message("ScriptFile", english, args...);
}

// The whole file, or false with errno set; EFBIG when it holds more than a script may, CRs and
// all (what it holds once converted is measured as every script is).
bool ReadWhole(const std::string &name, std::string &bytes) {
    // Reading stops as soon as this cap is passed, so endless standard input reads at most one 64
    // KiB chunk beyond it.
    return ReadWholeFile(name, bytes, 2 * TextModeReader::MaxScriptBytes);
}

std::string HexUpper(unsigned value, size_t width) {
    constexpr char Digits[] = "0123456789ABCDEF";
    std::string hex;
    // The do-while still yields "0" for value 0. With width 4, 0x3042 gives "3042" and 0xA gives
    // "000A"; width 0 never pads.
    do {
        hex.insert(hex.begin(), Digits[value % 16]);
        value /= 16;
    } while (value != 0);
    if (hex.size() < width)
        hex.insert(0, width - hex.size(), '0');
    return hex;
}

std::string CharacterText(char32_t character) {
    std::u16string units;
    // A character above U+FFFF becomes a surrogate pair: U+1F600 less 0x10000 is 0xF600, giving
    // 0xD800+0x3D = 0xD83D and 0xDC00+0x200 = 0xDE00.
    if (character > 0xFFFF) {
        character -= 0x10000;
        units = {static_cast<char16_t>(0xD800 + (character >> 10)),
                 static_cast<char16_t>(0xDC00 + (character & 0x3FF))};
    } else {
        units = {static_cast<char16_t>(character)};
    }
    return ToUtf8(units);
}

// A UTF-8 script converted to CP932 and read as a script file is read.
int LoadUtf8Script(const std::string &name, CScript &script, std::string &error) {
    std::string bytes;
    if (!ReadWhole(name, bytes))
        return -1;
    const Utf8ToCp932 converted = ConvertUtf8ToCp932(bytes);
    if (!converted.ok) {
        // A nonzero character means valid UTF-8 that CP932 cannot hold; otherwise the offending
        // bytes are listed, each unpadded, so 0x05 shows as \x5.
        if (converted.character != 0) {
            error = ScriptFileMessage(
                QT_TRANSLATE_NOOP("ScriptFile", "line %1: CP932 has no character %2 (U+%3)"),
                std::to_string(converted.line), CharacterText(converted.character),
                HexUpper(static_cast<unsigned>(converted.character), 4));
        } else {
            std::string shown;
            for (const char byte : converted.invalid)
                shown += "\\x" + HexUpper(static_cast<unsigned char>(byte), 0);
            error = ScriptFileMessage(QT_TRANSLATE_NOOP("ScriptFile", "line %1: %2 is not UTF-8"),
                                      std::to_string(converted.line), shown);
        }
        // The failure is described by error, so errno is zeroed rather than left holding an
        // unrelated earlier value.
        errno = 0;
        return -1;
    }
    return script.LoadFromMemory(converted.bytes);
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char &c : lower)
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return lower;
}

} // namespace

bool ReadWholeFile(const std::string &name, std::string &bytes, size_t most) {
    // Standard input is read but never closed.
    std::FILE *file = name == "-" ? stdin : std::fopen(name.c_str(), "rb");
    if (file == nullptr)
        return false;
    char chunk[65536];
    size_t got = 0;
    bool fits = true;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        bytes.append(chunk, got);
        // On overflow, bytes keeps what was read so far and errno is set to EFBIG below.
        if (bytes.size() > most) {
            fits = false;
            break;
        }
    }
    const bool failed = std::ferror(file) != 0;
    // Taken before fclose, which may itself change errno.
    const int reason = errno;
    if (file != stdin)
        std::fclose(file);
    errno = !fits ? EFBIG : reason;
    return fits && !failed;
}

std::optional<ScriptEncoding> ScriptEncodingFromName(std::string_view name) {
    const std::string lower = Lower(name);
    if (lower == "cp932" || lower == "shift_jis" || lower == "sjis")
        return ScriptEncoding::Cp932;
    if (lower == "utf-8" || lower == "utf8")
        return ScriptEncoding::Utf8;
    return std::nullopt;
}

bool LoadScriptFile(const std::string &name, CScript &script, std::string &reason,
                    ScriptEncoding encoding) {
    int result = 0;
    if (encoding == ScriptEncoding::Utf8) {
        result = LoadUtf8Script(name, script, reason);
        // A read failure in LoadUtf8Script leaves reason empty and falls through to the errno
        // mapping below; a conversion failure has already filled reason.
        if (result != 0 && !reason.empty())
            return false;
    } else {
        result = name == "-" ? script.LoadStandardInput() : script.Load(name.c_str());
    }
    if (result == 0)
        return true;
    if (errno == EISDIR)
        reason = ScriptFileMessage(QT_TRANSLATE_NOOP("ScriptFile", "is a folder, not a script"));
    else if (errno == EFBIG)
        reason = ScriptTooLargeReason();
    else
        reason = TranslatedText("System", SystemReason(errno).c_str());
    return false;
}

std::string ScriptDisplayName(const std::string &name) {
    return name == "-" ? "<stdin>" : ShownFileName(name);
}

std::string ScriptLoadMessage(const std::string &name, const std::string &reason) {
    return ScriptDisplayName(name) + ": " + reason;
}

std::string ScriptTooLargeReason() {
    return ScriptFileMessage(
        QT_TRANSLATE_NOOP("ScriptFile", "is larger than %1, the most a script may have"),
        TextModeReader::MaxScriptText);
}

} // namespace korvena
