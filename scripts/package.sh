#!/usr/bin/env bash
# Builds the Debian package build/sorvane_<version>_<arch>.deb (the build
# folder is build/ unless BUILD_DIR says otherwise). Installs what is
# missing first: the build's packages, dpkg-dev, file and
# desktop-file-utils for the package itself, and lintian, which
# scripts/test-package.sh checks it with.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build}"

scripts/install-deps.sh
. scripts/lib.sh
install_missing dpkg-dev file desktop-file-utils lintian

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2
desktop-file-validate data/sorvane.desktop
rm -f "$build"/sorvane_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/sorvane_*.deb)
# A new version needs its changelog entry, else the package ships the old one.
version="$(dpkg-deb -f "$deb" Version)"
logged="$(dpkg-parsechangelog -l packaging/debian/changelog -S Version)"
if [ "$logged" != "$version" ]; then
  echo "package.sh: packaging/debian/changelog has no entry for $version (newest: $logged)" >&2
  exit 1
fi
echo "built $deb"
dpkg-deb -f "$deb" Package Version Architecture Depends Recommends
