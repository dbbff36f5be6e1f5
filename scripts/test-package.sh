#!/usr/bin/env bash
# CI: builds the Debian package, checks it with lintian (any error or
# warning fails), installs it with apt-get, runs the installed programs from
# PATH on a demo queue that a settings file points at, validates the
# installed desktop entry, then purges the package and checks that none of
# its files is left. Changes the system: run it as root (or
# with sudo) on a machine meant for it. The build folder is build/ unless
# BUILD_DIR says otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

fail() {
  echo "test-package: $*" >&2
  exit 1
}
installed() {
  dpkg-query -W -f='${Status}' sorvane 2>/dev/null | grep -q "install ok installed"
}

scripts/package.sh
deb="$(realpath "$build"/sorvane_*.deb)"
version="$(dpkg-deb -f "$deb" Version)"

# lintian (which package.sh installs): errors and warnings fail, and so do
# the informational tags of unhardened binaries and of the compilers' notes
# left in them. Its note that it runs as root is no finding.
lint="$(lintian --info --display-info "$deb" 2>&1 | grep -v '^running with root privileges' || true)"
[ -z "$lint" ] || printf '%s\n' "$lint"
! grep -Eq '^[EW]: |hardening-|binary-has-unneeded-section' <<<"$lint" ||
  fail "lintian found errors, warnings or unhardened binaries"
echo "lintian: no errors or warnings"

work="$(mktemp -d "${TMPDIR:-/tmp}/sorvane-package-XXXXXX")"
cleanup() {
  if installed; then
    DEBIAN_FRONTEND=noninteractive $sudo apt-get remove --purge -y -qq sorvane >/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

if installed; then
  DEBIAN_FRONTEND=noninteractive $sudo apt-get remove --purge -y -qq sorvane >/dev/null
fi
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "$deb" >/dev/null
installed || fail "the package did not install"

# The installed programs, found on PATH.
for program in sorvane sorvane-list sorvane-queue sorvane-demo; do
  [ "$(command -v "$program")" = "/usr/bin/$program" ] || fail "$program is not /usr/bin/$program"
done
for tool in sorvane-list sorvane-queue; do
  [ "$($tool --version)" = "$tool $version" ] || fail "$tool --version"
done

# A demo queue on drive P:, given by a settings file alone.
sorvane-demo "$work/drive" --jobs 25 >/dev/null
mkdir -p "$work/config/sorvane"
printf '[Drives]\nP = %s\n[Remailers]\nP:\\Mercury = mx1.example.org\n' "$work/drive" \
  >"$work/config/sorvane/sorvane.ini"
env -u SORVANE_DRIVE_P XDG_CONFIG_HOME="$work/config" sorvane-list >"$work/list" 2>"$work/err"
[ ! -s "$work/err" ] || fail "sorvane-list complained: $(cat "$work/err")"
rows=$(($(wc -l <"$work/list") - 2))
jobs=$(tail -n 1 "$work/list" | cut -f 2 | tr -d ' ')
[ "$rows" -gt 0 ] && [ "$rows" = "$jobs" ] || fail "listed $rows rows for $jobs jobs"
echo "installed sorvane-list listed $rows jobs of the demo queue"
env -u SORVANE_DRIVE_P XDG_CONFIG_HOME="$work/config" sorvane-queue hold --all --dry-run \
  >"$work/held" 2>"$work/err" || fail "sorvane-queue hold --dry-run: $(cat "$work/err")"
held=$(grep -c $'\twould move to ' "$work/held" || true)
[ "$held" = "$rows" ] || fail "sorvane-queue would hold $held of $rows jobs"
echo "installed sorvane-queue would hold all $rows jobs (dry run)"

# The installed window starts on the same queue and shows it: a picture of
# the settled window, taken from outside.
env -u SORVANE_DRIVE_P XDG_CONFIG_HOME="$work/config" \
  scripts/screenshot.sh sorvane "$work/shot.png" >/dev/null ||
  fail "the installed window did not show"

desktop-file-validate /usr/share/applications/sorvane.desktop
for f in /usr/share/icons/hicolor/scalable/apps/sorvane.svg \
  /usr/share/icons/hicolor/48x48/apps/sorvane.png \
  /usr/share/doc/sorvane/sorvane.ini /usr/share/doc/sorvane/copyright \
  /usr/share/doc/sorvane/changelog.gz; do
  [ -s "$f" ] || fail "$f is missing"
done

# Purge, then nothing the package installed may be left.
dpkg -L sorvane >"$work/files"
DEBIAN_FRONTEND=noninteractive $sudo apt-get remove --purge -y -qq sorvane >/dev/null
! installed || fail "the package is still installed"
left=0
while IFS= read -r f; do
  if [ -e "$f" ] || [ -L "$f" ]; then
    [ -d "$f" ] && [ ! -L "$f" ] && continue  # shared folders (/usr/share/...) stay
    echo "left behind: $f" >&2
    left=1
  fi
done <"$work/files"
[ ! -e /usr/share/doc/sorvane ] || { echo "left behind: /usr/share/doc/sorvane" >&2; left=1; }
[ "$left" = 0 ] || fail "files left after removal"
echo "test-package: installed, ran and removed $(basename "$deb") cleanly"
