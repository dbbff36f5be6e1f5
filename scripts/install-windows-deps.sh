#!/usr/bin/env bash
# Installs the Debian packages of the Windows build when any is missing:
# the mingw-w64 cross compilers and GoogleTest's sources, and with --test
# also Wine to run the tests and icoutils to read the icon back. Runs
# apt-get only when something is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  cmake make
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
  googletest nsis
)
if [ "${1:-}" = "--test" ]; then
  packages+=(wine64 wine g++ libgtest-dev libgmock-dev xvfb xauth xdotool icoutils)
fi

. scripts/lib.sh
install_missing "${packages[@]}"
