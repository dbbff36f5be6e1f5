#!/usr/bin/env bash
# Remakes data/icons/sorvane.ico, the Windows programs' icon, from the
# envelope the Qt window draws (tools/render_icon.cpp, built in build/ or
# BUILD_DIR), so that Windows shows the same picture as the Linux menu.
# The Windows cross build has no Qt, hence the .ico is kept in the
# repository; run this after changing the drawing, and commit the result.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh
install_missing icoutils
build="${BUILD_DIR:-build}"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2 --target sorvane-render-icon

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
args=() pngs=()
for size in 16 24 32 48 64 128 256; do
  args+=("$size" "$work/$size.png")
  pngs+=("$work/$size.png")
done
"$build/sorvane-render-icon" "${args[@]}"
# The small sizes as bitmaps (any Windows reads them), 256 as PNG, as
# Windows keeps its own large icons.
icotool -c -o data/icons/sorvane.ico "${pngs[@]:0:6}" -r "${pngs[6]}"
echo "wrote data/icons/sorvane.ico"
