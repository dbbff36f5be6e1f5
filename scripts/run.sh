#!/usr/bin/env bash
# Installs what is missing, builds, writes the demo drive tree and opens the
# window on it. SORVANE_DRIVE_P points at the demo tree unless already set.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
if [ -z "${SORVANE_DRIVE_P:-}" ]; then
  export SORVANE_DRIVE_P="$PWD/build/demo-drive"
  build/sorvane-demo "$SORVANE_DRIVE_P"
fi
exec build/sorvane
