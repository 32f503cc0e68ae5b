// Open, Save and refresh display, run through their buttons with a chooser that answers the file
// dialogs. The QApplication is the one MainformTest.cpp sets up for the whole program.

#include "app/Application.h"
#include "app/FileChooser.h"
#include "app/ImageView.h"
#include "app/Mainform.h"
#include "korvena/draw/Image.h"
#include "korvena/draw/qt/PictureImage.h"
#include "korvena/platform/FileWriter.h"
#include "korvena/platform/TextModeReader.h"
#include "korvena/platform/qt/Codepage.h"
#include "korvena/platform/qt/Translations.h"
#include "tests/app/MessageBoxWatcher.h"

#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QTranslator>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace korvena;

using namespace std::string_literals;
namespace fs = std::filesystem;

namespace {

// Answers the file dialogs from a queue: a file name chooses it, nullopt cancels. Notes every run
// and the name the dialog proposed.
class ScriptedChooser : public FileChooser {
public:
    struct Run {
        QFileDialog *dialog;
        QString proposed;
    };

    bool Execute(QFileDialog &dialog) override {
        runs.push_back({&dialog, DialogFileName(dialog)});
        if (answers.empty()) {
            ADD_FAILURE() << "a dialog ran that nobody answers";
            return false;
        }
        const std::optional<QString> answer = answers.front();
        answers.pop_front();
        if (!answer)
            return false;
        SetDialogFileName(dialog, *answer);
        return true;
    }

