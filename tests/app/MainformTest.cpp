/*
 * Checks the main editor window built by TForm1 against fixed expectations: object names, classes
 * and parents, pixel geometry at 775x513, splitter limits, a silent status bar, memo line endings
 * and keys, fonts, file dialog filters, icons, and how RunCommand reports errors. A gtest global
 * environment creates one QApplication, configured by SetUpApplication, before any test and
 * destroys it after all of them. Each MainWindowTest builds a fresh TForm1, shows it and resizes
 * it, pumping events so layouts settle before any assertion. Mouse drags are simulated by sending
 * QMouseEvent press, move and release directly to the splitter handle. Message boxes are observed
 * through a MessageBoxWatcher whose seen list is read after the command runs.
 */
#include "app/Mainform.h"
#include "app/Application.h"
#include "korvena/platform/Exceptions.h"
#include "tests/app/MessageBoxWatcher.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontInfo>
#include <QFrame>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRubberBand>
#include <QScrollArea>
#include <QScrollBar>
#include <QSizeGrip>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

using namespace korvena;

namespace {

// One QApplication, set up as the program sets it up, for the whole run.
class ApplicationEnvironment : public ::testing::Environment {
public:
    // QApplication keeps using argc and argv after construction, so they are static members that
    // outlive application_ rather than locals of SetUp.
    void SetUp() override {
        application_ = std::make_unique<QApplication>(argc_, argv_);
        SetUpApplication(*application_);
    }
    // Runs once after every test, when each fixture's TForm1 has already been destroyed.
    void TearDown() override { application_.reset(); }

private:
    // Kept as writable char arrays because argv_ must hold non-const char pointers.
    inline static char name_[] = "korvena-app-test";
    inline static char *argv_[] = {name_, nullptr};
    inline static int argc_ = 1;
    std::unique_ptr<QApplication> application_;
};

// Registering at namespace scope adds the environment before the tests start; gtest owns the
// pointer, and the variable exists only to make the call run.
[[maybe_unused]] const auto *const environment =
    ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

// The source literals are UTF-8, so decoding them this way lets the Japanese expectations compare
// equal to what the widgets hold.
QString Utf8(const char *text) {
    return QString::fromUtf8(text);
}

// A fresh main window at the design size, shown and laid out.
class MainWindowTest : public ::testing::Test {
protected:
    // 775x513 is the size that every pixel expectation in PixelGeometryAtTheDesignSize assumes.
    void SetUp() override {
        form = std::make_unique<TForm1>();
        form->show();
        Resize(775, 513);
    }

    // processEvents lets the pending resize and layout events run; without it, geometries can
    // still hold the values from before the resize.
    void Resize(int width, int height) {
        form->resize(width, height);
        QCoreApplication::processEvents();
    }

    // The editor pane is looked up by object name rather than through a field, and the result is
    // nullptr if no child has that name.
    QWidget *EditorPanel() const {
        return form->findChild<QWidget *>(QStringLiteral("EditorPanel"));
    }

    // Drags the splitter's handle by dx with the left button: press, move, then release when
    // release is true.
    void DragSplitter(int dx, bool release = true) {
        // Handle 1 sits between splitter widget 0 and widget 1; coordinates are local to the
        // handle, from its centre to dx pixels sideways.
        QWidget *handle = form->Splitter1->handle(1);
        const QPoint from = handle->rect().center();
        const QPoint to = from + QPoint(dx, 0);
        Send(handle, QEvent::MouseButtonPress, from, Qt::LeftButton);
        Send(handle, QEvent::MouseMove, to, Qt::NoButton);
        if (release)
            Send(handle, QEvent::MouseButtonRelease, to, Qt::LeftButton);
    }

    // The held-buttons mask is LeftButton for press and move and empty for release, matching the
    // state of a real mouse at each step.
    static void Send(QWidget *widget, QEvent::Type type, QPoint local, Qt::MouseButton button) {
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(local), QPointF(widget->mapToGlobal(local)), button, held,
                          Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }

