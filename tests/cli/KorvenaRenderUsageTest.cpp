// korvena-render's answers to ways of calling it, word for word in English and in Japanese: --help,
// --version and every usage error, kept in usage/usage.{en,ja}.txt. With
// KORVENA_WRITE_TRANSCRIPTS=1 the test writes them anew instead, for review in the diff.

#include "cli/Colour.h"
#include "cli/OptionTable.h"
#include "cli/Renderer.h"
#include "korvena/render/ScriptFile.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using namespace korvena;

namespace {

// Runs the built korvena-render once for each line of cases.txt under two locales and checks the
// collected output against a stored transcript line by line, or overwrites that transcript when
// KORVENA_WRITE_TRANSCRIPTS is set. Words turns each case line into arguments, and Transcript runs
// every case inside a scratch folder of script files so that path arguments resolve. The other
// three tests call the program's own parsing functions directly. They compare ReadColour with
// QColor over generated text, SeeThroughColour with QColor's alpha, and the choice lists of option
// rows with the matching name readers.
const QString UsageFolder = QStringLiteral(KORVENA_SOURCE_DIR "/tests/cli/usage/");

// A line of cases.txt as the shell splits it: words between blanks, '' quoting.
QStringList Words(const QString &line) {
    QStringList words;
    QString word;
    // quoted flips at each apostrophe, and any marks that a word has begun, so a pair of quotes
    // yields an empty argument: "a '' b" gives the three words "a", "" and "b".
    bool quoted = false, any = false;
    for (const QChar c : line) {
        // The quote characters themselves are dropped and can sit inside a word, so a'b c'd
        // becomes the single word "ab cd".
        if (c == u'\'') {
            quoted = !quoted;
            any = true;
        } else if (c == u' ' && !quoted) {
            // Runs of blanks add no empty words because any is false after each split; only the
            // space separates, so tabs stay part of a word.
            if (any)
                words << word;
            word.clear();
            any = false;
        } else {
            word += c;
            any = true;
        }
    }
    // An unclosed quote simply ends with the last word.
    if (any)
        words << word;
    return words;
}

QByteArray ReadAll(const QString &name) {
    QFile file(name);
    // A file that cannot be opened gives an empty array rather than an error.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What the program says to each case under `lang`.
QByteArray Transcript(const QString &lang) {
    QTemporaryDir dir;
    // Every case runs in this folder, so names like seal.pxg and sub/seal.pxg resolve, and each
    // file holds the same two-line script; the folder is deleted when dir leaves scope.
    QDir(dir.path()).mkpath(QStringLiteral("sub"));
    for (const char *name : {"seal.pxg", "other.pxg", "sub/seal.pxg", "file.txt"}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Size 40 30\nLine 0 0 40 30\n");
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // These variables outrank LANG when a locale chooses its message language, so removing them
    // leaves LANG alone deciding whether the output is English or Japanese.
    for (const char *name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("LANG"), lang);

    // An empty line is a case of its own: no arguments at all.
    QList<QByteArray> cases = ReadAll(UsageFolder + QStringLiteral("cases.txt")).split('\n');
    // Only the element after the final newline is dropped, so a real empty line stays as a
    // no-arguments case: "\n--help\n" splits into "", "--help" and "", and two cases remain.
    if (!cases.isEmpty() && cases.back().isEmpty())
        cases.removeLast();
    QByteArray transcript;
    for (const QByteArray &line : std::as_const(cases)) {
        // Lines starting with # are notes in cases.txt and are never run.
        if (line.startsWith('#'))
            continue;
        const QStringList arguments = Words(QString::fromUtf8(line));
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(dir.path());
        process.start(QStringLiteral(KORVENA_RENDER), arguments);
        // Closing stdin means a program that reads input sees end of file instead of waiting until
        // the 60 second limit.
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(60000)) << line.toStdString();
        // Each case records the command, the exit status, stdout and stderr under their markers,
        // then a blank line; the stored files hold exactly this layout.
        transcript += "$ korvena-render " + line + "\nstatus " +
                      QByteArray::number(process.exitCode()) + "\n--- stdout\n" +
                      process.readAllStandardOutput() + "--- stderr\n" +
                      process.readAllStandardError() + '\n';
    }
    return transcript;
}

} // namespace

TEST(KorvenaRenderUsage, SaysWhatItAlwaysHasWordForWord) {
    // English is checked under C.UTF-8 and Japanese under ja_JP.UTF-8, each against its own file.
    for (const auto &[lang, file] :
         {std::pair{"C.UTF-8", "usage.en.txt"}, std::pair{"ja_JP.UTF-8", "usage.ja.txt"}}) {
        const QByteArray said = Transcript(QString::fromLatin1(lang));
        const QString name = UsageFolder + QString::fromLatin1(file);
        // In write mode the comparison is skipped, so the test passes whatever the program says.
        if (qEnvironmentVariableIsSet("KORVENA_WRITE_TRANSCRIPTS")) {
            QFile out(name);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(said);
            continue;
        }
        const QList<QByteArray> expected = ReadAll(name).split('\n');
        const QList<QByteArray> lines = said.split('\n');
        ASSERT_FALSE(expected.isEmpty());
        // The first line that differs, with the case it belongs to.
        QByteArray command;
        // The loop runs to the longer list, and value() gives an empty array past the end, so
        // missing or extra lines show up as a mismatch against an empty line.
        for (qsizetype i = 0; i < std::max(expected.size(), lines.size()); ++i) {
            const QByteArray want = expected.value(i), got = lines.value(i);
            // command keeps the latest "$ " line of the actual output, so a failure names the case
            // it belongs to.
            if (got.startsWith("$ "))
                command = got;
            ASSERT_EQ(got.toStdString(), want.toStdString())
                << file << " line " << i + 1 << " in " << command.toStdString();
        }
    }
}

// What --background took when Qt read it: none, or any colour QColor reads.
std::optional<uint32_t> QtColour(const std::string &text) {
    // fromLatin1 maps each byte to one character, so every byte string becomes a QString.
    const QString name = QString::fromLatin1(text.data(), qsizetype(text.size()));
    // Only the exact word none, in any letter case, is mapped to transparent here; " none" and "no
    // ne" go on to QColor::fromString.
    if (name.compare(u"none", Qt::CaseInsensitive) == 0)
        return QColor(Qt::transparent).rgba();
    const QColor colour = QColor::fromString(name);
    return colour.isValid() ? std::optional<uint32_t>(colour.rgba()) : std::nullopt;
}

// --background reads every colour Qt read, to the same value, and refuses what Qt refused.
TEST(KorvenaRenderUsage, ColoursReadAsQtReadThem) {
    std::vector<std::string> texts;
    for (const QString &name : QColor::colorNames()) {
        const std::string lower = name.toStdString();
        texts.push_back(lower);
        texts.push_back(name.toUpper().toStdString());
        // Blanks and tabs anywhere, in any case.
        texts.push_back(" " + name.left(2).toUpper().toStdString() + "\t " +
                        name.mid(2).toStdString() + " ");
    }
    // Each channel of each form through all its values.
    const auto hex = [](unsigned value, int digits) {
        // Digits are lower-case hex, zero-padded to the given width.
        return QString::number(value, 16).rightJustified(digits, u'0').toStdString();
    };
    // The 4096 values cover every #rgb form and the red and green channels of the nine-digit form:
    // v = 0xabc gives "#abc", "#abc000fff" and "#000abcfff".
    for (unsigned v = 0; v < 0x1000; ++v) {
        texts.push_back("#" + hex(v, 3));
        texts.push_back("#" + hex(v, 3) + "000fff");
        texts.push_back("#000" + hex(v, 3) + "fff");
    }
    // Two hex digits vary the red of #rrggbb, the alpha of #aarrggbb, and the red of #aarrggbb.
    for (unsigned v = 0; v < 0x100; ++v) {
        texts.push_back("#" + hex(v, 2) + "8040");
        texts.push_back("#" + hex(v, 2) + "ff8040");
        texts.push_back("#80" + hex(v, 2) + "0040");
    }
    // The twelve-digit form is run through all 65536 values of its first channel.
    for (unsigned v = 0; v < 0x10000; ++v)
        texts.push_back("#" + hex(v, 4) + "7fff8000");
    // These fixed texts probe edges such as empty input, spellings of none, wrong digit counts,
    // non-hex digits, signs and a missing #; the expected result of each comes from QtColour, not
    // from this list.
    for (const char *text : {"",
                             "none",
                             "NONE",
                             "None",
                             " none",
                             "none ",
                             "no ne",
                             "#",
                             "#1",
                             "#12",
                             "#1234",
                             "#12345",
                             "#1234567",
                             "#1234567890",
                             "#12345678901",
                             "#1234567890123",
                             "#ggg",
                             "#12345g",
                             "# fff",
                             "#fff ",
                             " #fff",
                             "#-ff",
                             "#+ff",
                             "#0x1",
                             "fff",
                             "ff0000",
                             "rgb(1,2,3)",
                             "gray1",
                             "navyblue",
                             "lightgoldenrod",
                             "darkgrey",
                             "lightgray",
                             "transparent",
                             "TRANSPARENT",
                             "red\n",
                             "re-d",
                             "#ABCDEF",
                             "#aBcDeF12"})
        texts.push_back(text);
    // Leading blanks of 250, 252 and 253 before a name check that both readers agree around a
    // length near that size.
    texts.push_back(std::string(250, ' ') + "red");
    texts.push_back(std::string(252, ' ') + "red");
    texts.push_back(std::string(253, ' ') + "red");

    // ASSERT stops at the first text the two readers disagree on and quotes it.
    for (const std::string &text : texts)
        ASSERT_EQ(ReadColour(text), QtColour(text)) << '\'' << text << '\'';
}

// The colours --background takes see-through are those Qt reads with an alpha below 255.
TEST(KorvenaRenderUsage, SeeThroughColoursAreQtsClearOnes) {
    for (const char *name :
         {"none", "NONE", "transparent", "Trans Parent", "#80ff0000", "#00FFFFFF", "#FEffffff",
          "#ffff0000", "#FF123456", "white", "#fff", "#123456", "#ff00ff00", "#000000000", "red"}) {
        const QString text = QString::fromLatin1(name);
        // none is treated as it is in QtColour, and every other text is read by QColor, whose
        // alpha decides what counts as see-through.
        const QColor colour = text.compare(u"none", Qt::CaseInsensitive) == 0
                                  ? QColor(Qt::transparent)
                                  : QColor::fromString(text);
        ASSERT_TRUE(colour.isValid()) << name;
        EXPECT_EQ(SeeThroughColour(name), colour.alpha() < 255) << name;
    }
}

// The names a choice row takes are the names the program reads.
TEST(KorvenaRenderUsage, ChoicesAreWhatTheProgramReads) {
    // Each row pairs an option with a function that reports whether the program can read a given
    // name for it.
    for (const auto &[option, read] :
         {std::pair<Option, bool (*)(std::string_view)>{
              Option::Format,
              [](std::string_view name) { return ExportFormatFromName(name).has_value(); }},
          std::pair<Option, bool (*)(std::string_view)>{
              Option::InputEncoding,
              [](std::string_view name) { return ScriptEncodingFromName(name).has_value(); }}}) {
        // Every listed choice must read both as written and in upper case.
        for (std::string_view choice : Choices(RowOf(option))) {
            const QString name = QString::fromLatin1(choice.data(), qsizetype(choice.size()));
            EXPECT_TRUE(read(name.toStdString())) << choice;
            EXPECT_TRUE(read(name.toUpper().toStdString())) << choice;
        }
    }
    // In the other direction, the name of each of the four formats must appear somewhere in the
    // choices text of the Format row; find searches that text for it as a substring.
    for (ExportFormat format :
         {ExportFormat::Png, ExportFormat::Bmp, ExportFormat::Svg, ExportFormat::Pdf})
        EXPECT_TRUE(RowOf(Option::Format).choices.find(ExportFormatName(format)) !=
                    std::string_view::npos);
}
