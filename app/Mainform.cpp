#include "app/Mainform.h"
#include "korvena/platform/qt/Translations.h"

#include "app/Application.h"
#include "app/FileChooser.h"
#include "app/ImageView.h"
#include "korvena/platform/FileNames.h"
#include "korvena/platform/FileWriter.h"
#include "korvena/platform/FontSubstitution.h"
#include "korvena/platform/SystemReason.h"
#include "korvena/platform/TextModeReader.h"
#include "korvena/platform/qt/Codepage.h"
#include "korvena/render/Graphicscript.h"
#include "ui_Mainform.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace korvena {

TForm1 *Form1 = nullptr;
TImage *PreviewImage = nullptr;

namespace {

// The one entry of both file dialogs' filter. Qt shows it as it stands and takes the pattern from
// the parentheses at its end.
const char ScriptFilter[] = "Korvena印鑑ｸﾞﾗﾌｨｯｸｽｸﾘﾌﾟﾄ(*.pxg)";

// Width of the editor pane until the splitter is moved.
constexpr int EditorWidth = 289;

// A glyph bitmap holds the normal picture and the disabled one side by side, each as wide as the
// bitmap is high; the colour of its bottom-left pixel is transparent. The buttons are never
// disabled, so only the normal picture is used.
QIcon NormalPicture(const QString &resource) {
    const QImage glyph(resource);
    const QRgb transparent = glyph.pixel(0, glyph.height() - 1);
    QImage picture =
        glyph.copy(0, 0, glyph.height(), glyph.height()).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.pixel(x, y) == transparent)
                picture.setPixel(x, y, qRgba(0, 0, 0, 0));
        }
    }
    return QIcon(QPixmap::fromImage(picture));
}

QFileDialog *MakeScriptDialog(QWidget *owner, const char *name, QFileDialog::AcceptMode mode) {
    auto *dialog = new QFileDialog(owner);
    dialog->setObjectName(QString::fromLatin1(name));
    dialog->setAcceptMode(mode);
    // Any name may be chosen, existing or not, and an existing file is replaced without asking.
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    dialog->setNameFilter(QString::fromUtf8(ScriptFilter));
    return dialog;
}

// Where the preview image stands in the scroll box's area.
constexpr int PreviewLeft = 10;
constexpr int PreviewTop = 10;

// The file dialogs don't keep the working directory: it becomes the chosen file's folder.
void EnterFolderOf(const QString &fileName) {
    QDir::setCurrent(QFileInfo(fileName).absolutePath());
}

std::string FileSystemName(const QString &fileName) {
    return QFile::encodeName(fileName).toStdString();
}

QString ShownName(const std::string &fileName) {
    return QFile::decodeName(QByteArray::fromStdString(fileName));
}

} // namespace

TForm1::TForm1(QWidget *Owner) : QMainWindow(Owner) {
    Ui::TForm1 form;
    form.setupUi(this);
    Memo1 = form.Memo1;
    Splitter1 = form.Splitter1;
    Panel1 = form.Panel1;
    SpeedButton1 = form.SpeedButton1;
    SpeedButton2 = form.SpeedButton2;
    StatusBar1 = form.StatusBar1;
    SpeedButton6 = form.SpeedButton6;
    ScrollBox = form.ScrollBox;
    OpenDialog = MakeScriptDialog(this, "OpenDialog", QFileDialog::AcceptOpen);
    SaveDialog = MakeScriptDialog(this, "SaveDialog", QFileDialog::AcceptSave);

    // The window's font, inherited by every part of it; the layout is measured in its pixels.
    QFont font(QString::fromStdString(SubstituteFaceName(u"ＭＳ Ｐゴシック")));
    font.setPixelSize(12);
    setFont(font);

    SpeedButton1->setIcon(NormalPicture(QStringLiteral(":/Open.xpm")));
    SpeedButton2->setIcon(NormalPicture(QStringLiteral(":/Save.xpm")));
    setWindowIcon(QIcon(QStringLiteral(":/Korvena.xpm")));
    // The taskbar names the window by the application's title, as its icon text.
    setWindowIconText(QString::fromUtf8(ApplicationTitle));

    // The preview area takes every change of the window's width; the editor keeps its own.
    Splitter1->setSizes({EditorWidth, width() - EditorWidth - Splitter1->handleWidth()});

    BindClick(SpeedButton1, &TForm1::SpeedButton1Click);
    BindClick(SpeedButton2, &TForm1::SpeedButton2Click);
    BindClick(SpeedButton6, &TForm1::SpeedButton6Click);

    Chooser = std::make_unique<DialogFileChooser>();
    Writer = WriteFileAtomically;
    PreviewImage = nullptr;
}

TForm1::~TForm1() {
    // The preview image goes with the window; no reference to it may outlive it.
    const auto *view = ScrollBox->findChild<ImageView *>();
    if (view != nullptr && &view->Image() == PreviewImage)
        PreviewImage = nullptr;
}

