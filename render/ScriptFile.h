#pragma once

// Loading a script file for the programs and the library alike: a file, or standard input for
// "-", read by the one text-mode reader every script goes through, with its limit and its
// messages in one place. File names are the file system's bytes, as given.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace korvena {

class CScript;

// What a script file is written in. Scripts are CP932; one in UTF-8 is converted to CP932 as it
// is read.
enum class ScriptEncoding { Cp932, Utf8 };

// "cp932" (also "shift_jis", "sjis") or "utf-8" ("utf8") in any case; nothing for another name.
std::optional<ScriptEncoding> ScriptEncodingFromName(std::string_view name);

// Loads the script `name` ("-": standard input) into `script`, whole or not at all. False with
// the reason, said after the script's name ("is a folder, not a script", the system's text for
// a file that can't be opened or read to its end, the script's limit, and for UTF-8 the line and
// the bytes that are not UTF-8 or the character CP932 lacks).
bool LoadScriptFile(const std::string &name, CScript &script, std::string &reason,
                    ScriptEncoding encoding = ScriptEncoding::Cp932);

// The whole file ("-": standard input), or false with errno set: a read error is an error, never
// the end; EFBIG when it holds more than `most` bytes.
bool ReadWholeFile(const std::string &name, std::string &bytes, size_t most);

// How a script is named in messages: its name as shown, "<stdin>" for "-".
std::string ScriptDisplayName(const std::string &name);

// A script's failure to load, as one message: "NAME: REASON".
std::string ScriptLoadMessage(const std::string &name, const std::string &reason);

// Why script bytes are refused: more than a script may have.
std::string ScriptTooLargeReason();

} // namespace korvena
