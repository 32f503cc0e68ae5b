#pragma once

// Text needs a QGuiApplication (fonts come through its platform). A program that renders
// without making one gets one here, on a platform that needs no display.

namespace korvena {

// Makes sure a QGuiApplication exists: when none does, one is made (once, for the rest of the
// process) on the platform QT_QPA_PLATFORM names, or, when that is unset, on the minimal platform
// with fontconfig's fonts, which needs no display. The one made here keeps the process's locale as
// it was and silences Qt's warnings that are no concern of the program's users (no runtime
// folder; a picture out of memory, which the export reports). False when another kind of Qt
// application (a QCoreApplication) is already running, so fonts can't be had.
bool EnsureGuiApplication();

} // namespace korvena
