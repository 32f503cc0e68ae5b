#pragma once

// Reading a script's bytes for the command line: a file, or standard input for "-".

#include <QString>

#include <string>

namespace korvena {

// The whole content of the script `name` ("-": standard input). False with the reason (the
// system's text, or "is a folder") when it can't be read.
bool ReadScript(const QString &name, std::string &bytes, QString &error);

// How a script is named in messages: its name as given, "<stdin>" for "-".
QString ScriptDisplayName(const QString &name);

} // namespace korvena