    std::deque<std::optional<QString>> answers;
    std::vector<Run> runs;
};

QString Name(const fs::path &path) {
    return QString::fromStdString(path.string());
}

std::string Read(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void Write(const fs::path &path, const std::string &bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Every file and folder below a folder, with the bytes of each file.
std::vector<std::pair<std::string, std::string>> Contents(const fs::path &folder) {
    std::vector<std::pair<std::string, std::string>> contents;
    for (const auto &entry : fs::recursive_directory_iterator(folder)) {
        contents.emplace_back(fs::relative(entry.path(), folder).string(),
                              entry.is_regular_file() ? Read(entry.path()) : "<folder>");
    }
    std::sort(contents.begin(), contents.end());
    return contents;
}

fs::path NewFolder(const std::string &what) {
    std::random_device seed;
    const fs::path folder =
        fs::temp_directory_path() /
        ("korvena-" + what + "-" + std::to_string(seed()) + std::to_string(seed()));
    fs::create_directories(folder);
    return folder;
}

// A fresh window whose dialogs are answered by `chooser`, a folder `work` for the user's files,
// and a temporary folder of its own (TMPDIR) to see what the renders leave there. The working
// directory is restored afterwards, since the dialogs move it.
class FileCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedDirectory_ = QDir::currentPath();
        tmpdirWasSet_ = qEnvironmentVariableIsSet("TMPDIR");
        savedTmpdir_ = qgetenv("TMPDIR");
        qputenv("TMPDIR", QByteArray::fromStdString(tmp.string()));

        form = std::make_unique<TForm1>();
        auto scripted = std::make_unique<ScriptedChooser>();
        chooser = scripted.get();
        form->Chooser = std::move(scripted);
        form->show();
    }

    void TearDown() override {
        form.reset();
        QDir::setCurrent(savedDirectory_);
        if (tmpdirWasSet_)
            qputenv("TMPDIR", savedTmpdir_);
        else
            qunsetenv("TMPDIR");
        for (const fs::path &folder : {work, tmp}) {
            // Folders a test made read-only must be writable again to go.
            for (const auto &entry : fs::recursive_directory_iterator(folder)) {
                if (entry.is_directory())
                    chmod(entry.path().c_str(), 0755);
            }
            chmod(folder.c_str(), 0755);
            fs::remove_all(folder);
        }
    }

    // Clicks the button, answering a dialog with `answer` when one is queued; the error boxes
    // the command showed.
    std::vector<MessageBoxWatcher::Seen> Click(QToolButton *button) {
        MessageBoxWatcher boxes;
        button->click();
        EXPECT_TRUE(chooser->answers.empty()) << "a queued answer was not asked for";
        return boxes.seen;
    }
    std::vector<MessageBoxWatcher::Seen> Open(const std::optional<QString> &answer) {
        chooser->answers.push_back(answer);
        return Click(form->SpeedButton1);
    }
    std::vector<MessageBoxWatcher::Seen> Save(const std::optional<QString> &answer) {
        chooser->answers.push_back(answer);
        return Click(form->SpeedButton2);
    }
    std::vector<MessageBoxWatcher::Seen> Refresh() { return Click(form->SpeedButton6); }

    QList<ImageView *> Views() const { return form->ScrollBox->findChildren<ImageView *>(); }

    // The one preview image's widget; fails the test when there is not exactly one.
    ImageView *View() const {
        const auto views = Views();
        EXPECT_EQ(views.size(), 1u);
        if (views.size() != 1)
            return nullptr;
        EXPECT_EQ(PreviewImage, &views[0]->Image());
        return views[0];
    }

    const fs::path work = NewFolder("work");
    const fs::path tmp = NewFolder("tmp");
    std::unique_ptr<TForm1> form;
    ScriptedChooser *chooser = nullptr;

private:
    QString savedDirectory_;
    bool tmpdirWasSet_ = false;
    QByteArray savedTmpdir_;
};

TEST_F(FileCommandsTest, CancellingADialogChangesNothing) {
    Write(work / "seal.pxg", "Size 30 20\r\n");
    form->SetMemoText(QStringLiteral("Size 40 30\r\n"));
    ASSERT_TRUE(Refresh().empty());
    const QPointer<ImageView> view = View();
    ASSERT_FALSE(view.isNull());
    SetDialogFileName(*form->OpenDialog, Name(work / "a.pxg"));
    SetDialogFileName(*form->SaveDialog, Name(work / "b.pxg"));
    QDir::setCurrent(Name(tmp));
    const auto files = Contents(work);

    for (QToolButton *button : {form->SpeedButton1, form->SpeedButton2}) {
        SCOPED_TRACE(button->objectName().toStdString());
        chooser->answers.push_back(std::nullopt);
        EXPECT_TRUE(Click(button).empty());
        EXPECT_EQ(form->MemoBytes(), "Size 40 30\r\n");
        EXPECT_FALSE(view.isNull());
        EXPECT_EQ(View(), view.data());
        EXPECT_EQ(DialogFileName(*form->OpenDialog), Name(work / "a.pxg"));
        EXPECT_EQ(DialogFileName(*form->SaveDialog), Name(work / "b.pxg"));
        EXPECT_EQ(Contents(work), files);
        EXPECT_EQ(QDir::currentPath(), Name(tmp));
    }
    ASSERT_EQ(chooser->runs.size(), 2u);
    EXPECT_EQ(chooser->runs[0].dialog, form->OpenDialog);
    EXPECT_EQ(chooser->runs[1].dialog, form->SaveDialog);
}

TEST_F(FileCommandsTest, RefreshReplacesThePreviewImageWithANewOne) {
    EXPECT_EQ(PreviewImage, nullptr);
    EXPECT_TRUE(Views().empty());

    form->SetMemoText(QStringLiteral("Size 40 30\r\n"));
    ASSERT_TRUE(Refresh().empty());
    const QPointer<ImageView> first = View();
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first->geometry(), QRect(10, 10, 40, 30));
    EXPECT_EQ(first->parentWidget(), form->ScrollBox->widget());
    EXPECT_EQ(form->ScrollBox->widget()->size(), QSize(50, 40)); // what the scroll bars cover
    ASSERT_TRUE(PreviewImage->HasPicture());
    EXPECT_EQ(ImageOf(PreviewImage->Picture()).size(), QSize(40, 30));
    EXPECT_EQ(ImageOf(PreviewImage->Picture()).pixel(39, 29), qRgb(255, 255, 255));

    // An empty editor: the old picture goes, and the new image shows nothing at its first size.
    form->SetMemoText(QString());
    ASSERT_TRUE(Refresh().empty());
    EXPECT_TRUE(first.isNull());
    const QPointer<ImageView> second = View();
    ASSERT_FALSE(second.isNull());
    EXPECT_FALSE(PreviewImage->HasPicture());
    EXPECT_EQ(second->geometry(), QRect(10, 10, 105, 105));

    // Twice more: still exactly one image, the newest.
    ASSERT_TRUE(Refresh().empty());
    ASSERT_TRUE(Refresh().empty());
    EXPECT_TRUE(second.isNull());
    EXPECT_NE(View(), nullptr);
}

