#include "korvena/platform/GettextMessages.h"

#include "korvena/platform/Messages.h"

#include <clocale>
#include <cstdlib>
#include <libintl.h>
#include <string>
#include <string_view>
#include <system_error>

#ifndef KORVENA_INSTALLED_LOCALEDIR
#define KORVENA_INSTALLED_LOCALEDIR "../share/locale"
#endif
#ifndef KORVENA_BUILD_LOCALEDIR
#define KORVENA_BUILD_LOCALEDIR ""
#endif

namespace korvena {

namespace {

constexpr char Domain[] = "korvena";

std::string_view Variable(const char *name) {
    const char *value = std::getenv(name);
    return value != nullptr ? value : "";
}

// The locale the environment names for messages, in POSIX order.
std::string_view MessagesLocale() {
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const std::string_view value = Variable(name); !value.empty())
            return value;
    return {};
}

bool IsCLocale(std::string_view locale) {
    return locale.empty() || locale == "C" || locale == "POSIX";
}

// English is the source language, so it has no catalogue; gettext would pass over it to the
// next language in LANGUAGE, where Qt, and the user who put it first, stay with English.
bool AsksForEnglish(std::string_view locale) {
    std::string_view languages = Variable("LANGUAGE");
    if (languages.empty())
        languages = locale;
    const size_t start = languages.find_first_not_of(':');
    if (start == std::string_view::npos)
        return true;
    const std::string_view first = languages.substr(start, languages.find(':', start) - start);
    const std::string_view language = first.substr(0, first.find_first_of("_.@"));
    return language == "en" || IsCLocale(language);
}

// gettext keeps a message's context in its key: "context\x04english".
const char *GettextLookup(const char *context, const char *english) {
    thread_local std::string key;
    key.assign(context).append(1, '\x04').append(english);
    const char *found = dgettext(Domain, key.c_str());
    return found != key.c_str() ? found : nullptr;
}

} // namespace

std::filesystem::path MessageCatalogFolder(const std::filesystem::path &executable) {
    if (const std::string_view folder = Variable("KORVENA_LOCALEDIR"); !folder.empty())
        return folder;
    if (!executable.empty()) {
        const std::filesystem::path installed =
            (executable.parent_path() / KORVENA_INSTALLED_LOCALEDIR).lexically_normal();
        std::error_code error;
        if (std::filesystem::is_directory(installed, error))
            return installed;
    }
    return KORVENA_BUILD_LOCALEDIR;
}

bool InstallGettextMessages() {
    const std::string_view locale = MessagesLocale();
    // C and POSIX mean English, whatever LANGUAGE says (glibc and Qt agree).
    if (IsCLocale(locale) || AsksForEnglish(locale)) {
        std::setlocale(LC_MESSAGES, "");
        return false;
    }
    if (std::setlocale(LC_MESSAGES, "") == nullptr) {
        // The locale was not generated: glibc stays in C and would ignore LANGUAGE. C.UTF-8 is
        // not C to gettext, which then searches LANGUAGE, or the name asked for put there.
        if (std::setlocale(LC_MESSAGES, "C.UTF-8") == nullptr)
            return false;
        if (Variable("LANGUAGE").empty())
            setenv("LANGUAGE", std::string(locale).c_str(), 1);
    }

    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::string folder = MessageCatalogFolder(error ? std::filesystem::path() : executable);
    if (bindtextdomain(Domain, folder.c_str()) == nullptr ||
        bind_textdomain_codeset(Domain, "UTF-8") == nullptr)
        return false;
    // A catalogue's header is the translation of "": none found, none in use.
    const char *header = dgettext(Domain, "");
    if (header == nullptr || *header == '\0')
        return false;
    SetMessageLookup(&GettextLookup);
    return true;
}

} // namespace korvena
