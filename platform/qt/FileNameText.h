#pragma once

// File names are the file system's bytes; Qt holds text. Names pass between the two here without
// loss: valid UTF-8 is decoded, every other byte is kept as U+DC80 + byte (a lone surrogate, which
// no decoded text holds), so a name made of any bytes comes back as it was. For messages, such
// bytes are shown as \xNN.

#include <QString>

#include <string>
#include <string_view>

namespace korvena {

QString DecodeFileName(std::string_view bytes);
std::string EncodeFileName(QStringView name);
// The name for people to read: kept bytes as \xNN.
QString ShownFileName(QStringView name);

} // namespace korvena
