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

// A file system path for people to read: valid UTF-8 as it is, every other byte as \xNN, so the
// text is UTF-8 and a name in another encoding still shows which bytes it has. Overlong forms,
// surrogates and code points beyond U+10FFFF are not valid.
std::string ShownFileName(std::string_view path);

} // namespace korvena
