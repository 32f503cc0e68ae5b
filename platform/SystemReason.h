#pragma once

// The system's reason for a failure, in one wording whatever the user's locale: the C library's
// own text in the C locale ("No such file or directory"), which the programs translate themselves
// (Japanese under a Japanese locale, from our translations). Asked of strerror in the user's
// locale, a machine with the ja_JP locale installed gave glibc's Japanese instead, which no
// translation of ours knew.

#include <string>

namespace korvena {

std::string SystemReason(int error);

} // namespace korvena