QString TForm1::MemoText() const {
    QString text = Memo1->toPlainText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

void TForm1::SetMemoText(const QString &text) {
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    plain.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    Memo1->setPlainText(plain);
}

AnsiString TForm1::MemoBytes() const {
    return EncodeCp932(MemoText());
}

void TForm1::SpeedButton1Click(QObject * /*Sender*/) {
    if (!Chooser->Execute(*OpenDialog))
        return;
    std::string reason;
    OpenScript(DialogFileName(*OpenDialog), reason); // a file that can't be read goes unsaid
}

bool TForm1::OpenScript(const QString &fileName, std::string &reason) {
    SetDialogFileName(*SaveDialog, fileName);
    EnterFolderOf(fileName);

    // Cleared before the file is tried: a file that can't be read leaves an empty editor.
    Memo1->clear();
    auto reader = std::make_unique<TextModeReader>();
    const bool opened = reader->Open(FileSystemName(fileName).c_str());
    if (opened) {
        // Each piece is a line of its own, trimmed; every line ends with a line break. Pieces are
        // decoded one by one, so a character cut between two pieces comes back as its two bytes.
        QString text;
        std::string piece;
        while (reader->ReadPiece(piece)) {
            text += DecodeCp932(TrimView(piece));
            text += QLatin1Char('\n');
        }
        const bool tooLarge = reader->TooLarge();
        const int readError = reader->ReadError();
        reader->Close();
        if (tooLarge) {
            // Not a script: refused whole, and said, rather than half loaded.
            text.clear();
            ShowError(this, QCoreApplication::translate(
                                "Editor", "Can't open \"%1\": the file is larger than %2, the "
                                          "most a script may have.")
                                .arg(fileName, QLatin1String(TextModeReader::MaxScriptText)));
        } else if (readError != 0) {
            // Part of a file is no script: saving it would put the part in place of the whole.
            text.clear();
            ShowError(this, QCoreApplication::translate("Editor", "Can't open \"%1\": %2.")
                                .arg(fileName, SystemReasonText(SystemReason(readError).c_str())));
        }
        Memo1->setPlainText(text);
    } else {
        reason = SystemReason(errno);
    }
    RenderPreview();
    return opened;
}

void TForm1::OpenFromCommandLine(const QString &fileName) {
    std::string reason;
    // Made whole first: opening moves the working directory to the script's folder.
    if (!OpenScript(QFileInfo(fileName).absoluteFilePath(), reason)) {
        ShowError(this, QCoreApplication::translate("Editor", "Can't open \"%1\": %2.")
                            .arg(fileName, SystemReasonText(reason.c_str())));
    }
}

void TForm1::SpeedButton2Click(QObject * /*Sender*/) {
    if (!Chooser->Execute(*SaveDialog))
        return;
    const QString chosen = DialogFileName(*SaveDialog);
    EnterFolderOf(chosen);

    const std::string fileName = ChangePathExt(FileSystemName(chosen), ".pxg");
    const AnsiString bytes = MemoBytes();
    // Written with CR LF, the text must still be a script the editor and the renderer open.
    if (!TextModeReader::Fits(bytes)) {
        ShowError(this,
                  QCoreApplication::translate(
                      "Editor", "Can't save \"%1\": the text is larger than %2, the most a "
                                "script may have.\nNothing was written; the text is still "
                                "in the editor.")
                      .arg(ShownName(fileName), QLatin1String(TextModeReader::MaxScriptText)));
        return;
    }
    std::string reason;
    if (!Writer(fileName, bytes, reason)) {
        // The window closes without asking, so a save that failed unseen would lose the text.
        ShowError(this, QCoreApplication::translate(
                            "Editor", "Can't save \"%1\": %2.\nNothing was written; the text is "
                                      "still in the editor.")
                            .arg(ShownName(fileName), SystemReasonText(reason.c_str())));
    }
}

void TForm1::SpeedButton6Click(QObject * /*Sender*/) {
    RenderPreview();
}

void TForm1::RenderPreview() {
    // The renderer reads a file: the editor's text goes to one of its own in the temporary
    // folder, never beside the user's files, and is removed when the render ends, however it ends.
    // Qt gives no temporary folder when TMPDIR names none that exists: then no file is made.
    const QString folder = QDir::tempPath();
    QTemporaryFile script(folder + QStringLiteral("/korvena-XXXXXX.pxg"));
    bool written = false;
    const AnsiString bytes = MemoBytes();
    // A text no script can hold draws nothing: said, rather than an empty preview unexplained.
    if (!TextModeReader::Fits(bytes)) {
        ShowError(this, QCoreApplication::translate(
                            "Editor", "The preview can't be drawn: the text is larger than %1, "
                                      "the most a script may have.")
                            .arg(QLatin1String(TextModeReader::MaxScriptText)));
    } else if (!folder.isEmpty() && script.open()) {
        written = script.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
                      static_cast<qint64>(bytes.size()) &&
                  script.flush();
        script.close();
    }

    if (PreviewImage != nullptr) {
        delete ScrollBox->takeWidget();
        PreviewImage = nullptr;
    }

    auto *area = new QWidget;
    area->setObjectName(QStringLiteral("PreviewArea"));
    auto *view = new ImageView(area);
    view->setObjectName(QStringLiteral("PreviewImage"));
    view->move(PreviewLeft, PreviewTop);
    PreviewImage = &view->Image();
    ScrollBox->setWidget(area);

    // The script sizes the image; the view and the scrolled area follow, also when it throws.
    const auto follow = qScopeGuard([area, view] {
        view->FollowImage();
        area->resize(std::min(PreviewLeft + view->width(), QWIDGETSIZE_MAX),
                     std::min(PreviewTop + view->height(), QWIDGETSIZE_MAX));
    });
    // A script that could not be written whole is not drawn at all: the preview stays empty.
    if (written)
        DrawGraphicScript(PreviewImage, FileSystemName(script.fileName()));
}

bool TForm1::event(QEvent *event) {
    // QMainWindow would show hover tips in the status bar, which shows nothing, ever.
    if (event->type() == QEvent::StatusTip)
        return true;
    return QMainWindow::event(event);
}

void TForm1::BindClick(QToolButton *button, void (TForm1::*handler)(QObject *)) {
    connect(button, &QToolButton::clicked, this, [this, button, handler] {
        RunCommand(this, [this, button, handler] { (this->*handler)(button); });
    });
}

} // namespace korvena
