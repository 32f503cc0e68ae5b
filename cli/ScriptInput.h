#pragma once

// Loading a script for the command line: a file, or standard input for "-", read by the one
// text-mode reader the editor and the renderer share.

#include <QString>

namespace korvena {

class CScript;

// Loads the script `name` ("-": standard input) into `script`. As for every script, a read error
// part way ends the reading and the lines read before it are kept. False with the reason (the
// system's text, or "is a folder, not a script") when it can't be opened.
bool LoadScript(const QString &name, CScript &script, QString &error);

// How a script is named in messages: its name as given, "<stdin>" for "-".
QString ScriptDisplayName(const QString &name);

} // namespace korvena