TEST_F(FileCommandsTest, PreviewShowsThePictureAndTheBackgroundWhereItDoesNotReach) {
    // The picture is made at the first size; the second makes the control larger than it.
    form->SetMemoText(QStringLiteral("Size 50 40\r\nSize 80 60\r\n"));
    ASSERT_TRUE(Refresh().empty());
    ImageView *view = View();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(ImageOf(PreviewImage->Picture()).size(), QSize(50, 40));
    EXPECT_EQ(view->size(), QSize(80, 60));

    WritableImageOf(PreviewImage->Picture()).setPixel(49, 39, qRgb(255, 0, 0));
    QWidget *area = form->ScrollBox->widget();
    const QImage shown = area->grab().toImage();
    const QRgb background = area->palette().color(QPalette::Window).rgb();
    ASSERT_NE(background, qRgb(255, 255, 255));
    EXPECT_EQ(shown.pixel(10, 10), qRgb(255, 255, 255)); // the picture's top-left
    EXPECT_EQ(shown.pixel(10 + 49, 10 + 39), qRgb(255, 0, 0));
    EXPECT_EQ(shown.pixel(10 + 50, 10 + 39), background); // right of the picture
    EXPECT_EQ(shown.pixel(10 + 49, 10 + 40), background); // below it
    EXPECT_EQ(shown.pixel(9, 9), background);             // the margin
}

struct OpenCase {
    const char *name;
    std::string file, editor;
};

const std::string Bytes1023(1023, 'x');

// Editor bytes: trimmed pieces, each ended by CR LF.
const OpenCase OpenCases[] = {
    {"indentation and trailing blanks go", "  Size 10 10  \r\n\tLINEWIDTH 3\t\n",
     "Size 10 10\r\nLINEWIDTH 3\r\n"},
    {"inner blanks stay", "Line  1 \t 2\n", "Line  1 \t 2\r\n"},
    {"blank lines stay as lines", "a\n\n \t \nb\n", "a\r\n\r\n\r\nb\r\n"},
    {"LF line ends", "a\nb\n", "a\r\nb\r\n"},
    {"CR LF line ends", "a\r\nb\r\n", "a\r\nb\r\n"},
    {"last line without a break", "a\nb", "a\r\nb\r\n"},
    {"a CR inside a line joins its sides", "Li\rne 1\r\n", "Line 1\r\n"},
    {"0x1A ends the text",
     "a\r\n\x1A"
     "b\r\n",
     "a\r\n"},
    {"NUL cuts its piece", "ab\0cd\nef\n"s, "ab\r\nef\r\n"},
    {"2000 bytes: two lines", std::string(2000, 'x') + "\n",
     std::string(1023, 'x') + "\r\n" + std::string(977, 'x') + "\r\n"},
    {"exactly 1023 bytes: an extra empty line", Bytes1023 + "\n", Bytes1023 + "\r\n\r\n"},
    {"empty file", "", ""},
    {"double-byte text", "Text 0 0 \x88\xF3\x8A\xD3\r\n", "Text 0 0 \x88\xF3\x8A\xD3\r\n"},
    // "印" cut between its bytes by the 1023-byte piece: both halves survive, each on its line.
    {"double-byte character cut", std::string(1022, 'a') + "\x88\xF3" + "b\n",
     std::string(1022, 'a') + "\x88\r\n\xF3" + "b\r\n"},
    // "ソ" (0x83 0x5C) cut: its second byte is a backslash on the next line.
    {"cut before a backslash byte", std::string(1022, 'a') + "\x83\x5C" + "\n",
     std::string(1022, 'a') + "\x83\r\n\x5C\r\n"},
};

// Open shows the file as the editor's lines, and Save writes exactly those bytes back.
TEST_F(FileCommandsTest, OpenLoadsTrimmedPiecesAndSaveWritesThemBack) {
    for (const auto &c : OpenCases) {
        SCOPED_TRACE(c.name);
        Write(work / "in.pxg", c.file);
        ASSERT_TRUE(Open(Name(work / "in.pxg")).empty());
        EXPECT_EQ(form->MemoBytes(), c.editor);

        ASSERT_TRUE(Save(Name(work / "out.pxg")).empty());
        EXPECT_EQ(Read(work / "out.pxg"), c.editor);
    }
    // Seen as characters, not bytes.
    Write(work / "in.pxg", "Text 0 0 \x88\xF3\x8A\xD3\r\n");
    ASSERT_TRUE(Open(Name(work / "in.pxg")).empty());
    EXPECT_EQ(form->Memo1->toPlainText(), QString::fromUtf8("Text 0 0 印鑑\n"));
}

