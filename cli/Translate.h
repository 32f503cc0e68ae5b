#pragma once

// The program's own texts in the user's language, through one function, so the command line
// needs no particular translation library: the program installs Qt's today.

#include <initializer_list>
#include <string>
#include <string_view>

// Marks a text for translation where it is written; lupdate finds it by this name, as xgettext
// can (--keyword=QT_TRANSLATE_NOOP:1c,2).
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(context, text) text
#endif

namespace korvena {

// The context of korvena-render's texts in the translations.
inline constexpr char RenderContext[] = "korvena-render";

// `text` (UTF-8) in the user's language, by the translator installed; as it is without one.
std::string Translate(const char *context, const char *text);

using Translator = std::string (*)(const char *context, const char *text);
void SetTranslator(Translator translator);

// `text` with %1, %2, ... replaced by the values in their order, in one pass: a value that holds
// "%2" stays as it is.
std::string Substitute(std::string_view text, std::initializer_list<std::string_view> values);

} // namespace korvena
