#!/usr/bin/env bash
# Installs the Debian packages Sorvane needs to build, test and run, when any
# of them is missing. Runs apt-get only when something is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  g++ cmake make pkg-config
  qt6-base-dev qt6-base-private-dev qt6-qpa-plugins libgl-dev libxkbcommon-dev
  libgtest-dev libgmock-dev libbenchmark-dev libre2-dev
  libfuse3-dev fuse3
  xvfb xauth x11-utils fonts-liberation imagemagick xdotool
  at-spi2-core dbus-daemon python3-pyatspi
  man-db groff-base
)

. scripts/lib.sh
install_missing "${packages[@]}"
