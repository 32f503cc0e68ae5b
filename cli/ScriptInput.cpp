#include "cli/ScriptInput.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace korvena {

bool ReadScript(const QString &name, std::string &bytes, QString &error) {
    bytes.clear();
    std::FILE *file = stdin;
    std::unique_ptr<std::FILE, int (*)(std::FILE *)> owned(nullptr, &std::fclose);
    if (name != u"-") {
        // The file system's bytes, so any name that exists opens.
        owned.reset(std::fopen(QFile::encodeName(name).constData(), "rb"));
        file = owned.get();
        if (file == nullptr) {
            error = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        struct stat info {};
        if (fstat(fileno(file), &info) == 0 && S_ISDIR(info.st_mode)) {
            error = QStringLiteral("is a folder, not a script");
            return false;
        }
    }
    char buffer[65536];
    for (;;) {
        const size_t count = std::fread(buffer, 1, sizeof buffer, file);
        bytes.append(buffer, count);
        if (count < sizeof buffer)
            break;
    }
    if (std::ferror(file)) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

QString ScriptDisplayName(const QString &name) {
    return name == u"-" ? QStringLiteral("<stdin>") : name;
}

} // namespace korvena
