#!/usr/bin/env bash
# Installs the build tree into a fresh folder, checks the desktop files there, and builds and runs
# a small consumer of the CMake package against it from a clean build folder.
#   installed-package.sh BUILD_DIR CONSUMER_SOURCE_DIR WORK_DIR [EXTRA_CXX_FLAGS]
set -euo pipefail
build=$1 source=$2 work=$3 flags=${4:-}
rm -rf "$work"
mkdir -p "$work"
prefix="$work/prefix"

cmake --install "$build" --prefix "$prefix" >/dev/null

for file in bin/korvena-render share/applications/korvena.desktop \
        share/mime/packages/korvena.xml share/thumbnailers/korvena.thumbnailer \
        share/icons/hicolor/32x32/apps/korvena.png share/man/man1/korvena.1 \
        share/man/man1/korvena-render.1 include/korvena/render/Graphicscript.h include/korvena/render/Export.h \
        lib/cmake/Korvena/KorvenaConfig.cmake; do
    [ -e "$prefix/$file" ] || { echo "not installed: $file" >&2; exit 1; }
done
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$prefix/share/applications/korvena.desktop"
fi
if command -v xmllint >/dev/null; then
    xmllint --noout "$prefix/share/mime/packages/korvena.xml"
fi
grep -q '^Exec=korvena-render .*--size %s' "$prefix/share/thumbnailers/korvena.thumbnailer"

cmake -S "$source" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="$flags" >/dev/null
cmake --build "$work/build" >/dev/null
# Without a display and without a platform named: the library picks one that needs neither.
output=$(env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY "$work/build/consumer")
echo "consumer: $output"
[ "$output" = "400 x 300 at 9999, text drawn" ]

# The installed renderer runs on its own.
printf 'Size 20 10\n' | "$prefix/bin/korvena-render" -o "$work/out.png" -
[ -s "$work/out.png" ]
