#include "render/ScriptCheck.h"

#include "platform/AnsiString.h"
#include "platform/TextModeReader.h"
#include "platform/qt/Canvas.h"
#include "platform/qt/Codepage.h"
#include "platform/qt/FontSubstitution.h"
#include "platform/qt/Image.h"
#include "script/Script.h"

#include <QFontInfo>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

namespace korvena {

namespace {

using enum ArgumentKind;

constexpr CommandArgument SizeArgs[] = {{"width", Number}, {"height", Number}};
constexpr CommandArgument ResoArgs[] = {{"dots-per-inch", Number}};
constexpr CommandArgument ColorArgs[] = {{"R", Number}, {"G", Number}, {"B", Number}};
constexpr CommandArgument WidthArgs[] = {{"width", Number}};
constexpr CommandArgument StyleArgs[] = {{"style", StyleWord}};
constexpr CommandArgument FaceArgs[] = {{"face", FaceWord}, {"face-word-2", FaceWord, true}};
constexpr CommandArgument PointsArgs[] = {{"points", Number}};
constexpr CommandArgument BoxArgs[] = {
    {"x1", Number}, {"y1", Number}, {"x2", Number}, {"y2", Number}};
constexpr CommandArgument RoundBoxArgs[] = {
    {"x1", Number}, {"y1", Number}, {"x2", Number}, {"y2", Number}, {"corner", Number}};
constexpr CommandArgument TextArgs[] = {{"text", Text}, {"x", Number}, {"y", Number}};
constexpr CommandArgument TextBoxArgs[] = {
    {"text", Text}, {"x1", Number}, {"y1", Number}, {"x2", Number}, {"y2", Number}};
constexpr CommandArgument PointArgs[] = {{"x", Number}, {"y", Number}};

constexpr CommandDescription Commands[] = {
    {"Size", SizeArgs, "picture size in pixels; resets pen, brush and font"},
    {"Reso", ResoArgs, "resolution of the output"},
    {"BGCOLOR", ColorArgs, "brush colour for fills and text backgrounds; any -1: clear"},
    {"LINECOLOR", ColorArgs, "pen colour; the pen becomes solid"},
    {"LINEWIDTH", WidthArgs, "pen width in pixels"},
    {"LINESTYLE", StyleArgs, "SOLID, DASH, DOT, DASHDOT or DASHDOTDOT (thin pens only)"},
    {"FONTNAME", FaceArgs, "font face; a second word joins the first after one space"},
    {"FONTSIZE", PointsArgs, "font size in points (96 pixels per inch)"},
    {"FONTCOLOR", ColorArgs, "text colour"},
    {"Line", BoxArgs, "line from (x1, y1) to (x2, y2)"},
    {"Rect", BoxArgs, "rectangle"},
    {"ROUNDRECT", RoundBoxArgs, "rectangle with corners of a corner x corner ellipse"},
    {"Circle", BoxArgs, "ellipse inscribed in the box"},
    {"Text", TextArgs, "text with the top-left of its cell at (x, y)"},
    {"TextC", TextBoxArgs, "text centred in the box"},
    {"Date", PointArgs, "today's date (YY.MM.DD) at (x, y)"},
};

constexpr std::string_view LineStyles[] = {"SOLID", "DASH", "DOT", "DASHDOT", "DASHDOTDOT"};

constexpr char FoldAscii(char byte) {
    return byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 'a' + 'A') : byte;
}

constexpr bool SameWord(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) { return FoldAscii(x) == FoldAscii(y); });
}

const CommandDescription *FindCommand(std::string_view word) {
    for (const CommandDescription &command : Commands) {
        if (SameWord(word, command.keyword))
            return &command;
    }
    return nullptr;
}

// Script text for a message: decoded from CP932, in quotes, long words shortened.
std::string Quoted(std::string_view bytes) {
    constexpr qsizetype MaxShown = 40;
    QString text = DecodeCp932(bytes);
    if (text.size() > MaxShown)
        text = text.left(MaxShown) + u'…';
    // Appended, not concatenated: GCC 12 at -O3 sees a false overlap in "\"" + std::string.
    std::string quoted(1, '"');
    quoted += text.toStdString();
    quoted += '"';
    return quoted;
}

