#include "korvena/platform/qt/Translations.h"

#include "korvena/platform/Messages.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <string>

namespace korvena {

namespace {

// The reasons a file can't be read or written that users meet, so lupdate offers them; the
// system's own texts follow the system's locale, which need not be the programs' language.
[[maybe_unused]] constexpr const char *SystemReasons[] = {
    QT_TRANSLATE_NOOP("System", "No such file or directory"),
    QT_TRANSLATE_NOOP("System", "Permission denied"),
    QT_TRANSLATE_NOOP("System", "Is a directory"),
    QT_TRANSLATE_NOOP("System", "Not a directory"),
    QT_TRANSLATE_NOOP("System", "No space left on device"),
    QT_TRANSLATE_NOOP("System", "Disk quota exceeded"),
    QT_TRANSLATE_NOOP("System", "Read-only file system"),
    QT_TRANSLATE_NOOP("System", "File too large"),
    QT_TRANSLATE_NOOP("System", "File name too long"),
    QT_TRANSLATE_NOOP("System", "Input/output error"),
    QT_TRANSLATE_NOOP("System", "Too many levels of symbolic links"),
    QT_TRANSLATE_NOOP("System", "Not a regular file"),
};

// Qt's help options, which its own Japanese translation of this version leaves in English.
[[maybe_unused]] constexpr const char *QtHelpTexts[] = {
    QT_TRANSLATE_NOOP("QCommandLineParser", "Displays help on commandline options."),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Displays help including Qt specific options."),
};

// The core's messages looked up in the translators installed on the application.
const char *QtMessageLookup(const char *context, const char *english) {
    thread_local std::string found;
    found = QCoreApplication::translate(context, english).toStdString();
    return found.c_str();
}

} // namespace

QString SystemReasonText(const char *reason) {
    return QCoreApplication::translate("System", reason);
}

bool InstallTranslations(QCoreApplication &application, const QLocale &locale) {
    // English is the source language: no file to look for, and none to fall back on.
    if (locale.language() == QLocale::English || locale.language() == QLocale::C)
        return false;
    auto *own = new QTranslator(&application);
    if (!own->load(locale, QStringLiteral("korvena"), QStringLiteral("_"),
                   QString::fromLatin1(TranslationsFolder))) {
        delete own;
        return false;
    }
    QCoreApplication::installTranslator(own);
    SetMessageLookup(&QtMessageLookup);
    auto *qt = new QTranslator(&application);
    if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
    return true;
}

} // namespace korvena
