#pragma once

// Loading a script for the command line: a file, or standard input for "-", read by the one
// text-mode reader the editor and the renderer share. File names are the file system's bytes, as
// given.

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

// Loads the script `name` ("-": standard input) into `script`. As for every script, a read error
// part way ends the reading and the lines read before it are kept. False with the reason (the
// system's text, or "is a folder, not a script") when it can't be opened, and for UTF-8 when it
// holds bytes that are not UTF-8 or a character CP932 lacks (the line and the character).
bool LoadScript(const std::string &name, CScript &script, std::string &error,
                ScriptEncoding encoding = ScriptEncoding::Cp932);

// How a script is named in messages: its name as shown, "<stdin>" for "-".
std::string ScriptDisplayName(const std::string &name);

} // namespace korvena
