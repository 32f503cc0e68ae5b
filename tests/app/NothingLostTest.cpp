// Nothing the user opens or saves is lost or moved: random CP932 files of every kind go through the
// editor's Open and Save, and every byte must land where the reading rules put it, as a model of
// those rules written out here computes; and a Save that fills the disk leaves the old file whole
// and says so. The QApplication is the one MainformTest.cpp sets up for the whole program.

#include "app/FileChooser.h"
#include "app/Mainform.h"
#include "tests/app/MessageBoxWatcher.h"

#include <QDir>
#include <QFileDialog>
#include <QScopeGuard>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <sys/mount.h>
#include <vector>

using namespace korvena;

namespace fs = std::filesystem;

namespace {

// Chooses the queued files in the dialogs, in order.
class QueuedChooser : public FileChooser {
public:
    bool Execute(QFileDialog &dialog) override {
        if (files.empty()) {
            ADD_FAILURE() << "a dialog ran that nobody answers";
            return false;
        }
        SetDialogFileName(dialog, files.front());
        files.pop_front();
        return true;
    }

    std::deque<QString> files;
};

std::string Read(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void Write(const fs::path &path, const std::string &bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

QString Name(const fs::path &path) {
    return QString::fromStdString(path.string());
}

// What Open and Save make of a file, by the rules alone: everything from the first 0x1A on is
// gone, and so is every CR; the rest is cut into pieces that end after an LF or after 1023 bytes;
// each piece ends at its first NUL and loses the bytes 0x00 to 0x20 at both ends, and is saved as
// a line of its own, ended by CR LF.
std::string SavedAfterOpening(const std::string &file) {
    std::string text = file.substr(0, file.find('\x1A'));
    std::erase(text, '\r');
    std::string saved;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = std::min(text.size(), at + 1023);
        const size_t lineFeed = text.find('\n', at);
        if (lineFeed != std::string::npos && lineFeed < end)
            end = lineFeed + 1;
        std::string piece = text.substr(at, end - at);
        at = end;
        piece = piece.substr(0, piece.find('\0'));
        const auto blank = [](char byte) { return static_cast<unsigned char>(byte) <= 0x20; };
        const auto first = std::find_if_not(piece.begin(), piece.end(), blank);
        const auto last = std::find_if_not(piece.rbegin(), piece.rend(), blank).base();
        saved += (first < last ? std::string(first, last) : std::string()) + "\r\n";
    }
    return saved;
}

// Random script files: lines of ASCII, blanks and controls, valid double-byte characters,
// half-width katakana and invalid sequences (lead bytes alone, before a blank or a line end,
// bytes no character starts with), NULs, now and then a 0x1A; every kind of line end, and lines
// longer than one read.
class RandomFiles {
public:
    explicit RandomFiles(uint32_t seed) : random_(seed) {}

    std::string Next() {
        std::string file;
        const int lines = Pick(0, 30);
        for (int line = 0; line < lines; ++line) {
            // One line in ten is longer than a read, some right at its edge.
            const int length = Chance(10)   ? Pick(1000, 2500)
                               : Chance(20) ? Pick(1021, 1025)
                                            : Pick(0, 80);
            const size_t start = file.size();
            while (file.size() - start < static_cast<size_t>(length))
                AddCharacter(file);
            static const char *const ends[] = {"\n", "\r\n", "\r", "\r\r\n", ""};
            file += line + 1 < lines || Chance(2) ? ends[Pick(0, 3)] : ends[4];
        }
        if (Chance(15) && !file.empty())
            file.insert(static_cast<size_t>(Pick(0, static_cast<int>(file.size()))), "\x1A");
        return file;
    }

private:
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    bool Chance(int oneIn) { return Pick(1, oneIn) == 1; }
    char Byte(int low, int high) { return static_cast<char>(Pick(low, high)); }
    char LeadByte() { return Chance(3) ? Byte(0xE0, 0xFC) : Byte(0x81, 0x9F); }

    void AddCharacter(std::string &file) {
        switch (Pick(0, 9)) {
        case 0: // a double-byte character, its trail in either range
            file += LeadByte();
            file += Chance(3) ? Byte(0x40, 0x7E) : Byte(0x80, 0xFC);
            break;
        case 1: // half-width katakana
            file += Byte(0xA1, 0xDF);
            break;
        case 2: { // invalid: a lead byte alone or before a blank, control or line end
            file += LeadByte();
            static const char after[] = {' ', '\t', '\x01', '\x7F', '\n', '\r', '\0'};
            if (Chance(2))
                file += after[Pick(0, static_cast<int>(sizeof after) - 1)];
            break;
        }
        case 3: { // bytes that start no character
            static const char none[] = {'\x80', '\xA0', '\xFD', '\xFE', '\xFF'};
            file += none[Pick(0, static_cast<int>(sizeof none) - 1)];
            break;
        }
        case 4: // blanks
            file += Chance(2) ? ' ' : '\t';
            break;
        case 5: { // other control bytes, NUL among them
            const char control = Byte(0x00, 0x1F);
            file += control == '\x1A' || control == '\r' || control == '\n' ? '\x7F' : control;
            break;
        }
        default:
            file += Byte(0x21, 0x7E);
            break;
        }
    }

    std::mt19937 random_;
};

// A window whose dialogs choose queued files, and a folder for them. The working directory,
// which the dialogs move, is restored afterwards.
class NothingLostTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedDirectory_ = QDir::currentPath();
        std::random_device seed;
        work = fs::temp_directory_path() /
               ("korvena-nothing-lost-" + std::to_string(seed()) + std::to_string(seed()));
        fs::create_directories(work);
        form = std::make_unique<TForm1>();
        auto queued = std::make_unique<QueuedChooser>();
        chooser = queued.get();
        form->Chooser = std::move(queued);
    }

