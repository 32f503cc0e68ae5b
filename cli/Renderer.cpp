#include "cli/Renderer.h"

#include "cli/ScriptInput.h"
#include "platform/FileWriter.h"
#include "platform/qt/FileNameText.h"
#include "platform/qt/Translations.h"
#include "script/Script.h"

#include <QBuffer>
#include <QFile>

#include <filesystem>
#include <new>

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
    options.title = in == u"-"
                        ? QStringLiteral("stdin")
                        : ShownFileName(DecodeFileName(
                              std::filesystem::path(EncodeFileName(in)).filename().string()));
    // The findings come from the rendering run itself: no second run of the script.
    FindingCollector collector;
    if (findings != nullptr)
        options.findings = &collector;
    const ExportResult result = ExportScript(script, options, buffer);
    if (findings != nullptr)
        *findings = collector.Finish(script);
    if (message != nullptr)
        *message = QString::fromStdString(result.ok ? result.note : result.error);
    if (!result.ok)
        return ExitFailed;

    if (out == u"-") {
        QFile output;
        if (!output.open(stdout, QIODevice::WriteOnly) ||
            output.write(buffer.data()) != buffer.size() || !output.flush()) {
            if (message != nullptr)
                *message =
                    QCoreApplication::translate("korvena-render", "can't write to standard output");
            return ExitFailed;
        }
        return ExitOk;
    }
    std::string reason;
    // A picture can be rendered again: replaced whole, without waiting for the disk.
    if (!WriteFileAtomicallyNoSync(
            EncodeFileName(out),
            std::string_view(buffer.data().constData(), static_cast<size_t>(buffer.size())),
            reason)) {
        if (message != nullptr)
            *message = QCoreApplication::translate("korvena-render", "can't write %1: %2")
                           .arg(ShownFileName(out), SystemReasonText(reason.c_str()));
        return ExitFailed;
    }
    return ExitOk;
}

} // namespace korvena
