#pragma once

// Renders a graphic script onto an image: the first word of each line names a command, which
// changes the size, resolution, pen, brush or font, or draws on the image's canvas.

#include "platform/AnsiString.h"

#include <string_view>

namespace korvena {

class CScript;
class TImage;

// Pixels per metre of a script that sets none (360 dots per inch).
constexpr int DefaultResolution = 14173;

// Loads the script file and runs its lines on the image (not null). The result is the resolution in
// pixels per metre after the last line, or 0 when the file can't be read; then the image is
// untouched. A platform Exception (a picture too large to make) passes through. The file name is
// passed to the file system as it is.
int DrawGraphicScript(TImage *image, AnsiString fileName);

// Renders script bytes held in memory, read exactly as a script file would be (no temporary
// file); for programs that have the script at hand. Returns the resolution.
int DrawGraphicScriptBytes(TImage &image, std::string_view scriptBytes);

// Runs every line of a loaded script on the image, from the default resolution; returns the
// resolution after the last line. The picture is left with no painter open on it.
int RunGraphicScript(TImage &image, CScript &script);

// The pixels per metre "Reso" makes of dots per inch: n x 100 x 0.3937... in extended precision,
// truncated, its low 32 bits. The factor lies just below 1/2.54, so a non-zero multiple of 127
// comes out one less in magnitude than n x 5000 / 127 (127 gives 4999).
int ResolutionFromDpi(int dotsPerInch);

} // namespace korvena
