#include "script/Script.h"

#include "platform/AnsiString.h"
#include "platform/TextModeReader.h"

#include <cstring>
#include <string_view>

namespace {

const char EmptyToken[1] = {'\0'};

constexpr bool IsDelimiter(unsigned char byte) {
    return byte == '\t' || byte == ' ' || byte == '\n';
}

// Token boundaries of a trimmed line: entry 0 is the start of the text, then the position of the
// first delimiter of each delimiter run, then (unless the table filled up) the end of the text.
// A byte following a lead byte is never a delimiter, even where the lead byte stands alone.
struct Boundaries {
    static constexpr int Capacity = CScript::MaxTokens + 1;
    size_t at[Capacity];
    int count = 0;

    explicit Boundaries(std::string_view text) {
        at[count++] = 0;
        bool inRun = false;
        size_t i = 0;
        while (i < text.size()) {
            const auto byte = static_cast<unsigned char>(text[i]);
            if (IsLeadByte(byte)) {
                inRun = false;
                i += 2;
                continue;
            }
            if (IsDelimiter(byte)) {
                if (!inRun) {
                    at[count++] = i;
                    if (count == Capacity)
                        return;
                }
                inRun = true;
            } else {
                inRun = false;
            }
            ++i;
        }
        at[count++] = text.size();
    }

    int TokenCount() const { return count - 1; }
};

} // namespace

int CScript::Load(const char *fileName) {
    TextModeReader reader;
    if (!reader.Open(fileName)) {
        LineCount = 0;
        return -1;
    }
    StoreLines(reader);
    return 0;
}

void CScript::LoadFromMemory(std::string_view bytes) {
    TextModeReader reader;
    reader.OpenMemory(bytes);
    StoreLines(reader);
}

void CScript::StoreLines(TextModeReader &reader) {
    std::string piece;
    while (reader.ReadPiece(piece)) {
        if (piece.empty() || piece.front() != ';')
            Lines.push_back(piece);
    }
    LineCount = static_cast<int>(Lines.size());
}

const char *CScript::GetToken(int line, int index) {
    if (line < 0 || line >= LineCount || index < 0)
        return EmptyToken;
    const std::string_view text = TrimView(Lines[static_cast<size_t>(line)]);
    const Boundaries bounds(text);
    if (index >= bounds.TokenCount())
        return EmptyToken;

    const size_t begin = index == 0 ? 0 : bounds.at[index] + 1;
    const size_t end = bounds.at[index + 1];
    const std::string_view token = TrimView(text.substr(begin, end - begin));
    std::memset(TokenBuffer, 0, sizeof TokenBuffer);
    std::memcpy(TokenBuffer, token.data(), token.size());
    return TokenBuffer;
}

int CScript::GetNumber(int line, int index) {
    const auto *text = reinterpret_cast<const unsigned char *>(GetToken(line, index));
    while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') {
        negative = *text == '-';
        ++text;
    }
    uint32_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        value = value * 10u + static_cast<uint32_t>(*text - '0');
    if (negative)
        value = 0u - value;
    return static_cast<int>(value);
}