std::string SizeText(int64_t width, int64_t height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

// A piece of the file as the text-mode reader hands it out, and where it stands in the file.
struct Piece {
    int fileLine = 0;
    std::string text;          // cut at its first NUL, as stored
    bool continuation = false; // begins after the first 1023 bytes of its file line
};

// Everything about the file's bytes that the stored lines no longer show.
struct FileLayout {
    std::vector<Piece> pieces;
    std::vector<ScriptFinding> findings;
};

// Reads the bytes by the text-mode rules (CR dropped, 0x1A ends the file, pieces of at most 1023
// bytes up to an LF, a NUL cuts the stored text), counting file lines as it goes.
FileLayout ReadLayout(std::string_view bytes) {
    FileLayout layout;
    int line = 1;
    size_t lineLength = 0; // bytes of the current file line so far, without CR and LF
    bool lineHasNul = false;
    std::optional<Piece> piece;
    size_t pieceLength = 0;
    bool pieceCut = false;
    bool lineStartsComment = false;

    auto closePiece = [&] {
        if (!piece)
            return;
        if (!piece->continuation)
            lineStartsComment = !piece->text.empty() && piece->text.front() == ';';
        layout.pieces.push_back(std::move(*piece));
        piece.reset();
    };
    auto endLine = [&] {
        if (lineLength > TextModeReader::PieceLimit) {
            std::string message = "the line is " + std::to_string(lineLength) +
                                  " bytes long, but lines are read 1023 bytes at a time: ";
            message += lineStartsComment
                           ? "only the first 1023 bytes are the comment, the rest is read as "
                             "script lines"
                           : "the bytes after the first 1023 are read as lines of their own";
            layout.findings.push_back({line, std::move(message)});
        }
        if (lineHasNul) {
            layout.findings.push_back(
                {line, "a NUL byte cuts the line: the bytes after it are not read"});
        }
        ++line;
        lineLength = 0;
        lineHasNul = false;
    };

    size_t i = 0;
    for (; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte == '\r')
            continue;
        if (byte == 0x1A)
            break;
        if (!piece) {
            piece = Piece{line, {}, lineLength > 0};
            pieceLength = 0;
            pieceCut = false;
        }
        ++pieceLength;
        if (byte == '\0') {
            pieceCut = true;
            lineHasNul = true;
        }
        if (!pieceCut)
            piece->text.push_back(static_cast<char>(byte));
        if (byte == '\n') {
            closePiece();
            endLine();
            continue;
        }
        ++lineLength;
        if (pieceLength == TextModeReader::PieceLimit)
            closePiece();
    }
    const int lastLine = line;
    closePiece();
    if (lineLength > 0 || lineHasNul)
        endLine();
    if (i < bytes.size()) {
        const std::string_view rest = bytes.substr(i + 1);
        const bool textAfter = std::ranges::any_of(
            rest, [](char c) { return !IsTrimByte(static_cast<unsigned char>(c)) && c != 0x1A; });
        if (textAfter) {
            layout.findings.push_back(
                {lastLine, "a 0x1A byte ends the file here: nothing after it is read"});
        }
    }
    return layout;
}

// The value a whole-number token reads as, when the token is not exactly a decimal number in the
// 32-bit range; nothing when it is.
std::optional<std::string> NumberProblem(std::string_view token, int readsAs) {
    size_t i = 0;
    if (i < token.size() && (token[i] == '+' || token[i] == '-'))
        ++i;
    const size_t digitsFrom = i;
    int64_t value = 0;
    bool tooLarge = false;
    while (i < token.size() && token[i] >= '0' && token[i] <= '9') {
        value = value * 10 + (token[i] - '0');
        if (value > INT64_C(1) << 32) {
            tooLarge = true;
            value = INT64_C(1) << 32;
        }
        ++i;
    }
    const bool digits = i > digitsFrom;
    if (digits && i == token.size()) {
        const int64_t signedValue = token[0] == '-' ? -value : value;
        if (!tooLarge && signedValue >= INT32_MIN && signedValue <= INT32_MAX)
            return std::nullopt;
        return "does not fit in 32 bits; it reads as " + std::to_string(readsAs);
    }
    return "is not a number; it reads as " + std::to_string(readsAs);
}

// The face name a FONTNAME line with a first word sets, kept to 31 bytes at each step as the
// font keeps it.
AnsiString FaceOf(const AnsiString &first, const AnsiString &second, bool &cut) {
    auto assign = [&cut](const AnsiString &name) {
        cut = cut || name.size() > TFont::MaxNameBytes;
        return name.substr(0, TFont::MaxNameBytes);
    };
    AnsiString name = assign(first);
    if (!second.empty()) {
        name = assign(name + " ");
        name = assign(name + second);
    }
    return name;
}

