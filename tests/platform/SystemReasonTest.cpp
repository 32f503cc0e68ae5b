#include "korvena/platform/SystemReason.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <string>

using namespace korvena;

// Whatever the user's locale, the reason comes in the one wording our translations know; where
// the machine has the Japanese locale, the C library's own strerror answers in Japanese.
TEST(SystemReason, KeepsOneWordingUnderAnyLocale) {
    const std::string before = std::setlocale(LC_ALL, nullptr);
    const bool japanese = std::setlocale(LC_ALL, "ja_JP.UTF-8") != nullptr;
    EXPECT_EQ(SystemReason(ENOENT), "No such file or directory");
    EXPECT_EQ(SystemReason(EACCES), "Permission denied");
    EXPECT_EQ(SystemReason(EFBIG), "File too large");
    if (japanese) {
        EXPECT_NE(std::string(std::strerror(ENOENT)), "No such file or directory");
    }
    std::setlocale(LC_ALL, before.c_str());
    if (!japanese)
        GTEST_SKIP() << "no ja_JP.UTF-8 locale here: the wording was checked in the C locale only";
}
