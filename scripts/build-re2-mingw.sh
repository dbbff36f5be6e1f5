#!/usr/bin/env bash
# build-re2-mingw.sh ARCH PREFIX: RE2 as a static library for Windows, ARCH
# x86_64 or i686, built with this repository's mingw-w64 toolchain files and
# installed into PREFIX: lib/libre2.a, include/re2/, lib/cmake/re2/ (for
# find_package(re2 CONFIG)) and share/doc/re2/LICENSE.
#
# No mingw build of RE2 is packaged, so this builds Debian's own source
# package of the version the Linux build links (libre2-dev). apt-get source
# fetches it into build-deps/re2-source/ (SORVANE_DEPS_DIR changes
# build-deps/) through a private deb-src list made from the machine's own
# apt sources, which stay untouched; apt checks the files against the signed
# archive index and dpkg-source checks them again on unpacking. The Debian
# tarball leaves out three generated tables: they are made again from the
# package's own scripts and Debian's Unicode data, as the package's build does.
#
# Does nothing when PREFIX already holds this version for ARCH. On failure
# exits non-zero and says which step failed and why.
set -euo pipefail
cd "$(dirname "$0")/.."

# The Debian source version; the stamp below records it with the recipe's
# revision, so a change of either builds again.
re2_version="20220601+dfsg-1"
recipe=1

fail() {
  echo "build-re2-mingw: $*" >&2
  exit 1
}

[ $# -eq 2 ] || fail "usage: scripts/build-re2-mingw.sh x86_64|i686 PREFIX"
arch="$1"
case "$arch" in
  x86_64 | i686) ;;
  *) fail "unknown ARCH '$arch': x86_64 or i686" ;;
esac
mkdir -p "$2"
prefix="$(cd "$2" && pwd)"
stamp="$prefix/lib/cmake/re2/sorvane-re2.stamp"
want="re2 $re2_version $arch recipe $recipe"

built() {
  [ -f "$prefix/lib/libre2.a" ] && [ -f "$prefix/lib/cmake/re2/re2Config.cmake" ] &&
    [ "$(cat "$stamp" 2>/dev/null)" = "$want" ]
}
built && exit 0

deps="${SORVANE_DEPS_DIR:-build-deps}"
case "$deps" in
  /*) cache="$deps/re2-source" ;;
  *) cache="$PWD/$deps/re2-source" ;;
esac
mkdir -p "$cache"
# One build at a time per cache: the two arches and two checkouts' runs
# share the download and the unpacked source.
exec 9>"$cache/lock"
flock 9
built && exit 0

# What each step needs, said once and up front.
triplet="$arch-w64-mingw32"
missing=()
for tool in apt-get dpkg-source perl python3 cmake make "$triplet-g++-posix"; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
[ -f /usr/share/unicode/CaseFolding.txt ] || missing+=("/usr/share/unicode (unicode-data)")
python3 -c 'import six' 2>/dev/null || missing+=("python3 six (python3-six)")
[ ${#missing[@]} -eq 0 ] ||
  fail "missing ${missing[*]}; scripts/install-windows-deps.sh installs them"

# deb_src_sources DIR: DIR/sources.list and DIR/sources.list.d/ holding a
# deb-src entry for each enabled deb entry of the machine's apt sources.
deb_src_sources() {
  local dir="$1" etc parts list f
  eval "$(apt-config shell etc Dir::Etc/d parts Dir::Etc::sourceparts/d list Dir::Etc::sourcelist/f)"
  rm -rf "$dir/sources.list.d"
  mkdir -p "$dir/sources.list.d"
  : >"$dir/sources.list"
  for f in "${list:-${etc}sources.list}" "${parts:-${etc}sources.list.d/}"*.list; do
    [ -f "$f" ] || continue
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >>"$dir/sources.list"
  done
  for f in "${parts:-${etc}sources.list.d/}"*.sources; do
    [ -f "$f" ] || continue
    # Each stanza (blank-line separated) whose Types has "deb" and that is
    # not disabled, with its Types made "deb-src"; other fields kept as they are.
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
      /(^|\n)Enabled:[ \t]*[Nn]o/ { next }
      /(^|\n)Types:[^\n]*[: \t]deb([ \t]|\n|$)/ {
        s = "\n" $0
        sub(/\nTypes:[^\n]*/, "\nTypes: deb-src", s)
        print substr(s, 2)
      }' "$f" >"$dir/sources.list.d/$(basename "$f")"
  done
  grep -rqs . "$dir/sources.list" "$dir/sources.list.d" ||
    fail "no deb entry in the machine's apt sources to take deb-src entries from"
}

