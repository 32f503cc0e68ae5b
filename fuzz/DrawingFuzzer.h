#pragma once

// What the targets that draw scripts share: a Qt application on the offscreen platform for the
// fonts, pictures limited to FuzzPictureBytes instead of the editor's 1 GiB so that every input
// stays quick (the large-surface cases are tested one by one in tests/reliability), and a fixed
// date, so that an input means the same on every run.

#include "korvena/draw/Image.h"
#include "korvena/platform/Clock.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>

namespace drawing_fuzzer {

constexpr int64_t FuzzPictureBytes = int64_t{4} << 20;

// For LLVMFuzzerInitialize; `name` stands as the program's name (Qt keeps argc and argv for the
// life of the application).
inline void Initialize(char *name) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char *argv[] = {name, nullptr};
    static QGuiApplication *const application = new QGuiApplication(argc, argv);
    (void)application;
    korvena::TImage::SetPictureByteLimit(FuzzPictureBytes);
    korvena::Clock::SetDateOverride(2000, 2, 6);
}

} // namespace drawing_fuzzer
