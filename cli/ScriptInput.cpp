#include "cli/ScriptInput.h"

#include "platform/TextModeReader.h"
#include "platform/qt/FileNameText.h"
#include "script/Script.h"

#include <cerrno>
#include <cstring>

namespace korvena {

bool LoadScript(const QString &name, CScript &script, QString &error) {
    // The file system's bytes, so any name that exists opens.
    const int result =
        name == u"-" ? script.LoadStandardInput() : script.Load(EncodeFileName(name).c_str());
    if (result == 0)
        return true;
    if (errno == EISDIR)
        error = QStringLiteral("is a folder, not a script");
    else if (errno == EFBIG)
        error = QStringLiteral("is larger than %1, the most a script may have")
                    .arg(QLatin1String(TextModeReader::MaxScriptText));
    else
        error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

QString ScriptDisplayName(const QString &name) {
    return name == u"-" ? QStringLiteral("<stdin>") : ShownFileName(name);
}

} // namespace korvena
