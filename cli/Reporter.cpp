#include "cli/Reporter.h"

#include <QCoreApplication>

namespace korvena {

void PrintTo(std::FILE *stream, const QString &text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
}

Reporter::Reporter(std::FILE *findings, bool quiet, bool progress, int count)
    : findings_(findings), quiet_(quiet), progress_(progress), count_(count) {}

void Reporter::error(const QString &text) {
    PrintTo(stderr, QStringLiteral("korvena-render: ") + text + u'\n');
}

void Reporter::report(const QString &name, bool failed, const QString &message,
                      const std::vector<ScriptFinding> &findings) {
    const std::lock_guard lock(mutex_);
    if (progress_)
        PrintTo(stderr, QStringLiteral("\r\033[K"));
    // As compilers write warnings, so editors and build tools can jump to the line.
    if (!quiet_) {
        for (const ScriptFinding &finding : findings)
            PrintTo(findings_, QStringLiteral("%1:%2: warning: %3\n")
                                   .arg(name, QString::number(finding.line),
                                        QString::fromStdString(finding.message)));
    }
    if (failed)
        error(name + QStringLiteral(": ") + message);
    else if (!message.isEmpty() && !quiet_)
        error(name + QCoreApplication::translate("korvena-render", ": note: ") + message);
    ++done_;
    if (progress_ && done_ < count_)
        PrintTo(stderr, QStringLiteral("[%1/%2] %3")
                            .arg(QString::number(done_), QString::number(count_), name));
    std::fflush(findings_);
    std::fflush(stderr);
}

} // namespace korvena
