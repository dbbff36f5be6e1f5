# Helpers of the scripts in this folder; sourced, from the repository root.

# install_missing PACKAGE...: installs with apt-get those of the Debian
# packages that are not installed yet; does nothing when all are.
install_missing() {
  local missing=() p sudo=""
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# start_xvfb SIZE: a virtual display of SIZE (1280x1024x24) on a free-looking
# number, exported as DISPLAY; its process id is left in `xvfb` for the
# caller's cleanup. Wine keeps the display its prefix first started with,
# so this comes before any Wine start.
start_xvfb() {
  local display=":$((90 + RANDOM % 100))"
  Xvfb "$display" -screen 0 "$1" -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  export DISPLAY="$display"
  sleep 1
}

# wine_env PREFIX: exports WINEPREFIX=PREFIX and the Wine environment that
# every run shares (tests/windows/wine.env, which the CMake tests read too).
# Needs no particular working folder.
wine_env() {
  local file line
  file="$(dirname "${BASH_SOURCE[0]}")/../tests/windows/wine.env"
  export WINEPREFIX="$1"
  while IFS= read -r line || [ -n "$line" ]; do
    case "$line" in '' | '#'*) continue ;; esac
    export "${line?}"
  done <"$file"
}

# new_wine_prefix FOLDER: a fresh Wine prefix in FOLDER, its environment
# exported (wine_env), with its server kept running (later starts are fast).
new_wine_prefix() {
  wine_env "$1"
  wineboot -i >/dev/null 2>&1
  /usr/lib/wine/wineserver -p 2>/dev/null || true
}

# configure_mingw FOLDER ARCH [CMAKE_ARGS...]: configures the Windows cross
# build for ARCH (x86_64 or i686) in FOLDER, optimised with debug symbols
# (the test scripts read the programs' symbols), without the Qt window.
# Builds RE2 for ARCH first when missing (scripts/build-re2-mingw.sh, into
# build-deps/mingw-ARCH, or under SORVANE_DEPS_DIR) and points the build at
# it; a failure there stops the caller.
configure_mingw() {
  local dir="$1" arch="$2" deps prefix
  shift 2
  deps="${SORVANE_DEPS_DIR:-build-deps}"
  case "$deps" in
    /*) prefix="$deps/mingw-$arch" ;;
    *) prefix="$PWD/$deps/mingw-$arch" ;;
  esac
  scripts/build-re2-mingw.sh "$arch" "$prefix" || return 1
  # The toolchain looks for packages only under its find roots: the prefix
  # is one of them.
  cmake -S . -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-$arch.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSORVANE_WITH_GUI=OFF \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" "$@" >/dev/null
}
