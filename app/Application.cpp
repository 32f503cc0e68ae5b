#include "app/Application.h"

#include "korvena/platform/Exceptions.h"
#include "korvena/platform/qt/Translations.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

#include <new>

namespace korvena {

bool LoadJapaneseTranslations(QCoreApplication &application) {
    auto *translator = new QTranslator(&application);
    if (!translator->load(QStringLiteral("qtbase_ja"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

void SetUpApplication(QApplication &application) {
    // The window is Japanese whatever the user's locale; the messages the program adds speak
    // the user's language.
    InstallTranslations(application);
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    LoadJapaneseTranslations(application);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/Korvena.xpm")));
}

void ShowError(QWidget *parent, const QString &message) {
    QMessageBox::critical(parent, QString::fromUtf8(ApplicationTitle), message);
}

void ShowException(QWidget *parent, const std::exception &error) {
    ShowError(parent, QString::fromUtf8(error.what()));
}

void RunCommand(QWidget *parent, const std::function<void()> &command) {
    try {
        command();
    } catch (const EAbort &) {
        // The silent kind: the command has ended and says nothing.
    } catch (const std::bad_alloc &) {
        // Its what() is the library's name for it, which tells a user nothing.
        ShowError(parent, QCoreApplication::translate(
                              "Editor", "There is not enough memory to finish the command."));
    } catch (const std::exception &error) {
        ShowException(parent, error);
    }
}

} // namespace korvena
