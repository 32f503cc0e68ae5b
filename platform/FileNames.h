#pragma once

// File names held as bytes: changing the extension, once for CP932 names, by the rules scripts
// and their dialogs know, and once for paths as the file system holds them (UTF-8 on Linux); and
// such a path shown in a message.

#include "korvena/platform/AnsiString.h"

#include <string>
#include <string_view>

namespace korvena {

// The CP932 name with its extension replaced by `extension`, or with `extension` appended when it
// has none. The extension starts at the last ".", "\", ":" or "/" of the name when that one is a
// "."; the second byte of a double-byte character never counts, so "表" (0x95 0x5C) is no "\".
AnsiString ChangeFileExt(std::string_view fileName, std::string_view extension);

// The same for a file system path: "/" is the only separator, and the extension starts at the
// last "." after it. Bytes are never read as CP932: UTF-8 continuation bytes include CP932 lead
// bytes, so a CP932 scan of a UTF-8 name could take its "." for the second byte of a character.
std::string ChangePathExt(std::string_view path, std::string_view extension);

// Text for a terminal or a log: valid UTF-8 as it is, except control characters, and every
// other byte as \xNN, so the text is UTF-8, shows which bytes it has, and can't move the cursor,
// clear the screen or set a title. Controls are \x1B for a byte below 0x20 or 0x7F, \u009B for
// U+0080 .. U+009F. Overlong forms, surrogates and code points beyond U+10FFFF are not valid.
std::string ShownText(std::string_view text);

// A file system path for people to read, as ShownText shows it.
std::string ShownFileName(std::string_view path);

} // namespace korvena
