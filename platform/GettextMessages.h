#pragma once

// The core's messages translated by GNU gettext (glibc), for programs without Qt. The catalogues
// are made from the same .ts translations as the Qt programs' (domain "korvena",
// <folder>/<language>/LC_MESSAGES/korvena.mo).
//
// A program calls it first thing in main(), before it starts threads (it may set LC_MESSAGES and
// LANGUAGE) and before its first Message():
//
//     int main(int argc, char **argv) {
//         korvena::InstallGettextMessages();
//         ...
//
// The language is the one the environment asks for, chosen as the Qt programs choose it: the
// first of LC_ALL, LC_MESSAGES and LANG that is set, then LANGUAGE's list unless that locale is
// C or POSIX. Where the locale asked for was never generated (LANG=ja_JP.UTF-8 on a machine with
// C.UTF-8 only), plain gettext would stay in the C locale and ignore LANGUAGE; here messages go
// through C.UTF-8 instead, with LANGUAGE set to the locale asked for when it was empty (children
// inherit it), and the program still speaks Japanese. A list that starts with English
// (LANGUAGE=en:ja), or names no language we have, leaves the English.
//
// Only LC_MESSAGES changes: numbers, character classes and the rest stay as the program has them
// (the C locale unless it set another), so what it writes and reads is the same in every language.

#include <filesystem>

namespace korvena {

// Binds the "korvena" catalogues, chooses the language, and installs the lookup Message() uses.
// True when a catalogue for that language was found; false leaves the lookup as it was.
bool InstallGettextMessages();

// Where the catalogues are for the program at `executable`: $KORVENA_LOCALEDIR when set; else
// the installed folder relative to the program (<prefix>/bin -> <prefix>/share/locale) when it
// exists; else the build tree's.
std::filesystem::path MessageCatalogFolder(const std::filesystem::path &executable);

} // namespace korvena
