#include "app/Mainform.h"

#include "app/Application.h"
#include "platform/qt/FontSubstitution.h"
#include "ui_Mainform.h"

#include <QEvent>
#include <QFileDialog>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QPixmap>

TForm1 *Form1 = nullptr;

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
    QFont font(SubstituteFaceName(QStringLiteral("ＭＳ Ｐゴシック")));
    font.setPixelSize(12);
    setFont(font);

    SpeedButton1->setIcon(NormalPicture(QStringLiteral(":/Open.xpm")));
    SpeedButton2->setIcon(NormalPicture(QStringLiteral(":/Save.xpm")));
    setWindowIcon(QIcon(QStringLiteral(":/Korvena.xpm")));

    // The preview area takes every change of the window's width; the editor keeps its own.
    Splitter1->setSizes({EditorWidth, width() - EditorWidth - Splitter1->handleWidth()});

    BindClick(SpeedButton1, &TForm1::SpeedButton1Click);
    BindClick(SpeedButton2, &TForm1::SpeedButton2Click);
    BindClick(SpeedButton6, &TForm1::SpeedButton6Click);
}

TForm1::~TForm1() = default;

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

void TForm1::SpeedButton1Click(QObject * /*Sender*/) {
    // Opening a script arrives with the file commands.
}

void TForm1::SpeedButton2Click(QObject * /*Sender*/) {
    // Saving a script arrives with the file commands.
}

void TForm1::SpeedButton6Click(QObject * /*Sender*/) {
    // Refreshing the preview arrives with the file commands.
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