    std::unique_ptr<TForm1> form;
};

TEST_F(MainWindowTest, ComponentTreeNamesAndTexts) {
    EXPECT_EQ(form->windowTitle(), Utf8("Korvena印鑑グラフィックスクリプトエディタ V1.00"));

    // Each entry gives the fixture pointer, the name findChild must resolve to, the exact class (a
    // subclass fails the string comparison) and the parent's object name, so "TForm1" requires the
    // form itself to carry that object name.
    struct Part {
        QObject *field;
        const char *name, *className, *parent;
    } const parts[] = {
        {form->Memo1, "Memo1", "QPlainTextEdit", "EditorPanel"},
        {form->Splitter1, "Splitter1", "QSplitter", "ClientArea"},
        {form->Panel1, "Panel1", "QFrame", "EditorPanel"},
        {form->SpeedButton1, "SpeedButton1", "QToolButton", "Panel1"},
        {form->SpeedButton2, "SpeedButton2", "QToolButton", "Panel1"},
        {form->StatusBar1, "StatusBar1", "QStatusBar", "TForm1"},
        {form->SpeedButton6, "SpeedButton6", "QToolButton", "Panel1"},
        {form->ScrollBox, "ScrollBox", "QScrollArea", "Splitter1"},
        {form->OpenDialog, "OpenDialog", "QFileDialog", "TForm1"},
        {form->SaveDialog, "SaveDialog", "QFileDialog", "TForm1"},
        {EditorPanel(), "EditorPanel", "QFrame", "Splitter1"},
    };
    for (const auto &part : parts) {
        SCOPED_TRACE(part.name);
        // ASSERT ends the whole test at a null entry, because the lines that follow dereference
        // it.
        ASSERT_NE(part.field, nullptr);
        EXPECT_EQ(part.field, form->findChild<QObject *>(Utf8(part.name)));
        EXPECT_STREQ(part.field->metaObject()->className(), part.className);
        EXPECT_EQ(part.field->parent()->objectName(), Utf8(part.parent));
    }

    // Stored order: the editor pane left of the splitter, the preview right of it; the button
    // bar above the memo.
    EXPECT_EQ(form->Splitter1->count(), 2);
    EXPECT_EQ(form->Splitter1->widget(0), EditorPanel());
    EXPECT_EQ(form->Splitter1->widget(1), form->ScrollBox);
    // Both widgets share EditorPanel as parent, so comparing y places the button bar above the
    // memo.
    EXPECT_LT(form->Panel1->y(), form->Memo1->y());

    EXPECT_EQ(form->SpeedButton6->text(), Utf8("表示更新"));
    for (QToolButton *button : {form->SpeedButton1, form->SpeedButton2})
        EXPECT_TRUE(button->text().isEmpty()) << button->objectName().toStdString();
    // Buttons keep their raised look, not the flat one that shows a frame only under the mouse;
    // the taskbar shows the application's title.
    for (QToolButton *button : {form->SpeedButton1, form->SpeedButton2, form->SpeedButton6})
        EXPECT_FALSE(button->autoRaise()) << button->objectName().toStdString();
    EXPECT_EQ(form->windowIconText(), Utf8("Korvenaスクリプトエディタ"));
    // No tooltips and no status tips anywhere in the window (the file dialogs are Qt's own).
    for (QWidget *widget : form->findChildren<QWidget *>()) {
        // Skips widgets that belong to other top-level windows, such as the file dialogs.
        if (widget->window() != form.get())
            continue;
        EXPECT_TRUE(widget->toolTip().isEmpty()) << widget->objectName().toStdString();
        EXPECT_TRUE(widget->statusTip().isEmpty()) << widget->objectName().toStdString();
    }
}

TEST_F(MainWindowTest, StartsWithOneEmptyLineAndNothingToPreview) {
    // An empty editor reads back as one line break in CRLF form, not as an empty string.
    EXPECT_EQ(form->MemoText(), QStringLiteral("\r\n"));
    EXPECT_EQ(form->ScrollBox->widget(), nullptr);
    EXPECT_TRUE(form->StatusBar1->currentMessage().isEmpty());
    EXPECT_TRUE(form->OpenDialog->isHidden());
    EXPECT_TRUE(form->SaveDialog->isHidden());
}

// Numbers add up as follows: width 775 = 289 editor + 8 handle + 478 preview; height 513 = 488
// client + 25 status bar. Panel1 and the memo sit 1 pixel inside a frame, so their width is 289 -
// 2 = 287; the memo starts at y 27 = 1 + 26 and is 488 - 27 - 1 = 460 high. SpeedButton2 at x 24
// overlaps SpeedButton1 (x 0 to 24) by one pixel.
TEST_F(MainWindowTest, PixelGeometryAtTheDesignSize) {
    struct Place {
        QWidget *widget;
        QRect geometry; // relative to the parent
    } const places[] = {
        {EditorPanel(), {0, 0, 289, 488}},     {form->Splitter1->handle(1), {289, 0, 8, 488}},
        {form->ScrollBox, {297, 0, 478, 488}}, {form->Panel1, {1, 1, 287, 26}},
        {form->Memo1, {1, 27, 287, 460}},      {form->SpeedButton1, {0, 0, 25, 25}},
        {form->SpeedButton2, {24, 0, 25, 25}}, {form->SpeedButton6, {52, 0, 60, 25}},
        {form->StatusBar1, {0, 488, 775, 25}},
    };
    for (const auto &place : places) {
        SCOPED_TRACE(place.widget->objectName().toStdString());
        EXPECT_EQ(place.widget->geometry(), place.geometry);
    }
}

// Worked example for 1200x700: the editor stays 289, the preview gets 1200 - 297 = 903, and the
// memo gets 700 - 25 status - 2 frame - 26 button bar = 647.
TEST_F(MainWindowTest, ResizingGivesEveryChangeOfWidthToThePreview) {
    struct Size {
        int width, height;
    } const sizes[] = {{1200, 700}, {500, 400}, {2000, 1200}, {775, 513}};
    for (const auto size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        Resize(size.width, size.height);
        EXPECT_EQ(EditorPanel()->width(), 289);
        EXPECT_EQ(form->ScrollBox->x(), 297);
        EXPECT_EQ(form->ScrollBox->width(), size.width - 297);
        EXPECT_EQ(form->ScrollBox->height(), size.height - 25);
        EXPECT_EQ(form->Panel1->height(), 26);
        EXPECT_EQ(form->Memo1->height(), size.height - 25 - 2 - 26);
        EXPECT_EQ(form->StatusBar1->geometry(), QRect(0, size.height - 25, size.width, 25));
    }

    // A moved splitter stays where it was put.
    DragSplitter(-100);
    // Dragging by -100 moves the handle from 289 to 189; after the resize to 1000 the preview
    // takes 1000 - 189 - 8 = 803.
    ASSERT_EQ(EditorPanel()->width(), 189);
    Resize(1000, 600);
    EXPECT_EQ(EditorPanel()->width(), 189);
    EXPECT_EQ(form->ScrollBox->width(), 1000 - 189 - 8);
}

TEST_F(MainWindowTest, SplitterShowsALineWhileDraggedAndResizesOnRelease) {
    // With release false the button stays held, so the splitter is mid-drag: it must show a rubber
    // band line and keep the editor at 289 until the release.
    DragSplitter(-100, false);
    const QPointer<QRubberBand> band = form->Splitter1->findChild<QRubberBand *>();
    ASSERT_FALSE(band.isNull());
    EXPECT_TRUE(band->isVisible());
    EXPECT_EQ(EditorPanel()->width(), 289);

    QWidget *handle = form->Splitter1->handle(1);
    Send(handle, QEvent::MouseButtonRelease, handle->rect().center() + QPoint(-100, 0),
         Qt::LeftButton);
    // A rubber band removed with deleteLater is destroyed only when deferred deletes are
    // processed; after that the QPointer is null, so the check accepts a band that is either
    // deleted or hidden.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(band.isNull() || !band->isVisible());
    EXPECT_EQ(EditorPanel()->width(), 189);
    EXPECT_EQ(form->ScrollBox->width(), 775 - 189 - 8);
}

// Starting from 289: dx -258 gives 31, -259 reaches the 30-pixel floor, and -1000 stays clamped
// there. Going right, the panes share 775 - 8 = 767, so a preview of at least 30 caps the editor
// at 737: +447 gives 736, +448 reaches 737, and +3000 stays there.
TEST_F(MainWindowTest, SplitterKeepsBothPanesAtLeastThirtyPixelsWide) {
    struct Case {
        int dx, editor;
    } const cases[] = {
        {-258, 31}, {-259, 30}, {-1000, 30}, {447, 736}, {448, 737}, {3000, 737},
    };
    for (const auto c : cases) {
        SCOPED_TRACE(testing::Message() << "dx " << c.dx);
        // Restores the design sizes before each drag, so every dx in the table is measured from
        // 289.
        form->Splitter1->setSizes({289, 478});
        DragSplitter(c.dx);
        EXPECT_EQ(EditorPanel()->width(), c.editor);
        EXPECT_EQ(form->ScrollBox->width(), 775 - 8 - c.editor);
    }
    // Neither pane collapses, however far the handle goes.
    EXPECT_FALSE(form->Splitter1->childrenCollapsible());
}

TEST_F(MainWindowTest, StatusBarNeverShowsText) {
    EXPECT_TRUE(form->StatusBar1->isSizeGripEnabled());
    // The grip is expected to exist as a child widget, not only to be enabled as a flag.
    EXPECT_NE(form->StatusBar1->findChild<QSizeGrip *>(), nullptr);

    // Status tips, as menus and hovered widgets send them, must not reach the status bar.
    for (QWidget *source :
         std::vector<QWidget *>{form->Memo1, form->SpeedButton6, form->ScrollBox, form.get()}) {
        // The message must stay empty whether the tip is sent to a child widget or to the form
        // itself.
        QStatusTipEvent tip(QStringLiteral("tip"));
        QApplication::sendEvent(source, &tip);
        EXPECT_TRUE(form->StatusBar1->currentMessage().isEmpty())
            << source->objectName().toStdString();
    }
    // Also covers a widget that does carry a status tip and is entered by the pointer.
    form->SpeedButton1->setStatusTip(QStringLiteral("hover"));
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(form->SpeedButton1, &enter);
    EXPECT_TRUE(form->StatusBar1->currentMessage().isEmpty());
}

// The read column shows that every line break, whether LF alone, CR alone or CRLF, reads back as
// CRLF, and that blank lines and tabs survive unchanged.
TEST_F(MainWindowTest, MemoTextUsesCrLfBetweenLines) {
    struct Case {
        const char *set, *read;
    } const cases[] = {
        {"", ""},
        {"Size 100 100", "Size 100 100"},
        {"Line 0 0 10 10\r\nText 1 1 印鑑\r\n", "Line 0 0 10 10\r\nText 1 1 印鑑\r\n"},
        {"a\nb", "a\r\nb"}, // a lone LF starts a line
        {"a\rb", "a\r\nb"}, // and so does a lone CR
        {"\r\n\r\n", "\r\n\r\n"},
        {"a\tb", "a\tb"}, // a tab in the text is kept
    };
    for (const auto c : cases) {
        SCOPED_TRACE(c.set);
        form->SetMemoText(Utf8(c.set));
        EXPECT_EQ(form->MemoText(), Utf8(c.read));
    }
}

TEST_F(MainWindowTest, MemoKeysAndInputMethods) {
    form->SetMemoText(QString());
    form->Memo1->setFocus();

    // Sends a real Tab key with its "\t" text; an unchanged empty text shows the editor passed the
    // key on instead of inserting it.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    QApplication::sendEvent(form->Memo1, &tab);
    EXPECT_EQ(form->MemoText(), QString()) << "Tab must move the focus, not type a tab";

    // Text committed by an input method (ibus, fcitx) lands in the editor.
    EXPECT_TRUE(form->Memo1->testAttribute(Qt::WA_InputMethodEnabled));
    // A default-constructed event has no preedit text; the commit string is inserted at the cursor
    // as finished input.
    QInputMethodEvent compose;
    compose.setCommitString(Utf8("印鑑"));
    QApplication::sendEvent(form->Memo1, &compose);

    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(form->Memo1, &enter);
    // The committed text stays ahead of the Return, and the Return itself reads back as CRLF.
    EXPECT_EQ(form->MemoText(), Utf8("印鑑\r\n"));
}

TEST_F(MainWindowTest, MemoWrapsLongLinesWithAVerticalScrollBarOnly) {
    // A single 400-character run with no spaces must still be split across several layout lines.
    form->SetMemoText(QString(400, QLatin1Char('x')));
    // Layout lines exist only after the pending layout work runs, hence processEvents before
    // lineCount.
    QCoreApplication::processEvents();
    const QTextBlock block = form->Memo1->document()->firstBlock();
    ASSERT_NE(block.layout(), nullptr);
    EXPECT_GT(block.layout()->lineCount(), 1);
    EXPECT_TRUE(form->Memo1->verticalScrollBar()->isVisible());
    EXPECT_FALSE(form->Memo1->horizontalScrollBar()->isVisible());
}

TEST_F(MainWindowTest, WindowFontIsTheSubstitutedGothicAtTwelvePixels) {
    for (QWidget *widget : std::vector<QWidget *>{form.get(), form->Memo1, form->SpeedButton6}) {
        SCOPED_TRACE(widget->objectName().toStdString());
        // QFontInfo reports the font actually matched rather than the one requested, so the family
        // check confirms what is really drawn.
        const QFontInfo font(widget->font());
        EXPECT_EQ(font.family(), QStringLiteral("IPAPGothic"));
        EXPECT_EQ(font.pixelSize(), 12);
    }
}

TEST_F(MainWindowTest, FileDialogsOfferScriptsOnly) {
    for (QFileDialog *dialog : {form->OpenDialog, form->SaveDialog}) {
        SCOPED_TRACE(dialog->objectName().toStdString());
        EXPECT_EQ(dialog->parentWidget(), form.get());
        // Only one filter is offered, so neither dialog can list other file types.
        EXPECT_EQ(dialog->nameFilters(), QStringList{Utf8("Korvena印鑑ｸﾞﾗﾌｨｯｸｽｸﾘﾌﾟﾄ(*.pxg)")});
        EXPECT_EQ(dialog->fileMode(), QFileDialog::AnyFile);
        // An empty default suffix means a name typed without an extension is not given .pxg
        // automatically.
        EXPECT_TRUE(dialog->defaultSuffix().isEmpty());
        // What the dialog lists: the pattern in the filter's parentheses.
        const auto *model = dialog->findChild<QFileSystemModel *>();
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->nameFilters(), QStringList{QStringLiteral("*.pxg")});
    }
    EXPECT_EQ(form->OpenDialog->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(form->SaveDialog->acceptMode(), QFileDialog::AcceptSave);
    // Saving over an existing file proceeds without a confirmation question.
    EXPECT_TRUE(form->SaveDialog->testOption(QFileDialog::DontConfirmOverwrite));
}

TEST_F(MainWindowTest, ButtonsShowTheNormalPictureWithOliveTransparent) {
    struct Case {
        QToolButton *button;
        const char *glyph;
    } const cases[] = {{form->SpeedButton1, ":/Open.xpm"}, {form->SpeedButton2, ":/Save.xpm"}};
    for (const auto c : cases) {
        SCOPED_TRACE(c.glyph);
        const QImage glyph(Utf8(c.glyph));
        // The glyph holds two 16x16 pictures side by side; only the left, normal one is compared,
        // and its bottom-left pixel gives the colour treated as transparent.
        ASSERT_EQ(glyph.size(), QSize(32, 16));
        const QRgb olive = qRgb(0x80, 0x80, 0x00);
        ASSERT_EQ(glyph.pixel(0, 15), olive);

        const QImage shown = c.button->icon().pixmap(QSize(16, 16)).toImage();
        ASSERT_EQ(shown.size(), QSize(16, 16));
        int opaque = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                const QRgb designed = glyph.pixel(x, y); // the left, normal picture
                // Every pixel of the designed picture that has the key colour must be fully
                // transparent in the icon, and every other pixel must match exactly.
                if (designed == olive) {
                    EXPECT_EQ(qAlpha(shown.pixel(x, y)), 0) << x << "," << y;
                } else {
                    EXPECT_EQ(shown.pixel(x, y), designed) << x << "," << y;
                    ++opaque;
                }
            }
        }
        // More than 40 opaque pixels rules out an icon that passes only because it is nearly
        // empty.
        EXPECT_GT(opaque, 40);
    }
}