    void TearDown() override {
        form.reset();
        QDir::setCurrent(savedDirectory_);
        std::error_code ignored;
        fs::remove_all(work, ignored);
    }

    // Clicks the button with the file queued for its dialog; the error boxes it showed.
    std::vector<MessageBoxWatcher::Seen> Click(QToolButton *button, const fs::path &file) {
        chooser->files.push_back(Name(file));
        MessageBoxWatcher boxes;
        button->click();
        return boxes.seen;
    }

    fs::path work;
    std::unique_ptr<TForm1> form;
    QueuedChooser *chooser = nullptr;

private:
    QString savedDirectory_;
};

TEST_F(NothingLostTest, ModelOfTheRulesAgreesWithTheWorkedExamples) {
    const std::string line1023(1023, 'x');
    EXPECT_EQ(SavedAfterOpening(""), "");
    EXPECT_EQ(SavedAfterOpening("  a b \t\r\n\rc\r\r\nd"), "a b\r\nc\r\nd\r\n");
    EXPECT_EQ(SavedAfterOpening(std::string("a\0b\nc\x1A\nd", 8)), "a\r\nc\r\n");
    EXPECT_EQ(SavedAfterOpening(line1023 + "\n"), line1023 + "\r\n\r\n");
    EXPECT_EQ(SavedAfterOpening(std::string(2000, 'y')),
              std::string(1023, 'y') + "\r\n" + std::string(977, 'y') + "\r\n");
}

TEST_F(NothingLostTest, OpenAndSaveOfAThousandRandomFilesPutEveryByteWhereTheRulesSay) {
    RandomFiles files(20000206);
    const fs::path in = work / "in.pxg", out = work / "out.pxg";
    for (int i = 0; i < 1000; ++i) {
        const std::string file = files.Next();
        Write(in, file);
        ASSERT_TRUE(Click(form->SpeedButton1, in).empty()) << "file " << i;
        ASSERT_TRUE(Click(form->SpeedButton2, out).empty()) << "file " << i;
        const std::string saved = Read(out);
        const std::string expected = SavedAfterOpening(file);
        if (saved != expected) {
            const auto differ =
                std::mismatch(saved.begin(), saved.end(), expected.begin(), expected.end());
            const fs::path kept = fs::temp_directory_path() / "korvena-nothing-lost-failure.pxg";
            Write(kept, file);
            FAIL() << "file " << i << " (kept as " << kept << "): the saved bytes differ from "
                   << "byte " << differ.first - saved.begin() << " on; " << saved.size()
                   << " bytes saved, " << expected.size() << " expected";
        }
    }
}

// A real disk that fills up: a 64 KiB tmpfs, which needs the right to mount (root in CI).
// Saving writes the new file beside the old one before it replaces it, so the old file stays
// whole even where writing over it in place would have fitted.
TEST_F(NothingLostTest, SaveOntoAFullDiskKeepsTheOldFileAndSaysSo) {
    const fs::path disk = work / "disk";
    fs::create_directories(disk);
    if (mount("tmpfs", disk.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") != 0) {
        GTEST_SKIP() << "no tmpfs can be mounted here (" << std::strerror(errno)
                     << "); FileCommandsTest covers a full disk with a failing writer";
    }
    const auto unmount = qScopeGuard([&] {
        QDir::setCurrent(Name(work));
        umount2(disk.c_str(), MNT_DETACH);
    });

    std::string old;
    while (old.size() < 40000)
        old += "Line 10 20 30 40\r\n";
    Write(disk / "seal.pxg", old);
    ASSERT_EQ(Read(disk / "seal.pxg"), old);

    struct Case {
        const char *what;
        size_t bytes;
    } const cases[] = {
        {"more than the disk holds", 200000},
        {"fits in place of the old file, but not beside it", 40000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::string text;
        while (text.size() < c.bytes)
            text += "Rect 1 2 3 4\n";
        form->SetMemoText(QString::fromLatin1(text));
        const auto boxes = Click(form->SpeedButton2, disk / "seal.pxg");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("No space left on device")))
            << boxes[0].text.toStdString();
        EXPECT_TRUE(boxes[0].text.contains(Name(disk / "seal.pxg")));
        EXPECT_EQ(Read(disk / "seal.pxg"), old);
        EXPECT_EQ(std::distance(fs::directory_iterator(disk), fs::directory_iterator()), 1);
    }

    // Room again: the next Save goes through.
    form->SetMemoText(QStringLiteral("Size 10 10"));
    EXPECT_TRUE(Click(form->SpeedButton2, disk / "seal.pxg").empty());
    EXPECT_EQ(Read(disk / "seal.pxg"), "Size 10 10");
}

} // namespace
