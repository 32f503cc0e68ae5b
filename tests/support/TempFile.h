#pragma once

// A file in a fresh temporary folder holding the given bytes; both are removed on destruction.

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

class TempFile {
public:
    explicit TempFile(std::string_view bytes, std::string_view name = "script.pxg") {
        std::random_device seed;
        dir_ = std::filesystem::temp_directory_path() /
               ("korvena-test-" + std::to_string(seed()) + std::to_string(seed()));
        std::filesystem::create_directories(dir_);
        path_ = dir_ / std::string(name);
        std::ofstream out(path_, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    ~TempFile() {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    TempFile(const TempFile &) = delete;
    TempFile &operator=(const TempFile &) = delete;

    std::string Path() const { return path_.string(); }
    const std::filesystem::path &Dir() const { return dir_; }

private:
    std::filesystem::path dir_;
    std::filesystem::path path_;
};
