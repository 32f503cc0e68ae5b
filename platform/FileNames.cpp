#include "korvena/platform/FileNames.h"

namespace korvena {

AnsiString ChangeFileExt(std::string_view fileName, std::string_view extension) {
    // Only a forward scan knows which bytes are second bytes.
    size_t last = std::string_view::npos;
    for (size_t i = 0; i < fileName.size(); ++i) {
        const auto byte = static_cast<unsigned char>(fileName[i]);
        if (IsLeadByte(byte)) {
            ++i;
            continue;
        }
        if (byte == '.' || byte == '\\' || byte == ':' || byte == '/')
            last = i;
    }
    const bool hasExtension = last != std::string_view::npos && fileName[last] == '.';
    AnsiString result(fileName.substr(0, hasExtension ? last : fileName.size()));
    result += extension;
    return result;
}

std::string ChangePathExt(std::string_view path, std::string_view extension) {
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    const bool hasExtension =
        dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
    std::string result(path.substr(0, hasExtension ? dot : path.size()));
    result += extension;
    return result;
}

} // namespace korvena
