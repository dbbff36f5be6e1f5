#!/usr/bin/env bash
# Installs the Debian packages of the Windows build when any is missing:
# the mingw-w64 cross compilers, GoogleTest's sources, what builds RE2 from
# Debian's source package (scripts/build-re2-mingw.sh), and with --test
# also Wine to run the tests and icoutils to read the icon back. Runs
# apt-get only when something is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  cmake make
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
  googletest nsis
  dpkg-dev xz-utils perl python3 python3-six unicode-data
)
if [ "${1:-}" = "--test" ]; then
  packages+=(wine64 wine g++ libgtest-dev libgmock-dev xvfb xauth xdotool icoutils)
  # The 32-bit Wine beside the 64-bit one, for the i686 programs.
  packages+=(wine32:i386)
fi

. scripts/lib.sh
if [ "${1:-}" = "--test" ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo dpkg --add-architecture i386  # install_missing then runs apt-get update
fi
install_missing "${packages[@]}"
