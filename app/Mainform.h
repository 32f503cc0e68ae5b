#pragma once

// The editor's main window: the script editor under its button bar on the left, the preview area
// on the right, and a status bar that never shows anything. Built from resources/Mainform.ui.

#include "korvena/platform/AnsiString.h"

#include <QMainWindow>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

class QEvent;
class QFileDialog;
class QFrame;
class QPlainTextEdit;
class QScrollArea;
class QSplitter;
class QStatusBar;
class QToolButton;

namespace korvena {

class FileChooser;
class TImage;

// Writes the bytes as the whole file; false, with the reason, when it can't.
using FileWriter =
    std::function<bool(const std::string &fileName, std::string_view bytes, std::string &reason)>;

class TForm1 : public QMainWindow {
    Q_OBJECT

public:
    explicit TForm1(QWidget *Owner = nullptr);
    ~TForm1() override;

    // The editor's whole text with its lines separated by CR LF, as scripts are stored.
    QString MemoText() const;
    // Replaces the editor's text. CR LF, a lone CR and a lone LF each start a line.
    void SetMemoText(const QString &text);
    // The editor's text as the script's CP932 bytes, as Save writes them and the renderer reads
    // them.
    AnsiString MemoBytes() const;

    // Reads a script file into the editor, each line trimmed, and renders it; the Save dialog
    // then proposes its name. False, with the reason, when the file can't be read: the editor is
    // then empty.
    bool OpenScript(const QString &fileName, std::string &reason);
    // Opens the script named when the editor was started; one that can't be read is shown as an
    // error, since nobody chose it from a list of existing files.
    void OpenFromCommandLine(const QString &fileName);

    // Owned by the window; in the order of the window's description.
    QPlainTextEdit *Memo1 = nullptr;
    QSplitter *Splitter1 = nullptr;
    QFrame *Panel1 = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QToolButton *SpeedButton2 = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QToolButton *SpeedButton6 = nullptr;
    QScrollArea *ScrollBox = nullptr;
    QFileDialog *OpenDialog = nullptr;
    QFileDialog *SaveDialog = nullptr;

    // How the window asks for a file and how Save writes one: Qt's dialogs and a write that
    // replaces the file only once the new one is complete. Tests put in their own.
    std::unique_ptr<FileChooser> Chooser;
    FileWriter Writer;

public slots:
    // Open, Save and refresh display; each runs through RunCommand when its button is clicked.
    void SpeedButton1Click(QObject *Sender);
    void SpeedButton2Click(QObject *Sender);
    void SpeedButton6Click(QObject *Sender);

protected:
    bool event(QEvent *event) override;

private:
    void BindClick(QToolButton *button, void (TForm1::*handler)(QObject *));
    // Draws the editor's text into a new preview image in place of the old one.
    void RenderPreview();
};

// The main window, made by main().
extern TForm1 *Form1;

// The image the preview shows, or none before the first render. It belongs to the widget that
// shows it in ScrollBox, and so to the window.
extern TImage *PreviewImage;

} // namespace korvena
