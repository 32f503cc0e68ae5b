#pragma once

// What the editor sets up once for the whole program (title, icon, Japanese texts) and the one
// way every command reports an error: the standard error box.

#include <QString>

#include <exception>
#include <functional>

class QApplication;
class QCoreApplication;
class QWidget;

namespace korvena {

// The application's title: the caption of its message boxes. It is deliberately not Qt's
// application display name, which X11 and Wayland append to every window's caption.
inline constexpr char ApplicationTitle[] = "Korvenaスクリプトエディタ";

// Installs Qt's own Japanese texts for the standard dialogs and message boxes. False when the
// translations are not installed; Qt then speaks English.
bool LoadJapaneseTranslations(QCoreApplication &application);

// Japanese texts and locale, and the seal icon for every window.
void SetUpApplication(QApplication &application);

// The standard error box: the message, the application title as caption, the error icon.
void ShowError(QWidget *parent, const QString &message);
// The standard error box for an error's message.
void ShowException(QWidget *parent, const std::exception &error);

// Runs a command so that no exception reaches Qt's event loop, which cannot pass one on: an
// EAbort ends the command silently, any other error is shown and the program goes on.
void RunCommand(QWidget *parent, const std::function<void()> &command);

} // namespace korvena
