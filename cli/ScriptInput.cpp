/*
 * Reads a script for the command line in one of two ways. A CP932 script goes to CScript directly.
 * A UTF-8 script is first read into memory, converted to CP932, and the bytes are handed to
 * CScript. Failures travel through errno, which is set by the reading code or forced here to EFBIG
 * or 0. LoadScript turns errno into the message, unless the conversion has already written one.
 */
#include "cli/ScriptInput.h"

#include "korvena/platform/SystemReason.h"
#include "korvena/platform/TextModeReader.h"
#include "korvena/platform/qt/Codepage.h"
#include "korvena/platform/qt/FileNameText.h"
#include "korvena/platform/qt/Translations.h"
#include "korvena/script/Script.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace korvena {

namespace {

// The whole file ("-": standard input), or false with errno set; EFBIG when it holds more than a
// script may.
bool ReadWhole(const QString &name, std::string &bytes) {
    std::FILE *file = name == u"-" ? stdin : std::fopen(EncodeFileName(name).c_str(), "rb");
    if (file == nullptr)
        return false;
    char chunk[65536];
    size_t got = 0;
    bool fits = true;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        bytes.append(chunk, got);
        // The check follows each append, so reading stops once the limit is passed, holding at
        // most one chunk beyond it.
        if (bytes.size() > TextModeReader::MaxScriptBytes) {
            fits = false;
            break;
        }
    }
    const bool failed = std::ferror(file) != 0;
    // Taken before fclose, which may itself change errno.
    const int reason = errno;
    if (file != stdin)
        std::fclose(file);
    // Too large wins over a read error, so the caller reports EFBIG.
    errno = !fits ? EFBIG : reason;
    return fits && !failed;
}

// A UTF-8 script converted to CP932 and read as a script file is read.
int LoadUtf8Script(const QString &name, CScript &script, QString &error) {
    std::string bytes;
    if (!ReadWhole(name, bytes))
        return -1;
    const Utf8ToCp932 converted = ConvertUtf8ToCp932(bytes);
    if (!converted.ok) {
        if (converted.character != 0) {
            // The code point is written in upper-case hex, at least four digits: U+E9 shows as
            // 00E9.
            error = QCoreApplication::translate("korvena-render",
                                                "line %1: CP932 has no character %2 (U+%3)")
                        .arg(converted.line)
                        .arg(QString::fromUcs4(&converted.character, 1))
                        .arg(QString::number(uint(converted.character), 16)
                                 .toUpper()
                                 .rightJustified(4, u'0'));
        } else {
            QString shown;
            for (const char byte : converted.invalid)
                shown += QStringLiteral("\\x%1").arg(
                    QString::number(static_cast<unsigned char>(byte), 16).toUpper());
            error = QCoreApplication::translate("korvena-render", "line %1: %2 is not UTF-8")
                        .arg(converted.line)
                        .arg(shown);
        }
        // Cleared so LoadScript's errno tests can't pick up a stale EISDIR or EFBIG; the message
        // set here is the one that stands.
        errno = 0;
        return -1;
    }
    return script.LoadFromMemory(converted.bytes);
}

} // namespace

std::optional<ScriptEncoding> ScriptEncodingFromName(const QString &name) {
    const QString lower = name.toLower();
    // Compared after lowering, so SJIS or UTF-8 match too.
    if (lower == u"cp932" || lower == u"shift_jis" || lower == u"sjis")
        return ScriptEncoding::Cp932;
    if (lower == u"utf-8" || lower == u"utf8")
        return ScriptEncoding::Utf8;
    return std::nullopt;
}

bool LoadScript(const QString &name, CScript &script, QString &error, ScriptEncoding encoding) {
    // The file system's bytes, so any name that exists opens.
    int result = 0;
    if (encoding == ScriptEncoding::Utf8) {
        result = LoadUtf8Script(name, script, error);
        // A read failure leaves `error` empty and falls through to the errno reasons below, as the
        // CP932 path does.
        if (result != 0 && !error.isEmpty())
            return false;
    } else {
        result =
            name == u"-" ? script.LoadStandardInput() : script.Load(EncodeFileName(name).c_str());
    }
    if (result == 0)
        return true;
    if (errno == EISDIR)
        error = QCoreApplication::translate("korvena-render", "is a folder, not a script");
    else if (errno == EFBIG)
        error = QCoreApplication::translate("korvena-render",
                                            "is larger than %1, the most a script may have")
                    .arg(QLatin1String(TextModeReader::MaxScriptText));
    else
        error = SystemReasonText(SystemReason(errno).c_str());
    return false;
}

QString ScriptDisplayName(const QString &name) {
    return name == u"-" ? QStringLiteral("<stdin>") : ShownFileName(name);
}

} // namespace korvena
