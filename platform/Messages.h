#pragma once

// The programs' texts in the user's language, without a toolkit: the core writes its messages in
// English through Message(), and the program installs the lookup that finds their translation.
// Placeholders %1 .. %9 take the arguments in order, as in the translation files.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

// Marks a text for the translation tools where it is defined and looked up later. Spelt as Qt's
// own, so that either header may come first.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, x) x
#endif

namespace korvena {

// Gives the translation of `english` (UTF-8) in `context`, or null for none.
using MessageLookup = const char *(*)(const char *context, const char *english);

// Installs the lookup every later Message() uses (null: English). Set once, before threads start.
void SetMessageLookup(MessageLookup lookup);

// The text in the user's language.
std::string TranslatedText(const char *context, const char *english);

// %1 .. %9 in `pattern` replaced by the arguments, all at once (an argument's own % stays).
std::string FillPlaceholders(std::string_view pattern,
                             std::initializer_list<std::string_view> args);

// A limit in bytes as people read it: "1 GiB" for the usual picture limit, whole mebibytes or
// bytes for a lowered one.
std::string LimitText(int64_t bytes);

// "out of memory" in the user's language: what every program says when memory can't be had.
std::string OutOfMemoryText();

template <typename... Args>
std::string Message(const char *context, const char *english, const Args &...args) {
    return FillPlaceholders(TranslatedText(context, english), {std::string_view(args)...});
}

} // namespace korvena
