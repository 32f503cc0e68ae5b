#pragma once

// The korvena-render command line: parses the options into a Renderer and runs it over the
// scripts (several at once), or checks them, or lists the commands.

#include "korvena/platform/Messages.h"

#include <string>
#include <vector>

namespace korvena {

// Runs the program with these arguments (the first is the program's name; file names are the
// file system's bytes) and returns its exit status: 0 done, 1 a script could not be read or
// rendered (or --check found something), 2 bad usage.
int RunCommandLine(const std::vector<std::string> &arguments);

// What --list-commands puts after the summary of a command other readers of .pxg files lack.
inline constexpr char AdditionMark[] =
    QT_TRANSLATE_NOOP("ScriptCommands", "  [addition: other .pxg readers ignore it]");

} // namespace korvena
