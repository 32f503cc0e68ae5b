// Bytes as a script file: load them and ask for every token and number of every line, checking
// what the reader promises of them. Tokens are asked for from 0 up to the first that doesn't
// exist; past it every index is absent alike (spot-checked up to 100), which keeps an input's cost
// in proportion to its tokens instead of to 101 scans of every line.

#include "fuzz/FuzzFile.h"
#include "korvena/script/Script.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace korvena;

namespace {

void Check(bool condition) {
    if (!condition)
        std::abort();
}

// What atol makes of the text, kept in 32 bits as the reader keeps it: blanks, a sign, digits.
int ExpectedNumber(const std::string &text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    uint32_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10u + static_cast<uint32_t>(text[i] - '0');
    return static_cast<int>(negative ? 0u - value : value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string &path = WriteFuzzFile(data, size);
    CScript script;
    if (script.Load(path.c_str()) != 0)
        std::abort(); // the file is there and readable
    Check(script.LineCount == static_cast<int>(script.Lines.size()));
    // Every line knows its file line, counted from 1 in file order; so does every note.
    Check(script.Places.size() == script.Lines.size());
    for (size_t i = 0; i < script.Places.size(); ++i) {
        Check(script.Places[i].fileLine >= 1);
        Check(i == 0 || script.Places[i].fileLine >= script.Places[i - 1].fileLine);
    }
    for (size_t i = 0; i < script.Notes.size(); ++i) {
        const ReadingNote &note = script.Notes[i];
        Check(note.fileLine >= 1);
        Check(i == 0 || note.fileLine >= script.Notes[i - 1].fileLine);
        Check(note.kind != ReadingNote::LongLine || note.length > 1023);
    }
    for (int line = 0; line < script.LineCount; ++line) {
        const std::string_view stored = script.Lines[static_cast<size_t>(line)];
        Check(stored.size() <= 1023);
        Check(stored.empty() || stored.front() != ';');
        Check(stored.find('\r') == std::string::npos && stored.find('\0') == std::string::npos);

        int index = 0;
        for (; index <= 100; ++index) {
            const char *token = script.GetToken(line, index);
            // A token that exists is copied into TokenBuffer; an absent one is the shared "".
            if (token != script.TokenBuffer) {
                Check(*token == '\0');
                break;
            }
            const std::string text(token);
            Check(text.size() <= 1023);
            Check(script.GetNumber(line, index) == ExpectedNumber(text));
        }
        Check(index <= CScript::MaxTokens);
        for (const int absent : {index + 1, 99, 100}) {
            Check(*script.GetToken(line, absent) == '\0');
            Check(script.GetNumber(line, absent) == 0);
        }
    }
    // Beyond the lines, and below them, nothing exists.
    Check(*script.GetToken(script.LineCount, 0) == '\0' && *script.GetToken(-1, 0) == '\0');
    return 0;
}
