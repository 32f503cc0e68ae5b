#include "korvena/script/Script.h"

#include "korvena/platform/AnsiString.h"
#include "korvena/platform/TextModeReader.h"

#include <cerrno>
#include <cstring>
#include <ostream>
#include <string_view>

namespace korvena {

namespace {

const char EmptyToken[1] = {'\0'};

constexpr bool IsDelimiter(unsigned char byte) {
    return byte == '\t' || byte == ' ' || byte == '\n';
}

} // namespace

StoredLines &StoredLines::operator=(std::initializer_list<std::string_view> lines) {
    clear();
    for (const std::string_view line : lines)
        push_back(line);
    return *this;
}

void StoredLines::push_back(std::string_view line) {
    bytes_.append(line);
    ends_.push_back(static_cast<uint32_t>(bytes_.size()));
}

void StoredLines::resize(size_t count) {
    if (count >= ends_.size())
        return;
    ends_.resize(count);
    bytes_.resize(count == 0 ? 0 : ends_.back());
    if (count == 0) {
        // Given back whole: an emptied script costs nothing.
        std::string().swap(bytes_);
        std::vector<uint32_t>().swap(ends_);
    }
}

bool operator==(const StoredLines &lines, const std::vector<std::string> &strings) {
    if (lines.size() != strings.size())
        return false;
    for (size_t i = 0; i < strings.size(); ++i) {
        if (lines[i] != strings[i])
            return false;
    }
    return true;
}

void PrintTo(const StoredLines &lines, std::ostream *out) {
    *out << '{';
    for (size_t i = 0; i < lines.size(); ++i)
        *out << (i == 0 ? "" : ", ") << '"' << lines[i] << '"';
    *out << '}';
}

int CScript::Load(const char *fileName) {
    TextModeReader reader;
    if (!reader.Open(fileName)) {
        LineCount = 0;
        return -1;
    }
    return StoreLines(reader) ? 0 : -1;
}

int CScript::LoadStandardInput() {
    TextModeReader reader;
    if (!reader.OpenStandardInput()) {
        LineCount = 0;
        return -1;
    }
    return StoreLines(reader) ? 0 : -1;
}

int CScript::LoadFromMemory(std::string_view bytes) {
    TextModeReader reader;
    reader.OpenMemory(bytes);
    return StoreLines(reader) ? 0 : -1;
}

bool CScript::StoreLines(TextModeReader &reader) {
    const size_t lines = Lines.size(), places = Places.size(), notes = Notes.size();
    std::string piece;
    PiecePlace place;
    // Of the file line being read: whether its first piece was a comment, and a NUL cut it.
    bool comment = false;
    bool cut = false;
    while (reader.ReadPiece(piece, place)) {
        const bool isComment = !piece.empty() && piece.front() == ';';
        if (!place.continuation) {
            comment = isComment;
            cut = false;
        }
        cut = cut || place.nulCut;
        if (!isComment) {
            Lines.push_back(piece);
            Places.push_back({place.fileLine, place.continuation});
        }
        if (place.endsLine) {
            if (place.lineLength > TextModeReader::PieceLimit)
                Notes.push_back({ReadingNote::LongLine, place.fileLine, place.lineLength, comment});
            if (cut)
                Notes.push_back({ReadingNote::NulCut, place.fileLine});
        }
    }
    if (const int line = reader.TextAfterEnd(); line > 0)
        Notes.push_back({ReadingNote::TextAfterEnd, line});
    // Too large to be a script, or not read to its end: nothing of it is kept, as a script
    // missing its last lines would draw something else without a word.
    const bool whole = !reader.TooLarge() && reader.ReadError() == 0;
    if (!whole) {
        Lines.resize(lines);
        Places.resize(places);
        Notes.resize(notes);
        errno = reader.TooLarge() ? EFBIG : reader.ReadError();
    }
    LineCount = static_cast<int>(Lines.size());
    return whole;
}

int CScript::FileLine(int line) const {
    if (line >= 0 && static_cast<size_t>(line) < Places.size())
        return Places[static_cast<size_t>(line)].fileLine;
    return line + 1;
}

bool CScript::Continues(int line) const {
    return line >= 0 && static_cast<size_t>(line) < Places.size() &&
           Places[static_cast<size_t>(line)].continuation;
}

// One left-to-right pass over the trimmed line: entry 0 is the start of the text, then the
// position of the first delimiter of each delimiter run, then (unless the table filled up) the
// end of the text. A byte following a lead byte is never a delimiter, even where the lead byte
// stands alone.
void CScript::Scan(std::string_view line) {
    scannedLine_ = line;
    hasScan_ = true;
    const std::string_view text = TrimView(scannedLine_);
    const size_t start = static_cast<size_t>(text.data() - scannedLine_.data());
    Boundaries &b = scanned_;
    b.count = 0;
    b.at[b.count++] = start;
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
                b.at[b.count++] = start + i;
                if (b.count == MaxTokens + 1)
                    return;
            }
            inRun = true;
        } else {
            inRun = false;
        }
        ++i;
    }
    b.at[b.count++] = start + text.size();
}

const char *CScript::GetToken(int line, int index) {
    if (line < 0 || line >= LineCount || index < 0)
        return EmptyToken;
    const std::string_view stored = Lines[static_cast<size_t>(line)];
    if (!hasScan_ || stored != scannedLine_)
        Scan(stored);
    const Boundaries &bounds = scanned_;
    if (index >= bounds.count - 1)
        return EmptyToken;

    // Token 0 from the start of the text, a later one from the byte after its delimiter.
    const size_t begin = index == 0 ? bounds.at[0] : bounds.at[index] + 1;
    const size_t end = bounds.at[index + 1];
    const std::string_view token =
        TrimView(std::string_view(scannedLine_).substr(begin, end - begin));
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

} // namespace korvena
