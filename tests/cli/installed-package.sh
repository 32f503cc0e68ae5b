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
        share/icons/hicolor/32x32/apps/korvena.png share/icons/hicolor/256x256/apps/korvena.png \
        share/icons/hicolor/scalable/apps/korvena.svg share/metainfo/org.korvena.Korvena.metainfo.xml share/man/man1/korvena.1.gz \
        share/man/man1/korvena-render.1.gz share/bash-completion/completions/korvena-render \
        bin/korvena-seal share/man/man1/korvena-seal.1.gz share/bash-completion/completions/korvena-seal \
        share/zsh/vendor-completions/_korvena-render \
        include/korvena/render/Graphicscript.h include/korvena/render/Export.h \
        lib/cmake/Korvena/KorvenaConfig.cmake; do
    [ -e "$prefix/$file" ] || { echo "not installed: $file" >&2; exit 1; }
done
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$prefix/share/applications/korvena.desktop"
fi
if command -v xmllint >/dev/null; then
    xmllint --noout "$prefix/share/mime/packages/korvena.xml" \
        "$prefix/share/icons/hicolor/scalable/apps/korvena.svg"
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$prefix/share/metainfo/org.korvena.Korvena.metainfo.xml"
fi
# Every icon has the size its folder says.
for size in 16 24 32 48 64 128 256; do
    icon="$prefix/share/icons/hicolor/${size}x${size}/apps/korvena.png"
    file "$icon" | grep -q "PNG image data, $size x $size" || { file "$icon" >&2; exit 1; }
done
grep -q '^Exec=korvena-render .*--size %s' "$prefix/share/thumbnailers/korvena.thumbnailer"
# The installed completions name korvena-render and the shells read them.
grep -q '^complete .* korvena-render$' "$prefix/share/bash-completion/completions/korvena-render"
bash -n "$prefix/share/bash-completion/completions/korvena-render"
grep -q '^#compdef korvena-render$' "$prefix/share/zsh/vendor-completions/_korvena-render"
if command -v zsh >/dev/null; then
    zsh -n "$prefix/share/zsh/vendor-completions/_korvena-render"
fi

cmake -S "$source" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="$flags" >/dev/null
cmake --build "$work/build" >/dev/null
# Without a display and without a platform named: the library picks one that needs neither.
output=$(env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY "$work/build/consumer")
echo "consumer: $output"
[ "$output" = "400 x 300 at 9999, text drawn" ]
# A program that links only the core maps no Qt, no X11, no GL.
if ldd "$work/build/consumer" | grep -E 'libQt|libX11|libxcb|libGL|libEGL'; then
    echo "the core pulls in a toolkit (above)" >&2
    exit 1
fi
# The vector outputs and the C interface are installed, and found from the prefix.
for file in include/korvena.h include/korvena/draw/Picture.h; do
    [ -e "$prefix/$file" ] || { echo "not installed: $file" >&2; exit 1; }
done
module=$(find "$prefix" -name korvena-vector-outputs.so | head -1)
[ -n "$module" ] || { echo "not installed: korvena-vector-outputs.so" >&2; exit 1; }
find "$prefix" -name 'libkorvena.so*' | grep -q . || { echo "not installed: libkorvena.so" >&2; exit 1; }
printf 'Size 20 10\nLine 0 0 19 9\n' | "$prefix/bin/korvena-render" -o "$work/out.svg" -
grep -q '<svg' "$work/out.svg"

# The installed renderer runs on its own.
printf 'Size 20 10\n' | "$prefix/bin/korvena-render" -o "$work/out.png" -
[ -s "$work/out.png" ]

# The libraries built as shared ones, installed and used the same way (not under the
# sanitizers, whose runtime every consumer of a shared build would need).
if [ -z "$flags" ]; then
    root=$(cd "$source/../../.." && pwd)
    shared="$work/shared"
    cmake -S "$root" -B "$shared/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DBUILD_SHARED_LIBS=ON -DBUILD_TESTING=OFF -DKORVENA_BUILD_GUI=OFF >/dev/null
    cmake --build "$shared/build" >/dev/null
    cmake --install "$shared/build" --prefix "$shared/prefix" >/dev/null
    find "$shared/prefix" -name 'libkorvena_render.so*' | grep -q . ||
        { echo "no shared libkorvena_render installed" >&2; exit 1; }
    cmake -S "$source" -B "$shared/consumer" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_PREFIX_PATH="$shared/prefix" >/dev/null
    cmake --build "$shared/consumer" >/dev/null
    output=$(env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY "$shared/consumer/consumer")
    echo "shared consumer: $output"
    [ "$output" = "400 x 300 at 9999, text drawn" ]
    printf 'Size 20 10\n' | "$shared/prefix/bin/korvena-render" -o "$shared/out.png" -
    [ -s "$shared/out.png" ]
fi
