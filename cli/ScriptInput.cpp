#include "cli/ScriptInput.h"

#include "script/Script.h"

#include <QFile>

#include <cerrno>
#include <cstring>

namespace korvena {

bool LoadScript(const QString &name, CScript &script, QString &error) {
    // The file system's bytes, so any name that exists opens.
    const int result = name == u"-" ? script.LoadStandardInput()
                                    : script.Load(QFile::encodeName(name).constData());
    if (result == 0)
        return true;
    error = errno == EISDIR ? QStringLiteral("is a folder, not a script")
                            : QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

QString ScriptDisplayName(const QString &name) {
    return name == u"-" ? QStringLiteral("<stdin>") : name;
}

} // namespace korvena