// Every byte pair, valid CP932 or not, comes back unchanged from the editor.
TEST_F(FileCommandsTest, EveryByteSurvivesOpenAndSave) {
    std::string file;
    for (int lead = 0x80; lead <= 0xFF; ++lead) {
        file += 'L';
        for (int trail = 0x21; trail <= 0xFF; ++trail) {
            file += static_cast<char>(lead);
            file += static_cast<char>(trail);
        }
        file += "\r\n";
    }
    for (int byte = 0x21; byte <= 0xFF; ++byte)
        file += static_cast<char>(byte);
    file += "\r\n";
    file += "control bytes \x01\x07\x08\t\x0B\x0C\x1B\x1F\x7F inside\r\n";
    file += "a lone lead byte at the end \x81\r\n";

    Write(work / "in.pxg", file);
    ASSERT_TRUE(Open(Name(work / "in.pxg")).empty());
    ASSERT_TRUE(Refresh().empty());
    ASSERT_TRUE(Save(Name(work / "out.pxg")).empty());
    EXPECT_TRUE(Read(work / "out.pxg") == file) << "the saved bytes differ";
}

TEST_F(FileCommandsTest, OpenRendersTheEditorsText) {
    // Drawn from the trimmed lines, as the editor holds them.
    Write(work / "seal.pxg", "   Size 30 20   \n");
    ASSERT_TRUE(Open(Name(work / "seal.pxg")).empty());
    ImageView *view = View();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->geometry(), QRect(10, 10, 30, 20));
    EXPECT_TRUE(PreviewImage->HasPicture());

    // A file that can't be read: the editor stays empty, the preview is a new, empty image, and
    // nothing is said.
    const QPointer<ImageView> before = view;
    for (const fs::path &unreadable : {work / "missing.pxg", work}) {
        SCOPED_TRACE(unreadable.string());
        form->SetMemoText(QStringLiteral("Size 30 20"));
        ASSERT_TRUE(Open(Name(unreadable)).empty());
        EXPECT_EQ(form->MemoBytes(), "");
        EXPECT_TRUE(before.isNull());
        ASSERT_NE(View(), nullptr);
        EXPECT_FALSE(PreviewImage->HasPicture());
        EXPECT_EQ(DialogFileName(*form->SaveDialog), Name(unreadable));
    }
}

// A script named when the editor starts opens as if chosen in Open, also by a name relative to the
// working directory; one that can't be read is an error naming it, where Open says nothing.
TEST_F(FileCommandsTest, ScriptNamedAtStartOpensOrSaysWhyNot) {
    Write(work / "seals" / "seal.pxg", "  Size 30 20\r\nLine 0 0 5 5  \r\n");
    fs::create_directories(work / "folder");
    struct Case {
        const char *name;   // relative to work
        const char *editor; // what the editor holds
        int error;          // why it can't be read, or 0
    } const cases[] = {
        {"seals/seal.pxg", "Size 30 20\r\nLine 0 0 5 5\r\n", 0},
        {"seals/missing.pxg", "", ENOENT},
        {"folder", "", EISDIR},
        {"seals/seal.pxg/inside.pxg", "", ENOTDIR},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir::setCurrent(Name(work));
        form->SetMemoText(QStringLiteral("earlier text"));
        MessageBoxWatcher boxes;
        RunCommand(form.get(), [&] { form->OpenFromCommandLine(QString::fromUtf8(c.name)); });

        EXPECT_EQ(form->MemoBytes(), c.editor);
        ASSERT_NE(View(), nullptr);
        EXPECT_EQ(PreviewImage->HasPicture(), c.error == 0);
        EXPECT_EQ(DialogFileName(*form->SaveDialog), Name(work / c.name));
        if (c.error == 0) {
            EXPECT_TRUE(boxes.seen.empty());
            EXPECT_EQ(QDir::currentPath(), Name(work / "seals"));
            continue;
        }
        ASSERT_EQ(boxes.seen.size(), 1u);
        EXPECT_EQ(boxes.seen[0].icon, QMessageBox::Critical);
        EXPECT_EQ(boxes.seen[0].text, QStringLiteral("Can't open \"%1\": %2.")
                                          .arg(QString::fromUtf8(c.name),
                                               QString::fromLocal8Bit(std::strerror(c.error))));
    }
}

