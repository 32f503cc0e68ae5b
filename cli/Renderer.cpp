#include "cli/Renderer.h"

#include "cli/ScriptInput.h"
#include "korvena/platform/FileWriter.h"
#include "korvena/platform/SystemReason.h"
#include "korvena/platform/qt/FileNameText.h"
#include "korvena/platform/qt/Translations.h"
#include "korvena/render/qt/SinkDevice.h"
#include "korvena/script/Script.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace korvena {

std::optional<OutputFormat> FormatFromName(QStringView name) {
    return ExportFormatFromName(name.toLatin1().toStdString());
}

QString FormatName(OutputFormat format) {
    const std::string_view name = ExportFormatName(format);
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

int Renderer::render(const QString &in, const QString &out, QString *message,
                     std::vector<ScriptFinding> *findings) const {
    // Memory that can't be had is this script's failure; the others of a batch go on.
    try {
        return renderOrThrow(in, out, message, findings);
    } catch (const std::bad_alloc &) {
        if (message != nullptr)
            *message = QCoreApplication::translate("korvena-render", "out of memory");
        return ExitFailed;
    }
}

namespace {

// How a script's file is named inside a document: its last component.
QString TitleOf(const QString &in) {
    return in == u"-" ? QStringLiteral("stdin")
                      : ShownFileName(DecodeFileName(
                            std::filesystem::path(EncodeFileName(in)).filename().string()));
}

// Writes the whole output where it goes: standard output for "-"; a device, pipe or other file
// that is no regular file as it stands (/dev/null, /dev/stdout); any other file replaced whole
// once complete, without waiting for the disk (a picture can be made again).
bool Deliver(const QByteArray &bytes, const QString &out, QString &error) {
    if (out == u"-") {
        QFile output;
        if (!output.open(stdout, QIODevice::WriteOnly) || output.write(bytes) != bytes.size() ||
            !output.flush()) {
            error = QCoreApplication::translate("korvena-render", "can't write to standard output");
            return false;
        }
        return true;
    }
    const std::string name = EncodeFileName(out);
    std::string reason;
    struct stat info {};
    if (stat(name.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
        const int fd = open(name.c_str(), O_WRONLY | O_CLOEXEC);
        bool written = fd >= 0;
        for (qsizetype done = 0; written && done < bytes.size();) {
            const ssize_t count =
                write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
            if (count < 0 && errno == EINTR)
                continue;
            written = count > 0;
            done += written ? count : 0;
        }
        const int error = errno;
        if (fd >= 0 && close(fd) != 0 && written)
            written = false;
        if (written)
            return true;
        reason = SystemReason(error);
    } else if (WriteFileAtomicallyNoSync(
                   name, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())),
                   reason)) {
        return true;
    }
    error = QCoreApplication::translate("korvena-render", "can't write %1: %2")
                .arg(ShownFileName(out), SystemReasonText(reason.c_str()));
    return false;
}

} // namespace

int Renderer::renderOrThrow(const QString &in, const QString &out, QString *message,
                            std::vector<ScriptFinding> *findings) const {
    CScript script;
    QString error;
    if (!LoadScript(in, script, error, encoding_)) {
        if (message != nullptr)
            *message = error;
        return ExitFailed;
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ExportOptions options = options_;
    options.title = TitleOf(in).toStdString();
    // The findings come from the rendering run itself: no second run of the script.
    FindingCollector collector;
    if (findings != nullptr)
        options.findings = &collector;
    DeviceSink sink(buffer);
    const ExportResult result = ExportScript(script, options, sink);
    if (findings != nullptr)
        *findings = collector.Finish(script);
    if (message != nullptr)
        *message = QString::fromStdString(result.ok ? result.note : result.error);
    if (!result.ok)
        return ExitFailed;
    if (!Deliver(buffer.data(), out, error)) {
        if (message != nullptr)
            *message = error;
        return ExitFailed;
    }
    return ExitOk;
}

int Renderer::renderBook(const QStringList &ins, const QString &out, const BookReport &report,
                         bool findings) const {
    const auto count = static_cast<size_t>(ins.size());
    int status = ExitOk;
    try {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        DeviceSink sink(buffer);
        ExportOptions options = options_;
        options.title = TitleOf(out).toStdString();
        std::vector<ExportResult> results;
        // Each page's findings come from its own run, as a single script's do, and are taken
        // while its script is still at hand: scripts are loaded one at a time, as their pages
        // come.
        std::vector<FindingCollector> collectors(findings ? count : 0);
        std::vector<FindingSink *> sinks;
        for (FindingCollector &collector : collectors)
            sinks.push_back(&collector);
        std::vector<std::vector<ScriptFinding>> found(count);
        std::unique_ptr<CScript> current;
        size_t currentIndex = 0;
        const auto finishCurrent = [&] {
            if (current && currentIndex < collectors.size())
                found[currentIndex] = collectors[currentIndex].Finish(*current);
            current.reset();
        };
        const ExportResult book = ExportScriptsAsPdf(
            count,
            [&](size_t i, ExportResult &result) -> CScript * {
                finishCurrent();
                QString error;
                std::unique_ptr<CScript> script;
                try {
                    script = std::make_unique<CScript>();
                    if (!LoadScript(ins[static_cast<qsizetype>(i)], *script, error, encoding_))
                        script.reset();
                } catch (const std::bad_alloc &) {
                    // That script's failure; the book goes on with the next.
                    script.reset();
                    error = QCoreApplication::translate("korvena-render", "out of memory");
                }
                if (!script) {
                    result.error = error.toStdString();
                    return nullptr;
                }
                current = std::move(script);
                currentIndex = i;
                return current.get();
            },
            options, sink, results, sinks);
        finishCurrent();
        for (size_t i = 0; i < results.size(); ++i) {
            const ExportResult &result = results[i];
            // Scripts the book never reached: its own failure below says why.
            if (!result.ok && result.error.empty())
                continue;
            report(static_cast<int>(i), result.ok ? ExitOk : ExitFailed,
                   QString::fromStdString(result.ok ? result.note : result.error), found[i]);
            status = result.ok ? status : ExitFailed;
        }
        QString error;
        if (!book.ok || !Deliver(buffer.data(), out, error)) {
            report(-1, ExitFailed, book.ok ? error : QString::fromStdString(book.error), {});
            return ExitFailed;
        }
    } catch (const std::bad_alloc &) {
        report(-1, ExitFailed, QCoreApplication::translate("korvena-render", "out of memory"), {});
        return ExitFailed;
    }
    return status;
}

} // namespace korvena
