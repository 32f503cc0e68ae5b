#pragma once

// How the editor asks the user for a file: the program runs Qt's file dialogs, and tests put in a
// chooser of their own that picks a file or cancels without anyone at the screen.

#include <QString>

class QFileDialog;

namespace korvena {

class FileChooser {
public:
    virtual ~FileChooser() = default;

    // Runs the dialog modally, proposing its file name. True when the user chose a file; then the
    // dialog's file name is that file's full path. False when cancelled; then nothing changed.
    virtual bool Execute(QFileDialog &dialog) = 0;
};

// Runs the dialogs themselves.
class DialogFileChooser : public FileChooser {
public:
    bool Execute(QFileDialog &dialog) override;
};

// A dialog's file name: the file it proposes when it runs next, and after a run that ended with a
// choice, the file chosen. Empty until one is set.
QString DialogFileName(const QFileDialog &dialog);
void SetDialogFileName(QFileDialog &dialog, const QString &fileName);

} // namespace korvena
