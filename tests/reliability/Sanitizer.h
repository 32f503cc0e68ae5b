#pragma once

// Whether this build runs under AddressSanitizer, whose shadow memory takes terabytes of address
// space: a limit on the address space can't hold there, so the memory bound is put on data, on
// top of what the process has mapped already.

#include <cstdlib>
#include <fstream>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define KORVENA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVENA_ASAN 1
#endif
#endif
#ifndef KORVENA_ASAN
#define KORVENA_ASAN 0
#endif

// Data this process has mapped so far, in bytes (VmData), or -1.
inline long long MappedData() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmData:", 0) == 0)
            return std::atoll(line.c_str() + 7) * 1024;
    }
    return -1;
}
