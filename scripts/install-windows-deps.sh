#!/usr/bin/env bash
# Installs the Debian packages of the Windows build when any is missing:
# the mingw-w64 cross compilers and GoogleTest's sources, and with --test
# also Wine to run the tests. Runs apt-get only when something is missing.
set -euo pipefail

packages=(
  cmake make
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
  googletest nsis
)
if [ "${1:-}" = "--test" ]; then
  packages+=(wine64 wine g++ libgtest-dev libgmock-dev xvfb xauth xdotool)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