// Whether an installed font has this family name, in any of its languages, compared as
// fontconfig compares them (case and blanks ignored): "IPAゴシック" names IPAGothic too.
bool FamilyInstalled(const QString &family) {
    const QByteArray name = family.toUtf8();
    FcPattern *pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(name.constData()));
    FcObjectSet *objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet *fonts = FcFontList(nullptr, pattern, objects);
    const bool found = fonts != nullptr && fonts->nfont > 0;
    if (fonts != nullptr)
        FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return found;
}

// A finding when no installed font has the family Qt will be asked for.
std::optional<std::string> FaceProblem(const AnsiString &face, bool cut) {
    const QString decoded = DecodeCp932(face);
    const QString family = SubstituteFaceName(decoded);
    if (FamilyInstalled(family))
        return std::nullopt;
    QFont font;
    font.setFamilies({family});
    const QString fallback = QFontInfo(font).family();
    std::string message = "no installed font matches the face name " + Quoted(face);
    if (family != decoded)
        message += " (" + family.toStdString() + ")";
    if (cut)
        message += ", which is kept to its first 31 bytes";
    message += "; text is drawn in \"" + fallback.toStdString() + "\" instead";
    return message;
}

std::string ArgumentList(const std::vector<std::string_view> &names) {
    std::string list;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            list += i + 1 == names.size() ? " and " : ", ";
        list += names[i];
    }
    return list;
}

// Walks the stored lines as the interpreter does, tracking only what decides the picture's size
// and the face name.
class Checker {
public:
    Checker(CScript &script, const std::vector<const Piece *> &stored,
            std::vector<ScriptFinding> &findings)
        : script_(script), stored_(stored), findings_(findings) {}

    void Run() {
        for (int index = 0; index < script_.LineCount; ++index)
            CheckLine(index);
        if (!picture_) {
            findings_.push_back({1, "no line asks for the canvas, so the script makes no picture "
                                    "(every command but Reso and a LINESTYLE without a style "
                                    "word does)"});
        }
    }

private:
    struct Picture {
        int line;
        int64_t width, height;
        bool bySize;
        std::string word;
    };

    void Add(int index, std::string message) {
        findings_.push_back({stored_[static_cast<size_t>(index)]->fileLine, std::move(message)});
    }

    bool Present(int index, int token) {
        return script_.GetToken(index, token) == script_.TokenBuffer;
    }

    void CheckLine(int index) {
        const Piece &piece = *stored_[static_cast<size_t>(index)];
        const AnsiString word = script_.GetToken(index, 0);
        if (word.empty())
            return;
        if (word.front() == ';') {
            Add(index, "\";\" after leading blanks does not make a comment (only a \";\" as the "
                       "first byte of a line does); the line is read as the word " +
                           Quoted(word) + ", which names no command");
            return;
        }
        const CommandDescription *command = FindCommand(word);
        if (command == nullptr) {
            // The tail of a long line was already reported with the line.
            if (!piece.continuation)
                Add(index, Quoted(word) + " is not a command; the line is ignored");
            return;
        }
        std::string name(1, '"');
        name.append(command->keyword).append(1, '"');
        CheckArguments(index, *command, name);

        const std::string_view keyword = command->keyword;
        if (keyword == "Reso")
            return;
        if (keyword == "LINESTYLE") {
            const AnsiString style = script_.GetToken(index, 1);
            if (std::ranges::none_of(LineStyles, [&](auto s) { return SameWord(style, s); }))
                return; // changes nothing and leaves the canvas alone
        }
        if (keyword == "Size") {
            width_ = std::max(script_.GetNumber(index, 1), 0);
            height_ = std::max(script_.GetNumber(index, 2), 0);
            CheckSize(index);
        } else if (!picture_) {
            picture_ = Picture{index, width_, height_, false, name};
        }
        if (keyword == "FONTNAME")
            CheckFace(index);
    }

