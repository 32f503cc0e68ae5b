/*
 * Byte-level file name helpers. ChangeFileExt scans a CP932 name forward so that second bytes are
 * never taken for separators. ChangePathExt treats "/" as the only separator. ShownText walks the
 * text one UTF-8 sequence at a time, and Utf8Length decides whether each run of bytes is copied as
 * it is or written as an escape.
 */
#include "korvena/platform/FileNames.h"

#include <cstdint>

namespace korvena {

namespace {

// The length of the valid UTF-8 sequence at the start of `bytes`, or 0.
size_t Utf8Length(std::string_view bytes) {
    const auto at = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = at(0);
    size_t length = 0;
    uint32_t code = 0, least = 0;
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, code = lead & 0x1F, least = 0x80;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, code = lead & 0x0F, least = 0x800;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, code = lead & 0x07, least = 0x10000;
    else
        return 0;
    // A sequence cut off by the end of the input is invalid, so the loop below never reads past
    // the view.
    if (bytes.size() < length)
        return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((at(i) & 0xC0) != 0x80)
            return 0;
        code = code << 6 | (at(i) & 0x3F);
    }
    // The decoded value must need the length used: E0 80 80 decodes to 0, below 0x800, and is
    // rejected as overlong. F4 90 80 80 decodes to 0x110000 and is rejected too, as are D800-DFFF.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

AnsiString ChangeFileExt(std::string_view fileName, std::string_view extension) {
    // Only a forward scan knows which bytes are second bytes.
    size_t last = std::string_view::npos;
    for (size_t i = 0; i < fileName.size(); ++i) {
        const auto byte = static_cast<unsigned char>(fileName[i]);
        // A lead byte takes its trail byte with it. A lead byte as the very last byte steps i past
        // the end, which ends the loop.
        if (IsLeadByte(byte)) {
            ++i;
            continue;
        }
        if (byte == '.' || byte == '\\' || byte == ':' || byte == '/')
            last = i;
    }
    // Only a "." found last counts. In "dir.x\name" the last mark is the "\", so the extension is
    // appended, not substituted.
    const bool hasExtension = last != std::string_view::npos && fileName[last] == '.';
    AnsiString result(fileName.substr(0, hasExtension ? last : fileName.size()));
    result += extension;
    return result;
}

std::string ChangePathExt(std::string_view path, std::string_view extension) {
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    const bool hasExtension =
        dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
    std::string result(path.substr(0, hasExtension ? dot : path.size()));
    result += extension;
    return result;
}

std::string ShownText(std::string_view text) {
    // Static, so that the lambda needs no capture (clang and GCC disagree on whether it would).
    static constexpr char Digits[] = "0123456789ABCDEF";
    const auto escaped = [](std::string &shown, unsigned char byte) {
        shown += "\\x";
        shown += Digits[byte >> 4];
        shown += Digits[byte & 0xF];
    };
    std::string shown;
    shown.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const size_t length = Utf8Length(text.substr(i));
        const auto byte = static_cast<unsigned char>(text[i]);
        // Invalid bytes, C0 controls and DEL are escaped one byte at a time, so scanning resumes
        // at the very next byte.
        if (length == 0 || (length == 1 && (byte < 0x20 || byte == 0x7F))) {
            escaped(shown, byte);
            ++i;
        } else if (length == 2 && byte == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
            // U+0080 .. U+009F: a terminal may take these as controls too.
            shown += "\\u00";
            shown += Digits[static_cast<unsigned char>(text[i + 1]) >> 4];
            shown += Digits[text[i + 1] & 0xF];
            i += 2;
        } else {
            shown.append(text.substr(i, length));
            i += length;
        }
    }
    return shown;
}

std::string ShownFileName(std::string_view path) {
    return ShownText(path);
}

} // namespace korvena
