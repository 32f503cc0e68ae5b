// Bytes as a script file: load them and ask for every token and number of every line.

#include "fuzz/FuzzFile.h"
#include "script/Script.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string &path = WriteFuzzFile(data, size);
    CScript script;
    if (script.Load(path.c_str()) != 0)
        return 0;
    volatile size_t sink = 0;
    for (int line = 0; line < script.LineCount; ++line) {
        for (int index = 0; index <= 100; ++index) {
            const char *token = script.GetToken(line, index);
            sink = sink + std::strlen(token);
            sink = sink + static_cast<size_t>(script.GetNumber(line, index));
        }
    }
    return 0;
}
