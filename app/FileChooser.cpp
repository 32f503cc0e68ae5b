#include "app/FileChooser.h"

#include <QFileDialog>
#include <QVariant>

namespace korvena {

namespace {

// Kept with the dialog rather than read from its selection, which follows whatever the user
// typed or clicked before cancelling.
constexpr char FileNameProperty[] = "korvenaFileName";

} // namespace

bool DialogFileChooser::Execute(QFileDialog &dialog) {
    const QString proposed = DialogFileName(dialog);
    if (!proposed.isEmpty())
        dialog.selectFile(proposed);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return false;
    SetDialogFileName(dialog, chosen.first());
    return true;
}

QString DialogFileName(const QFileDialog &dialog) {
    return dialog.property(FileNameProperty).toString();
}

void SetDialogFileName(QFileDialog &dialog, const QString &fileName) {
    dialog.setProperty(FileNameProperty, fileName);
}

} // namespace korvena