    void CheckArguments(int index, const CommandDescription &command, const std::string &name) {
        std::vector<std::string_view> missing;
        bool textMissing = false;
        for (size_t i = 0; i < command.arguments.size(); ++i) {
            const CommandArgument &argument = command.arguments[i];
            const int token = static_cast<int>(i) + 1;
            if (!Present(index, token)) {
                if (!argument.optional) {
                    missing.push_back(argument.name);
                    textMissing = textMissing || argument.kind != Number;
                }
                continue;
            }
            const AnsiString text = script_.GetToken(index, token);
            if (argument.kind == Number) {
                if (auto problem = NumberProblem(text, script_.GetNumber(index, token)))
                    Add(index, name + " " + std::string(argument.name) + " " + Quoted(text) + " " +
                                   *problem);
            } else if (argument.kind == StyleWord &&
                       std::ranges::none_of(LineStyles,
                                            [&](auto style) { return SameWord(text, style); })) {
                Add(index, Quoted(text) + " is not a line style (SOLID, DASH, DOT, DASHDOT or "
                                          "DASHDOTDOT); the pen keeps its style");
            }
        }
        if (missing.empty())
            return;
        std::string message = name + " is missing " + ArgumentList(missing) + "; ";
        if (command.keyword == "LINESTYLE")
            message += "the pen keeps its style";
        else if (command.keyword == "FONTNAME")
            message += "the face name stays as it was";
        else if (textMissing)
            message += "the text is empty and numbers read as 0";
        else
            message += missing.size() == 1 ? "it reads as 0" : "they read as 0";
        Add(index, std::move(message));
    }

    void CheckSize(int index) {
        const std::string size = SizeText(width_, height_);
        if (picture_) {
            if (picture_->width == width_ && picture_->height == height_)
                return;
            Add(index, "Size " + size + " comes after the picture was made at " +
                           SizeText(picture_->width, picture_->height) + " (line " +
                           std::to_string(stored_[static_cast<size_t>(picture_->line)]->fileLine) +
                           "); the picture keeps that size");
            if (!picture_->bySize && !reportedEarlyPicture_) {
                reportedEarlyPicture_ = true;
                Add(picture_->line,
                    picture_->word + " before the first Size makes the picture at once, at " +
                        SizeText(picture_->width, picture_->height) + "; the Size on line " +
                        std::to_string(stored_[static_cast<size_t>(index)]->fileLine) +
                        " can't resize it");
            }
            return;
        }
        picture_ = Picture{index, width_, height_, true, "\"Size\""};
        if (width_ == 0 || height_ == 0) {
            Add(index, "Size " + size + " makes a picture without pixels; nothing is drawn");
            return;
        }
        const uint64_t bytes = static_cast<uint64_t>(width_) * static_cast<uint64_t>(height_) * 4;
        if (bytes > static_cast<uint64_t>(TImage::MaxPictureBytes)) {
            Add(index, "Size " + size + " needs a picture of " + std::to_string(bytes) +
                           " bytes, more than the 1 GiB allowed; the script can't be rendered");
        }
    }

    void CheckFace(int index) {
        const AnsiString first = script_.GetToken(index, 1);
        if (first.empty())
            return;
        const AnsiString second = script_.GetToken(index, 2);
        bool cut = false;
        const AnsiString face = FaceOf(first, second, cut);
        if (auto problem = FaceProblem(face, cut))
            Add(index, std::move(*problem));
    }

    CScript &script_;
    const std::vector<const Piece *> &stored_;
    std::vector<ScriptFinding> &findings_;
    int64_t width_ = TImage::DefaultSize;
    int64_t height_ = TImage::DefaultSize;
    std::optional<Picture> picture_;
    bool reportedEarlyPicture_ = false;
};

} // namespace

std::span<const CommandDescription> ScriptCommands() {
    return Commands;
}

std::vector<ScriptFinding> CheckGraphicScript(std::string_view scriptBytes) {
    FileLayout layout = ReadLayout(scriptBytes);
    CScript script;
    script.LoadFromMemory(scriptBytes);

    std::vector<const Piece *> stored;
    for (const Piece &piece : layout.pieces) {
        if (piece.text.empty() || piece.text.front() != ';')
            stored.push_back(&piece);
    }
    std::vector<ScriptFinding> findings = std::move(layout.findings);
    // Both readings follow the same rules; should they ever part, line numbers would lie.
    if (stored.size() != script.Lines.size())
        return findings;
    Checker(script, stored, findings).Run();
    std::ranges::stable_sort(findings, {}, &ScriptFinding::line);
    return findings;
}

} // namespace korvena