// A file far larger than any script is refused whole and said, by Open and from the command line.
TEST_F(FileCommandsTest, AFileTooLargeToBeAScriptIsRefusedAndSaid) {
    Write(work / "huge.pxg", std::string(TextModeReader::MaxScriptBytes + 1, 'A'));
    const QString name = Name(work / "huge.pxg");
    const QString expected = QStringLiteral("Can't open \"%1\": the file is larger than 4 MiB, the "
                                            "most a script may have.");
    form->SetMemoText(QStringLiteral("earlier text"));
    const auto boxes = Open(name);
    EXPECT_EQ(form->MemoBytes(), "");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, expected.arg(name));

    MessageBoxWatcher fromCommandLine;
    RunCommand(form.get(), [&] { form->OpenFromCommandLine(name); });
    ASSERT_EQ(fromCommandLine.seen.size(), 1u);
    EXPECT_EQ(fromCommandLine.seen[0].text, expected.arg(name));
}

// A file whose reading fails is refused whole and said: what was read of it is no script, and
// saving it would put the part in place of the whole.
TEST_F(FileCommandsTest, AFileThatFailsToReadIsRefusedAndSaid) {
    // Reading this process's memory from address 0 fails with EIO.
    const QString name = QStringLiteral("/proc/self/mem");
    form->SetMemoText(QStringLiteral("earlier text"));
    const auto boxes = Open(name);
    EXPECT_EQ(form->MemoBytes(), "");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Can't open \"%1\": %2.")
                                 .arg(name, QString::fromLocal8Bit(std::strerror(EIO))));
}

