#!/usr/bin/env bash
# Cross-builds the Windows programs with mingw-w64, installing what is
# missing: the 64-bit build into build-windows/ and, with --i686, the 32-bit
# one into build-windows-i686/ as well, each with its installer
# (Sorvane-Setup-<version>.exe). Extra targets may be named after
# the options (build-windows.sh platform_tests).
# The folders may be changed with BUILD_DIR and BUILD_DIR_I686.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-windows-deps.sh

i686=0
targets=()
for arg in "$@"; do
  case "$arg" in
    --i686) i686=1 ;;
    *) targets+=("$arg") ;;
  esac
done

# The programs of this build: the window joins the tools once it exists.
programs=(sorvane-list sorvane-queue)
[ -d src/win32 ] && programs+=(sorvane)

. scripts/lib.sh
build() {  # build <folder> <x86_64|i686> <targets...>
  local dir="$1" arch="$2"
  shift 2
  configure_mingw "$dir" "$arch" -DSORVANE_WITH_BENCH=OFF
  cmake --build "$dir" -j2 --target "$@"
}

dir="${BUILD_DIR:-build-windows}"
build "$dir" x86_64 "${programs[@]}" "${targets[@]}"

# The installer of the programs in folder $1, with a Start-menu shortcut,
# an uninstaller and the icon; further arguments go to makensis (-DPROGRAMS64:
# 64-bit programs, refused on 32-bit Windows).
installer() {
  local folder="$1" bin version
  bin="$(cd "$folder" && pwd)"
  shift
  version="$(sed -n 's/^project(Sorvane VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
  makensis -V2 -DVERSION="$version" -DBINDIR="$bin" "$@" \
    -DOUTFILE="$bin/Sorvane-Setup-$version.exe" packaging/windows/sorvane.nsi
  echo "built $folder/Sorvane-Setup-$version.exe"
}

[ -f "$dir/sorvane.exe" ] && installer "$dir" -DPROGRAMS64
if [ "$i686" -eq 1 ]; then
  dir_i686="${BUILD_DIR_I686:-build-windows-i686}"
  build "$dir_i686" i686 "${programs[@]}"
  [ -f "$dir_i686/sorvane.exe" ] && installer "$dir_i686"
fi
