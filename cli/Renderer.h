#pragma once

// The headless renderer: runs one script through RunGraphicScript and writes the picture as
// PNG (palette when exact, with the script's density), BMP, SVG or PDF (vectors at the physical
// size the resolution gives). Setters choose the output; render() is const and safe to call
// from several threads at once.

#include "cli/PngWriter.h"

#include <QImage>
#include <QString>

#include <optional>
#include <string_view>

class QIODevice;

namespace korvena {

class CScript;

enum class OutputFormat { Png, Svg, Pdf, Bmp };

// "png", "svg", "pdf", "bmp" in any case; nothing for another name.
std::optional<OutputFormat> FormatFromName(QStringView name);
QString FormatName(OutputFormat format);

// Exit statuses of the program.
constexpr int ExitOk = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

class Renderer {
public:
    void setFormat(OutputFormat format) { format_ = format; }
    OutputFormat format() const { return format_; }
    // The surface starts transparent, so only drawn pixels are painted.
    void setTransparent(bool transparent) { transparent_ = transparent; }
    // Scales the picture to fit size x size (a thumbnail); 0 keeps it as drawn.
    void setThumbnailSize(int size) { thumbnailSize_ = size; }

    // Renders the script file `in` and writes the picture to the file `out`; "-" stands for
    // standard input or output. A file is replaced only once its new content is complete.
    // Returns ExitOk or ExitFailed; `message` receives the reason of a failure, or a note on a
    // success (empty when there is nothing to say).
    int render(const QString &in, const QString &out, QString *message = nullptr) const;

    // The same for script bytes at hand, written to an open device. `name` titles vector output.
    int renderBytes(std::string_view script, QIODevice &out, const QString &name,
                    QString *message = nullptr) const;
    // The same for a script already loaded.
    int renderScript(CScript &script, QIODevice &out, const QString &name,
                     QString *message = nullptr) const;

private:
    OutputFormat format_ = OutputFormat::Png;
    bool transparent_ = false;
    int thumbnailSize_ = 0;
};

} // namespace korvena