TEST_F(MainWindowTest, SealIconForTheWindowAndTheApplication) {
    for (const QIcon &icon : {form->windowIcon(), QApplication::windowIcon()}) {
        // Both the form's icon and the application-wide icon are checked at 32x32: the corners
        // must be transparent and the middle of the top and left edges pure red.
        const QImage image = icon.pixmap(QSize(32, 32)).toImage();
        ASSERT_EQ(image.size(), QSize(32, 32));
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0); // transparent outside the seal
        EXPECT_EQ(qAlpha(image.pixel(31, 31)), 0);
        EXPECT_EQ(image.pixel(16, 0), qRgb(0xFF, 0, 0)); // the outline, top
        EXPECT_EQ(image.pixel(0, 16), qRgb(0xFF, 0, 0)); // and left
    }
}

TEST(Application, SpeaksJapaneseInStandardDialogs) {
    // Uses no fixture, so it relies on the global environment having created the QApplication.
    ASSERT_TRUE(LoadJapaneseTranslations(*QCoreApplication::instance()));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), Utf8("キャンセル"));
    EXPECT_EQ(QLocale().language(), QLocale::Japanese);
}

// Exception and runtime_error show their own message, bad_alloc shows a fixed English sentence,
// and EAbort or a normal return shows nothing. Every shown box must be a single critical box with
// the application title, parented to the form, and the window must stay visible afterwards.
TEST_F(MainWindowTest, ErrorInACommandIsShownAndTheWindowStaysOpen) {
    struct Case {
        const char *what;
        std::function<void()> command;
        const char *message; // nullptr: nothing is shown
    } const cases[] = {
        {"Exception", [] { throw Exception("Image too large: 70000 x 70000"); },
         "Image too large: 70000 x 70000"},
        {"runtime_error", [] { throw std::runtime_error("disk full"); }, "disk full"},
        {"bad_alloc", [] { throw std::bad_alloc(); },
         "There is not enough memory to finish the command."},
        {"Japanese message", [] { throw Exception("画像を作れません"); }, "画像を作れません"},
        {"EAbort", [] { throw EAbort(); }, nullptr},
        {"no error", [] {}, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A new watcher for each case, so seen holds only the boxes raised by this command.
        MessageBoxWatcher boxes;
        RunCommand(form.get(), c.command);
        if (c.message) {
            ASSERT_EQ(boxes.seen.size(), 1u);
            EXPECT_EQ(boxes.seen[0].title, Utf8("Korvenaスクリプトエディタ"));
            EXPECT_EQ(boxes.seen[0].text, Utf8(c.message));
            EXPECT_EQ(boxes.seen[0].icon, QMessageBox::Critical);
            EXPECT_EQ(boxes.seen[0].parent, form.get());
        } else {
            EXPECT_TRUE(boxes.seen.empty());
        }
        EXPECT_TRUE(form->isVisible());
    }
}

TEST_F(MainWindowTest, ClosingWithUnsavedTextIsAcceptedWithoutAQuestion) {
    form->SetMemoText(QStringLiteral("Size 100 100\r\n"));
    MessageBoxWatcher boxes;
    // close returning true means the close was accepted, here with unsaved text in the editor.
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(boxes.seen.empty());
    // No modal widget remains afterwards, so no question was opened and then left waiting.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
