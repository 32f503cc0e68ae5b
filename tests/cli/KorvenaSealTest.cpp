// The korvena-seal program as users run it: a seal's script made again from its first line,
// pictures that are the script's own, order lists in either encoding, and what it refuses.

#include "korvena/platform/qt/Codepage.h"

#include "tests/support/GuiTest.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Result {
    int status = -1;
    QByteArray out;
    QString err;
};

std::string Text(const Result &result) {
    return "status " + std::to_string(result.status) + "\n" + result.err.toStdString();
}

class KorvenaSealTest : public GuiTest {
protected:
    // Runs the program in the fixture's temporary folder, so relative names such as "bank.pxg",
    // "orders.csv" or "out" are made and read there. Closing the write channel gives the child end
    // of input at once instead of an open stdin. A run that takes more than 120000 ms (two
    // minutes) is recorded as a failure, but whatever output there is is still returned.
    Result Run(const QString &program, const QStringList &arguments,
               const QProcessEnvironment &environment = English()) const {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(dir_.path());
        process.start(program, arguments);
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(120000)) << arguments.join(u' ').toStdString();
        // The exit code counts only after a normal exit; a crash gives -1, which no expected
        // status matches. Standard output stays raw bytes so CP932 scripts and PNG data compare
        // byte for byte, while standard error is decoded as UTF-8 text for matching messages.
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                process.readAllStandardOutput(), QString::fromUtf8(process.readAllStandardError())};
    }
    Result Seal(const QStringList &arguments,
                const QProcessEnvironment &environment = English()) const {
        // KORVENA_SEAL has to expand to a string literal, because QStringLiteral needs one.
        return Run(QStringLiteral(KORVENA_SEAL), arguments, environment);
    }

    // Keeps the machine's environment but fixes LANGUAGE=en and LC_ALL=C.UTF-8, so the messages
    // matched below are in English and arguments travel as UTF-8. The help test starts from this
    // and changes only LANGUAGE.
    static QProcessEnvironment English() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en"));
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        return environment;
    }

    // Returns the full path inside the temporary folder; a failed open is recorded, and the write
    // is still attempted.
    QString Write(const QString &name, const QByteArray &bytes) const {
        const QString path = dir_.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // A file that can't be opened reads as an empty array rather than failing here.
    QByteArray Read(const QString &name) const {
        QFile file(dir_.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A fresh temporary folder for each test, removed with the fixture, so no test sees another's
    // files.
    QTemporaryDir dir_;
};

// The words as the shell splits them, from the script's first line.
QStringList MadeBy(const QByteArray &script) {
    // Only the bytes before the first carriage return are taken, and they are decoded from CP932
    // because the script is written in that encoding.
    const QByteArray line = script.left(script.indexOf('\r'));
    const QString first = korvena::DecodeCp932ToQString(
        std::string_view(line.data(), static_cast<size_t>(line.size())));
    EXPECT_TRUE(first.startsWith(QStringLiteral("; korvena-seal "))) << first.toStdString();
    // mid(15) skips exactly "; korvena-seal " (15 characters). Splitting on spaces means each
    // argument used here round-trips only because none of them holds a space.
    QStringList words = first.mid(15).split(u' ', Qt::SkipEmptyParts);
    return words;
}

} // namespace

// The first line is the command that made the script: run again, it makes the same script.
TEST_F(KorvenaSealTest, TheScriptCanBeMadeAgainFromItsFirstLine) {
    // Three commands: an English kind, a Japanese kind with the size in inches plus dpi and
    // colour, and a date seal of two words with the short -s and a pixel size. Each must come back
    // from the first line in a form that remakes the same script.
    for (const QStringList &arguments :
         {QStringList{QStringLiteral("personal"), QStringLiteral("山本一郎")},
          QStringList{QStringLiteral("代表者印"), QStringLiteral("株式会社青葉電機"),
                      QStringLiteral("--size"), QStringLiteral("0.75in"), QStringLiteral("--dpi"),
                      QStringLiteral("600"), QStringLiteral("--color"), QStringLiteral("navy")},
          QStringList{QStringLiteral("date"), QStringLiteral("経理部"), QStringLiteral("山田"),
                      QStringLiteral("-s"), QStringLiteral("200px")}}) {
        const Result first = Seal(arguments);
        ASSERT_EQ(first.status, 0) << Text(first);
        // A successful seal says nothing on standard error.
        EXPECT_TRUE(first.err.isEmpty()) << Text(first);
        const Result again = Seal(MadeBy(first.out));
        ASSERT_EQ(again.status, 0) << Text(again);
        // Comparing the whole output also compares the first lines, so the words read back must
        // reproduce themselves exactly.
        EXPECT_EQ(again.out, first.out);
    }
}

// A picture is the script's own picture: what korvena-render draws of the kept script.
TEST_F(KorvenaSealTest, APictureIsTheKeptScriptDrawn) {
    // Each pass writes a picture with -o and keeps its script with --script, then draws that kept
    // script with korvena-render under a second name.
    for (const char *format : {"png", "svg"}) {
        const QString picture = QStringLiteral("bank.") + QString::fromUtf8(format);
        const Result made =
            Seal({QStringLiteral("bank"), QStringLiteral("株式会社北辰"), QStringLiteral("-o"),
                  picture, QStringLiteral("--script"), QStringLiteral("bank.pxg")});
        ASSERT_EQ(made.status, 0) << Text(made);
        const Result drawn = Run(QStringLiteral(KORVENA_RENDER),
                                 {QStringLiteral("bank.pxg"), QStringLiteral("-o"),
                                  QStringLiteral("again.") + QString::fromUtf8(format)});
        ASSERT_EQ(drawn.status, 0) << Text(drawn);
        // PNG output is compared byte for byte; for SVG only the presence of the svg element is
        // checked.
        if (QByteArray(format) == "png")
            EXPECT_EQ(Read(picture), Read(QStringLiteral("again.png")));
        else
            EXPECT_TRUE(Read(picture).contains("<svg"));
    }
}

// An order list, CP932 as spreadsheets save it or UTF-8 with a byte-order mark: a seal for each
// good row, FILE:LINE: for a bad one, and the rest still made.
TEST_F(KorvenaSealTest, OrderListsMakeEveryGoodRowAndNameTheBadOnes) {
    const QString rows = QStringLiteral("種類,サイズ,文字\r\n"
                                        "personal,12,山本一郎\r\n"
                                        "round,12,佐藤\r\n"
                                        "角印,,株式会社青葉電機之印\r\n"
                                        "date,18,経理部,山田\r\n"
                                        "personal,huge,林\r\n");
    // The same rows as CP932 bytes, and as UTF-8 after the bytes EF BB BF.
    for (const QByteArray &bytes : {QByteArray::fromStdString(korvena::EncodeCp932(rows)),
                                    QByteArray("\xEF\xBB\xBF") + rows.toUtf8()}) {
        // Clearing the output folder stops the second encoding's listing from holding the first
        // pass's files.
        QDir(dir_.filePath(QStringLiteral("out"))).removeRecursively();
        Write(QStringLiteral("orders.csv"), bytes);
        const Result made =
            Seal({QStringLiteral("--from"), QStringLiteral("orders.csv"), QStringLiteral("-o"),
                  QStringLiteral("out"), QStringLiteral("-f"), QStringLiteral("png")});
        // Any bad row makes the status 1, even though the good rows are still written.
        EXPECT_EQ(made.status, 1) << Text(made);
        EXPECT_TRUE(made.err.contains(QStringLiteral("orders.csv:3: "))) << Text(made);
        EXPECT_TRUE(made.err.contains(QStringLiteral("orders.csv:6: "))) << Text(made);
        EXPECT_FALSE(made.err.contains(QStringLiteral("orders.csv:1:"))) << Text(made);
        const QStringList files =
            QDir(dir_.filePath(QStringLiteral("out"))).entryList(QDir::Files, QDir::Name);
        EXPECT_EQ(files, (QStringList{QStringLiteral("002-personal-山本一郎.png"),
                                      QStringLiteral("004-square-株式会社青葉電機之印.png"),
                                      QStringLiteral("005-date-経理部.png")}));
    }
}

// What can't be made is said: bad usage exits 2, a seal that can't be fitted 1, nothing written.
TEST_F(KorvenaSealTest, RefusalsSayWhy) {
    struct Case {
        QStringList arguments;
        int status;
        QString says;
    };
    // Exit 2 covers an unknown kind ("round"), no words, a length with an unknown unit, an
    // uninstalled face, an output extension it can't map, and --script without a picture to go
    // with it. Exit 1 covers a long name that doesn't fit the customary 10.5 size, and 1mm giving
    // too few pixels across.
    const QList<Case> cases = {
        {{QStringLiteral("round"), QStringLiteral("佐藤")}, 2, QStringLiteral("no kind of seal")},
        {{QStringLiteral("personal")}, 2, QStringLiteral("no words")},
        {{QStringLiteral("personal"), QStringLiteral("佐藤"), QStringLiteral("--size"),
          QStringLiteral("12furlongs")},
         2,
         QStringLiteral("--size needs a length")},
        {{QStringLiteral("personal"), QStringLiteral("佐藤"), QStringLiteral("--font"),
          QStringLiteral("NoSuchFace Anywhere")},
         2,
         QStringLiteral("no installed face")},
        {{QStringLiteral("personal"), QStringLiteral("佐藤"), QStringLiteral("-o"),
          QStringLiteral("seal.txt")},
         2,
         QStringLiteral("can't tell what to write")},
        {{QStringLiteral("personal"), QStringLiteral("佐藤"), QStringLiteral("--script"),
          QStringLiteral("kept.pxg")},
         2,
         QStringLiteral("--script")},
        {{QStringLiteral("personal"), QStringLiteral("寿限無寿限無五劫の擦り切れ海砂利水魚"),
          QStringLiteral("--size"), QStringLiteral("10.5"), QStringLiteral("-o"),
          QStringLiteral("long.png")},
         1,
         QStringLiteral("\"寿限無寿限無五劫の擦り切れ海砂利水魚\" does not fit")},
        {{QStringLiteral("personal"), QStringLiteral("佐藤"), QStringLiteral("--size"),
          QStringLiteral("1mm")},
         1,
         QStringLiteral("pixels across")},
    };
    for (const Case &c : cases) {
        const Result result = Seal(c.arguments);
        EXPECT_EQ(result.status, c.status) << c.arguments.join(u' ').toStdString() << '\n'
                                           << Text(result);
        EXPECT_TRUE(result.err.contains(c.says)) << Text(result);
        // Every refusal leaves standard output empty.
        EXPECT_TRUE(result.out.isEmpty());
    }
    // The unfittable seal named long.png as its output, so its absence shows that nothing is
    // written on failure.
    EXPECT_FALSE(QFile::exists(dir_.filePath(QStringLiteral("long.png"))));
}

// --help lists the kinds and the customary sizes, in Japanese under a Japanese locale.
TEST_F(KorvenaSealTest, HelpNamesKindsAndSizesInTheUsersLanguage) {
    const Result english = Seal({QStringLiteral("--help")});
    ASSERT_EQ(english.status, 0);
    const QString help = QString::fromUtf8(english.out);
    // Kind names, customary sizes in both written forms ("10.5" and "24 mm") and options must all
    // appear in the English help.
    for (const char *word : {"personal", "square", "representative", "bank", "date", "10.5",
                             "24 mm", "--from", "--weight"})
        EXPECT_TRUE(help.contains(QString::fromUtf8(word))) << word;
    // Built from English(), so only LANGUAGE changes to ja while LC_ALL stays C.UTF-8.
    QProcessEnvironment japanese = English();
    japanese.insert(QStringLiteral("LANGUAGE"), QStringLiteral("ja"));
    const Result translated = Seal({QStringLiteral("--help")}, japanese);
    ASSERT_EQ(translated.status, 0);
    EXPECT_TRUE(QString::fromUtf8(translated.out).contains(QStringLiteral("使い方")))
        << translated.out.toStdString();
}

// The README's gallery: one seal of each kind, drawn on a fixed day, as kept in
// tests/seal/gallery (KORVENA_UPDATE_GOLDEN=1 writes them anew after a change meant to alter
// them).
TEST_F(KorvenaSealTest, GalleryDrawsAsKept) {
    struct Entry {
        const char *name;
        QStringList arguments;
    };
    const QList<Entry> gallery = {
        {"personal", {QStringLiteral("personal"), QStringLiteral("山本一郎")}},
        {"square",
         {QStringLiteral("square"), QStringLiteral("株式会社青葉電機之印"), QStringLiteral("-s"),
          QStringLiteral("21")}},
        {"representative", {QStringLiteral("representative"), QStringLiteral("株式会社青葉電機")}},
        {"bank", {QStringLiteral("bank"), QStringLiteral("株式会社青葉電機")}},
        {"date", {QStringLiteral("date"), QStringLiteral("経理部"), QStringLiteral("山田")}},
    };
    // Only the exact value "1" switches to writing kept pictures.
    const bool update = qEnvironmentVariable("KORVENA_UPDATE_GOLDEN") == u"1";
    // KORVENA_SOURCE_DIR is joined to the literal at compile time, so it too must be a string
    // literal.
    const QString kept = QStringLiteral(KORVENA_SOURCE_DIR "/tests/seal/gallery/");
    for (const Entry &entry : gallery) {
        const QString name = QString::fromUtf8(entry.name);
        const Result made = Seal(entry.arguments +
                                 QStringList{QStringLiteral("-o"), name + QStringLiteral(".pxg")});
        ASSERT_EQ(made.status, 0) << entry.name << ' ' << Text(made);
        // A fixed --date makes the date seal draw the same on any day the test runs.
        const Result drawn = Run(QStringLiteral(KORVENA_RENDER),
                                 {QStringLiteral("--date"), QStringLiteral("2026-12-13"),
                                  name + QStringLiteral(".pxg"), QStringLiteral("-o"),
                                  name + QStringLiteral(".png")});
        ASSERT_EQ(drawn.status, 0) << entry.name << ' ' << Text(drawn);
        // Both images are converted to RGB32, so that comparing them with != compares pixels
        // rather than stored formats.
        const QImage picture = QImage(dir_.filePath(name + QStringLiteral(".png")))
                                   .convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(picture.isNull());
        // In update mode each picture is saved and comparison is skipped entirely.
        if (update) {
            QDir().mkpath(kept);
            EXPECT_TRUE(picture.save(kept + name + QStringLiteral(".png"), "PNG"));
            continue;
        }
        const QImage golden =
            QImage(kept + name + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(golden.isNull())
            << "no picture kept for " << entry.name << "; make it with KORVENA_UPDATE_GOLDEN=1";
        if (picture != golden) {
            // The relative path saves the drawn picture in the test's working directory, not the
            // temporary folder, so it survives the folder's removal for inspection.
            picture.save(QStringLiteral("gallery-actual-") + name + QStringLiteral(".png"));
            ADD_FAILURE() << entry.name << " differs from its kept picture (drawn: gallery-actual-"
                          << entry.name << ".png)";
        }
    }
}
