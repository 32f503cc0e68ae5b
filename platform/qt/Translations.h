#pragma once

// The programs' own texts in the user's language: Korvena's translation and Qt's, installed at
// start when the locale asks for a language we have (Japanese), English otherwise.

#include <QLocale>

class QCoreApplication;
class QString;

namespace korvena {

// Where the programs embed their compiled translations (korvena_ja.qm, ...).
inline constexpr char TranslationsFolder[] = ":/translations";

// Installs Korvena's translation for `locale`, and Qt's own for its standard texts, on the
// application. False when there is none for that language (English stays).
bool InstallTranslations(QCoreApplication &application, const QLocale &locale = QLocale::system());

// A reason the system gave (its C-locale text, as strerror writes it: "No such file or
// directory") in the program's language; other texts come back as they are.
QString SystemReasonText(const char *reason);

} // namespace korvena
