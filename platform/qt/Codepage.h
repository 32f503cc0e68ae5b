#pragma once

// The code page at the Qt boundary: CP932 bytes to and from QString, through the one conversion
// in platform/Codepage.h (QString is UTF-16, so nothing is lost on the way).

#include "korvena/platform/Codepage.h"

#include <QString>
#include <QStringView>

namespace korvena {

inline QString ToQString(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar *>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

inline std::u16string_view FromQString(QStringView text) {
    return {reinterpret_cast<const char16_t *>(text.utf16()), static_cast<size_t>(text.size())};
}

inline QString DecodeCp932ToQString(std::string_view bytes) {
    return ToQString(DecodeCp932(bytes));
}

inline AnsiString EncodeCp932(const QString &text) {
    return EncodeCp932(FromQString(text));
}

inline QString ShowEscapedBytes(const QString &text) {
    return ToQString(ShowEscapedBytes(std::u16string(FromQString(text))));
}

} // namespace korvena
