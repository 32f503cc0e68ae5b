/*
 * Gathers everything questionable about a script into one list sorted by file line. Loading leaves
 * reading notes, Utf8Line guesses the encoding, and the interpreter reports to a FindingCollector
 * while it runs on a pixel-less image. FindingCollector::Finish then merges these and adds a
 * finding when no picture was made.
 */
#include "korvena/render/ScriptCheck.h"

#include "korvena/draw/Canvas.h"
#include "korvena/draw/FontFace.h"
#include "korvena/draw/Image.h"
#include "korvena/platform/AnsiString.h"
#include "korvena/platform/Codepage.h"
#include "korvena/platform/FontSubstitution.h"
#include "korvena/platform/TextModeReader.h"
#include "korvena/render/Graphicscript.h"
#include "korvena/script/Script.h"

#include <algorithm>
#include <iterator>
#include <optional>

namespace korvena {

namespace {

// What the reading rules did to the file's lines.
ScriptFinding NoteFinding(const ReadingNote &note) {
    switch (note.kind) {
    // The message differs when the long line starts a comment, since then only the comment's first
    // piece stays a comment.
    case ReadingNote::LongLine: {
        const std::string limit = std::to_string(TextModeReader::PieceLimit);
        const std::string length = std::to_string(note.length);
        return {note.fileLine,
                note.startsComment
                    ? CheckMessage(QT_TRANSLATE_NOOP("ScriptCheck",
                                                     "the line is %1 bytes long, but lines are "
                                                     "read %2 bytes at a time: only the first %2 "
                                                     "bytes are the comment, the rest is read as "
                                                     "script lines"),
                                   length, limit)
                    : CheckMessage(QT_TRANSLATE_NOOP("ScriptCheck",
                                                     "the line is %1 bytes long, but lines are "
                                                     "read %2 bytes at a time: the bytes after the "
                                                     "first %2 are read as lines of their own"),
                                   length, limit)};
    }
    case ReadingNote::NulCut:
        return {note.fileLine,
                CheckMessage(QT_TRANSLATE_NOOP(
                    "ScriptCheck", "a NUL byte cuts the line: the bytes after it are not read"))};
    // TextAfterEnd breaks out of the switch to the 0x1A message below, as would any kind the cases
    // don't name.
    case ReadingNote::TextAfterEnd:
        break;
    }
    return {note.fileLine,
            CheckMessage(QT_TRANSLATE_NOOP(
                "ScriptCheck", "a 0x1A byte ends the file here: nothing after it is read"))};
}

// The stored line where a script written in UTF-8 first shows it, or nothing when it reads as
// CP932. CP932's Japanese text is almost never well-formed UTF-8 (its lead bytes stand where
// UTF-8 wants continuation bytes), so a script that is, with characters of three bytes or bytes
// CP932 can't decode, was saved as UTF-8.
std::optional<int> Utf8Line(const CScript &script) {
    // first is the stored index of the first multibyte line; notCp932 turns true once any
    // multibyte line shows UTF-8 that CP932 can't account for.
    std::optional<int> first;
    bool notCp932 = false;
    for (size_t index = 0; index < script.Lines.size(); ++index) {
        const std::string_view line = script.Lines[index];
        const Utf8Shape shape = ShapeOfUtf8(line);
        // One line that isn't well-formed UTF-8 makes the whole script read as CP932, even when
        // earlier lines looked like UTF-8.
        if (!shape.valid)
            return std::nullopt;
        if (!shape.multibyte)
            continue;
        // The finding points at the first multibyte line, even when the evidence came from a later
        // one.
        if (!first)
            first = static_cast<int>(index);
        // Three-byte characters, or CP932 decoding that yields characters in the escape range,
        // mark the text as UTF-8.
        notCp932 = notCp932 || shape.wide || std::ranges::any_of(DecodeCp932(line), [](char16_t c) {
                       return c >= EscapeFirst && c <= EscapeLast;
                   });
    }
    return notCp932 ? first : std::nullopt;
}

} // namespace

void FindingCollector::Report(int fileLine, std::string message) {
    findings_.push_back({fileLine, std::move(message)});
}

std::vector<ScriptFinding> FindingCollector::Finish(const CScript &script, bool pictureMade) {
    std::vector<ScriptFinding> findings;
    findings.reserve(script.Notes.size() + findings_.size() + 1);
    for (const ReadingNote &note : script.Notes)
        findings.push_back(NoteFinding(note));
    if (const std::optional<int> line = Utf8Line(script)) {
        // FileLine turns the stored line index into the file's line number.
        findings.push_back(
            {script.FileLine(*line),
             CheckMessage(QT_TRANSLATE_NOOP(
                 "ScriptCheck", "the script is written in UTF-8, but scripts are read as CP932 "
                                "(Shift_JIS), so its Japanese text comes out garbled; convert it "
                                "with \"iconv -f UTF-8 -t CP932\", or render it with "
                                "--input-encoding utf-8"))});
    }
    // The interpreter's findings are moved out and cleared, so the collector starts empty for
    // another run.
    std::ranges::move(findings_, std::back_inserter(findings));
    findings_.clear();
    if (!pictureMade) {
        findings.push_back(
            {1, CheckMessage(QT_TRANSLATE_NOOP("ScriptCheck",
                                               "no line asks for the canvas, so the script makes "
                                               "no picture (every command but Reso and a "
                                               "LINESTYLE without a style word does)"))});
    }
    // The sort is stable, so findings on one line keep their order: reading notes first, then the
    // UTF-8 finding, then the interpreter's in the order reported, then the missing-picture
    // finding.
    std::ranges::stable_sort(findings, {}, &ScriptFinding::line);
    return findings;
}

std::vector<ScriptFinding> CheckGraphicScript(CScript &script) {
    // The interpreter itself, on a picture that gets its size but no pixels: every line acts as
    // it would when rendered, and no size is refused.
    TImage image;
    // Without pixels, the image still takes its size, so no size is refused for memory.
    image.SetPixels(false);
    FindingCollector collector;
    RunGraphicScript(image, script, &collector);
    // HasPicture tells whether any line asked for the canvas.
    return collector.Finish(script, image.HasPicture());
}

std::vector<ScriptFinding> CheckGraphicScript(std::string_view scriptBytes) {
    CScript script;
    // The bytes are loaded exactly as a file would be, so reading notes come out the same.
    script.LoadFromMemory(scriptBytes);
    return CheckGraphicScript(script);
}

} // namespace korvena