# download: the source package's .dsc and tarballs into $cache/download.
download() {
  local apt="$cache/apt" tmp="$cache/download.partial" apt_options log
  deb_src_sources "$apt"
  mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial"
  apt_options=(-o "Dir::Etc::SourceList=$apt/sources.list"
    -o "Dir::Etc::SourceParts=$apt/sources.list.d"
    -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache")
  log="$cache/apt.log"
  echo "build-re2-mingw: downloading Debian's re2 $re2_version source"
  # A source list that cannot be read (a third-party one without deb-src)
  # makes update fail while Debian's own list may still have come: the
  # source download below decides, and shows this log when it fails.
  apt-get "${apt_options[@]}" -q update >"$log" 2>&1 || true
  rm -rf "$tmp"
  mkdir -p "$tmp"
  # apt downloads as its own user where it can write: let it write here.
  if [ "$(id -u)" -eq 0 ] && id _apt >/dev/null 2>&1; then
    chown _apt "$tmp"
  fi
  if ! (cd "$tmp" && apt-get "${apt_options[@]}" -q source --download-only "re2=$re2_version") \
      >>"$log" 2>&1; then
    cat "$log" >&2
    fail "apt-get source re2=$re2_version failed (above): the network, the Debian archive's" \
      "deb-src index or that version is not reachable from this machine's apt sources"
  fi
  rm -rf "$cache/download"
  mv "$tmp" "$cache/download"
}

# unpack: the checked, patched source with its tables in $cache/source.
unpack() {
  local dsc="$cache/download/re2_$re2_version.dsc" tmp="$cache/source.partial"
  rm -rf "$tmp"
  dpkg-source -q --no-copy -x "$dsc" "$tmp" >"$cache/unpack.log" 2>&1 || {
    cat "$cache/unpack.log" >&2
    fail "dpkg-source could not check or unpack $dsc (above)"
  }
  # The tables the Debian tarball leaves out, from Debian's Unicode data
  # (its debian/patches point unicode.py there).
  (
    cd "$tmp/re2"
    perl make_perl_groups.pl >perl_groups.cc
    python3 make_unicode_casefold.py >unicode_casefold.cc
    python3 make_unicode_groups.py >unicode_groups.cc
  ) 2>"$cache/tables.log" || {
    cat "$cache/tables.log" >&2
    fail "the RE2 tables could not be made (above)"
  }
  rm -rf "$cache/source"
  mv "$tmp" "$cache/source"
  echo "$re2_version" >"$cache/source/.sorvane-version"
}

[ -f "$cache/download/re2_$re2_version.dsc" ] || download
[ "$(cat "$cache/source/.sorvane-version" 2>/dev/null)" = "$re2_version" ] || unpack

build="$cache/build-$arch"
rm -rf "$build" "$prefix/include/re2" "$prefix/lib/cmake/re2" "$prefix/lib/libre2.a"
echo "build-re2-mingw: building RE2 for $arch into $prefix"
{
  cmake -S "$cache/source" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-$arch.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DRE2_BUILD_TESTING=OFF \
    -DCMAKE_INSTALL_PREFIX="$prefix" &&
    cmake --build "$build" -j2 &&
    cmake --install "$build"
} >"$cache/build-$arch.log" 2>&1 || {
  tail -n 40 "$cache/build-$arch.log" >&2
  fail "building RE2 for $arch failed (above; all of it in $cache/build-$arch.log)"
}
install -D -m 644 "$cache/source/LICENSE" "$prefix/share/doc/re2/LICENSE"
echo "$want" >"$stamp"
echo "build-re2-mingw: RE2 $re2_version for $arch in $prefix ($SECONDS s)"
