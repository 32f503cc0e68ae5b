#pragma once

// The fuzz targets hand their input to code that reads files, so each process keeps one scratch
// file in memory-backed storage and rewrites it for every input.

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

inline const std::string &WriteFuzzFile(const uint8_t *data, size_t size) {
    static const std::string path = [] {
        const char *dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        return std::string(dir) + "/korvena-fuzz-" + std::to_string(getpid()) + ".pxg";
    }();
    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (file != nullptr) {
        if (size > 0)
            std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    return path;
}