// Whatever the editor saves, the editor and the renderer open again: a text beyond a script's
// limit, CR LF line ends not counted, is not written, and its preview says why it is empty.
TEST_F(FileCommandsTest, WhatCanBeSavedCanBeOpened) {
    // Lines as long as a line may be, and one short one: 4100 x 1023 + 4 bytes.
    const std::string line = std::string(1022, 'A') + "\n";
    std::string atTheLimit;
    for (int i = 0; i < 4100; ++i)
        atTheLimit += line;
    atTheLimit += "AAA\n";
    ASSERT_EQ(atTheLimit.size(), TextModeReader::MaxScriptBytes);
    form->SetMemoText(QString::fromLatin1(atTheLimit));
    ASSERT_TRUE(Save(Name(work / "limit.pxg")).empty());
    // Saved with CR LF line ends: more bytes than the limit, and still a script.
    ASSERT_EQ(Read(work / "limit.pxg").size(), TextModeReader::MaxScriptBytes + 4101);
    ASSERT_TRUE(Open(Name(work / "limit.pxg")).empty());
    EXPECT_EQ(form->MemoBytes().size(), TextModeReader::MaxScriptBytes + 4101);

    form->SetMemoText(QString::fromLatin1(atTheLimit + "A"));
    const auto boxes = Save(Name(work / "over.pxg"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.startsWith(u"Can't save \"")) << boxes[0].text.toStdString();
    EXPECT_TRUE(boxes[0].text.contains(u"larger than 4 MiB")) << boxes[0].text.toStdString();
    EXPECT_FALSE(fs::exists(work / "over.pxg"));

    const auto preview = Refresh();
    ASSERT_EQ(preview.size(), 1u);
    EXPECT_EQ(preview[0].text, QStringLiteral("The preview can't be drawn: the text is larger "
                                              "than 4 MiB, the most a script may have."));
}

// The messages the editor adds follow the locale: Japanese under a Japanese one, English else.
TEST_F(FileCommandsTest, ErrorBoxesSpeakTheLocalesLanguage) {
    ASSERT_FALSE(InstallTranslations(*qApp, QLocale(QLocale::English, QLocale::UnitedStates)));
    ASSERT_FALSE(InstallTranslations(*qApp, QLocale::c()));
    Write(work / "huge.pxg", std::string(TextModeReader::MaxScriptBytes + 1, 'A'));
    const QString huge = Name(work / "huge.pxg"), missing = Name(work / "missing.pxg");
    auto shown = [&](const QString &name) {
        MessageBoxWatcher boxes;
        RunCommand(form.get(), [&] { form->OpenFromCommandLine(name); });
        return boxes.seen.size() == 1 ? boxes.seen[0].text
                                      : QStringLiteral("%1 boxes").arg(boxes.seen.size());
    };
    // The platform's exception for a picture too large to make reaches the same box.
    auto tooLarge = [&] {
        MessageBoxWatcher boxes;
        RunCommand(form.get(), [] {
            TImage image;
            image.SetWidth(100000);
            image.SetHeight(100000);
            image.Canvas();
        });
        return boxes.seen.size() == 1 ? boxes.seen[0].text : QString();
    };
    EXPECT_EQ(shown(missing),
              QStringLiteral("Can't open \"%1\": No such file or directory.").arg(missing));
    EXPECT_TRUE(shown(huge).startsWith(u"Can't open")) << shown(huge).toStdString();
    EXPECT_TRUE(tooLarge().startsWith(u"Can't make a picture of 100000 x 100000 pixels: it would "
                                      u"need 40000000000 bytes"))
        << tooLarge().toStdString();

    ASSERT_TRUE(InstallTranslations(*qApp, QLocale(QLocale::Japanese, QLocale::Japan)));
    EXPECT_EQ(
        shown(missing),
        QStringLiteral("「%1」を開けません: ファイルまたはフォルダがありません。").arg(missing));
    EXPECT_EQ(
        shown(huge),
        QStringLiteral("「%1」を開けません: ファイルがスクリプトの上限 4 MiB を超えています。")
            .arg(huge));
    EXPECT_TRUE(tooLarge().startsWith(u"100000 x 100000 ピクセルの画像を作成できません: "
                                      u"40000000000 バイトが必要で"))
        << tooLarge().toStdString();
    {
        // The window's own caption stays what it is in every language.
        MessageBoxWatcher boxes;
        RunCommand(form.get(), [&] { form->OpenFromCommandLine(missing); });
        ASSERT_EQ(boxes.seen.size(), 1u);
        EXPECT_EQ(boxes.seen[0].title, QString::fromUtf8(ApplicationTitle));
    }

    // Back to English for the other tests: only the translators of ours go.
    for (QTranslator *translator : qApp->findChildren<QTranslator *>()) {
        if (translator->filePath().contains(u"korvena_")) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
    const QString after = shown(missing);
    EXPECT_TRUE(after.startsWith(u"Can't open")) << after.toStdString();
}

TEST_F(FileCommandsTest, DialogsRememberTheirNamesAndMoveTheWorkingDirectory) {
    Write(work / "one" / "one.pxg", "Size 10 10\r\n");
    Write(work / "three" / "three.pxg", "Size 10 10\r\n");
    fs::create_directories(work / "two");

    ASSERT_TRUE(Open(Name(work / "one" / "one.pxg")).empty());
    EXPECT_EQ(QDir::currentPath(), Name(work / "one"));
    // Save proposes the file just opened.
    ASSERT_TRUE(Save(Name(work / "two" / "two.txt")).empty());
    EXPECT_EQ(QDir::currentPath(), Name(work / "two"));
    EXPECT_TRUE(fs::exists(work / "two" / "two.pxg"));

    ASSERT_TRUE(Open(Name(work / "three" / "three.pxg")).empty());
    ASSERT_TRUE(Save(std::nullopt).empty());

    struct Expected {
        QFileDialog *dialog;
        QString proposed;
    } const expected[] = {
        {form->OpenDialog, QString()},
        {form->SaveDialog, Name(work / "one" / "one.pxg")},
        {form->OpenDialog, Name(work / "one" / "one.pxg")},
        // Opening a file makes Save propose it, in place of the name last chosen there.
        {form->SaveDialog, Name(work / "three" / "three.pxg")},
    };
    ASSERT_EQ(chooser->runs.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(chooser->runs[i].dialog, expected[i].dialog);
        EXPECT_EQ(chooser->runs[i].proposed, expected[i].proposed);
    }
    EXPECT_EQ(QDir::currentPath(), Name(work / "three"));

    // A name chosen in Save is remembered as chosen, before ".pxg" is forced on it.
    ASSERT_TRUE(Save(Name(work / "two" / "seal.txt")).empty());
    EXPECT_EQ(DialogFileName(*form->SaveDialog), Name(work / "two" / "seal.txt"));
    EXPECT_EQ(DialogFileName(*form->OpenDialog), Name(work / "three" / "three.pxg"));
}

TEST_F(FileCommandsTest, SaveForcesThePxgExtension) {
    struct Case {
        const char *chosen, *written;
    } const cases[] = {
        {"seal.txt", "seal.pxg"},
        {"seal", "seal.pxg"},
        {"seal.", "seal.pxg"},
        {"seal.pxg", "seal.pxg"},
        {"seal.tar.gz", "seal.tar.pxg"},
        {"v1.2/seal", "v1.2/seal.pxg"}, // a dot in a folder's name never counts
        {"印鑑/見本.txt", "印鑑/見本.pxg"},
        {"表.txt", "表.pxg"},
        {"ぁ.txt", "ぁ.pxg"}, // its UTF-8 bytes end in 0x81, a CP932 lead byte
    };
    form->SetMemoText(QStringLiteral("Size 10 10"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.chosen);
        const fs::path chosen = work / fs::u8path(c.chosen);
        const fs::path written = work / fs::u8path(c.written);
        fs::create_directories(chosen.parent_path());
        ASSERT_TRUE(Save(QString::fromUtf8(chosen.u8string().c_str())).empty());
        EXPECT_EQ(Read(written), "Size 10 10");
        std::vector<std::string> files;
        for (const auto &entry : fs::directory_iterator(written.parent_path())) {
            if (entry.is_regular_file())
                files.push_back(entry.path().filename().string());
        }
        EXPECT_EQ(files, std::vector<std::string>{written.filename().string()});
        fs::remove(written);
    }
}

TEST_F(FileCommandsTest, SaveWritesTheEditorsBytesAndNothingElse) {
    Write(work / "seal.pxg", "old text, longer than the new\r\n");
    struct Case {
        const char *what;
        std::optional<QString> text; // nullopt: the editor as the window starts
        std::string written;
    } const cases[] = {
        {"fresh editor: its one empty line", std::nullopt, "\r\n"},
        {"typed text, no break added", QStringLiteral("Size 10 10"), "Size 10 10"},
        {"lines end with CR LF", QStringLiteral("a\nb\n"), "a\r\nb\r\n"},
        {"CP932", QString::fromUtf8("Text 0 0 印鑑\r\n"), "Text 0 0 \x88\xF3\x8A\xD3\r\n"},
        {"empty editor: an empty file", QString(), ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.text)
            form->SetMemoText(*c.text);
        // Replaced without a question.
        ASSERT_TRUE(Save(Name(work / "seal.pxg")).empty());
        EXPECT_EQ(Read(work / "seal.pxg"), c.written);
    }
    // Save renders nothing and writes nothing else, not even a temporary file.
    EXPECT_EQ(PreviewImage, nullptr);
    EXPECT_TRUE(Views().empty());
    EXPECT_EQ(DialogFileName(*form->OpenDialog), QString());
    EXPECT_EQ(Contents(work), (std::vector<std::pair<std::string, std::string>>{{"seal.pxg", ""}}));
    EXPECT_TRUE(fs::is_empty(tmp));
}

TEST_F(FileCommandsTest, FailedSaveSaysWhyAndKeepsTheOldFile) {
    Write(work / "seal.pxg", "old\r\n");
    fs::create_directories(work / "folder.pxg");
    form->SetMemoText(QStringLiteral("Size 10 10"));

    // A disk that is full, as a writer put in for the test reports it.
    std::vector<std::string> tried;
    const FileWriter full = [&tried](const std::string &fileName, std::string_view,
                                     std::string &reason) {
        tried.push_back(fileName);
        reason = "No space left on device";
        return false;
    };
    struct Case {
        const char *what;
        FileWriter writer;
        fs::path chosen, shown;
        const char *reason;
    } const cases[] = {
        {"disk full", full, work / "seal.txt", work / "seal.pxg", "No space left on device"},
        {"no such folder", WriteFileAtomically, work / "none" / "seal", work / "none" / "seal.pxg",
         "No such file or directory"},
        {"a folder of that name", WriteFileAtomically, work / "folder", work / "folder.pxg",
         "Is a directory"},
    };
    const auto files = Contents(work);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        form->Writer = c.writer;
        const auto boxes = Save(Name(c.chosen));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, QString::fromUtf8(ApplicationTitle));
        EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
        EXPECT_TRUE(boxes[0].text.contains(Name(c.shown))) << boxes[0].text.toStdString();
        EXPECT_TRUE(boxes[0].text.contains(QString::fromUtf8(c.reason)))
            << boxes[0].text.toStdString();
        EXPECT_EQ(Contents(work), files);
        EXPECT_EQ(form->MemoBytes(), "Size 10 10");
    }
    EXPECT_EQ(tried, std::vector<std::string>{(work / "seal.pxg").string()});
}

