#pragma once

// korvena-render's own texts, in its context of the translations. Each English text is marked
// QT_TRANSLATE_NOOP("korvena-render", ...) where it is written, so lupdate finds it.

#include "korvena/platform/Messages.h"

#include <string>

namespace korvena {

inline constexpr char RenderContext[] = "korvena-render";

// The text in the user's language, %1 .. %9 filled with `args`.
template <typename... Args> std::string RenderMessage(const char *english, const Args &...args) {
    return Message(RenderContext, english, args...);
}

} // namespace korvena