TEST_F(FileCommandsTest, RenderLeavesNoFileBehindAndNeverTouchesTheUsersTempPxg) {
    // A script of the user's named like the old fixed temporary file, beside the one opened.
    Write(work / "temp.pxg", "Size 7 7\r\n");
    Write(work / "seal.pxg", "Size 30 20\r\n");
    const auto files = Contents(work);

    ASSERT_TRUE(Open(Name(work / "seal.pxg")).empty());
    ASSERT_EQ(QDir::currentPath(), Name(work));
    ASSERT_NE(View(), nullptr);
    EXPECT_EQ(View()->size(), QSize(30, 20));
    ASSERT_TRUE(Refresh().empty());
    EXPECT_EQ(View()->size(), QSize(30, 20));
    // Also when the render ends with an error.
    form->SetMemoText(QStringLiteral("Size 100000 100000\r\n"));
    EXPECT_EQ(Refresh().size(), 1u);

    EXPECT_EQ(Contents(work), files);
    EXPECT_TRUE(fs::is_empty(tmp)) << Contents(tmp).front().first;

    // The temporary file is where TMPDIR says: when none can be made there (no such folder, or a
    // file in its place), nothing is drawn.
    for (const fs::path &folder : {work / "none", work / "seal.pxg"}) {
        SCOPED_TRACE(folder.string());
        qputenv("TMPDIR", QByteArray::fromStdString(folder.string()));
        form->SetMemoText(QStringLiteral("Size 30 20\r\n"));
        EXPECT_TRUE(Refresh().empty());
        ASSERT_NE(View(), nullptr);
        EXPECT_FALSE(PreviewImage->HasPicture());
        EXPECT_EQ(Contents(work), files);
    }
}

TEST_F(FileCommandsTest, ScriptInAFolderThatTakesNoNewFileStillRenders) {
    const fs::path folder = work / fs::u8path("読取専用");
    Write(folder / "seal.pxg", "Size 30 20\r\n");
    // A folder named temp.pxg stops even root from making a file of that name; for anyone else
    // the folder is read-only as well.
    fs::create_directories(folder / "temp.pxg");
    chmod(folder.c_str(), 0555);

    ASSERT_TRUE(Open(QString::fromUtf8((folder / "seal.pxg").u8string().c_str())).empty());
    EXPECT_EQ(form->MemoBytes(), "Size 30 20\r\n");
    ASSERT_NE(View(), nullptr);
    EXPECT_EQ(View()->size(), QSize(30, 20));
    EXPECT_TRUE(PreviewImage->HasPicture());
}

TEST_F(FileCommandsTest, PictureTooLargeIsShownAsAnErrorAndTheEditorGoesOn) {
    struct Case {
        const char *script, *message;
        QSize control;
    } const cases[] = {
        {"Size 100000 100000", "100000 x 100000", {100000, 100000}},
        // Beyond any widget: the preview's size stops at the largest a widget may have.
        {"Size 2147483647 2147483647",
         "2147483647 x 2147483647",
         {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.script);
        form->SetMemoText(QString::fromUtf8(c.script));
        const auto boxes = Refresh();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, QString::fromUtf8(ApplicationTitle));
        EXPECT_TRUE(boxes[0].text.contains(QString::fromUtf8(c.message)))
            << boxes[0].text.toStdString();
        ImageView *view = View();
        ASSERT_NE(view, nullptr);
        EXPECT_FALSE(PreviewImage->HasPicture());
        EXPECT_EQ(view->size(), c.control);
        QCoreApplication::processEvents(); // paints the huge, empty preview
    }
    form->SetMemoText(QStringLiteral("Size 20 10"));
    EXPECT_TRUE(Refresh().empty());
    ASSERT_NE(View(), nullptr);
    EXPECT_EQ(View()->size(), QSize(20, 10));
    EXPECT_TRUE(PreviewImage->HasPicture());
    EXPECT_TRUE(fs::is_empty(tmp));
}

} // namespace
