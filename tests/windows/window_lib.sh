# Shell helpers of the tests that drive the real sorvane.exe under Wine from
# outside; sourced.

# Polls `condition` (a command) for up to `seconds`.
wait_for() {
  local seconds="$1"
  shift
  for _ in $(seq 1 $((seconds * 5))); do
    "$@" && return 0
    sleep 0.2
  done
  return 1
}

# The X windows titled "Sorvane", one id a line.
window() { xdotool search --name '^Sorvane$' 2>/dev/null; }
one_window() { [ "$(window | wc -l)" -eq 1 ]; }
no_window() { [ "$(window | wc -l)" -eq 0 ]; }

# Asks every sorvane.exe to close as its close box does (WM_CLOSE through
# Wine's taskkill), so that the process ends rather than losing only its X
# window. WINE is the Wine loader.
close_sorvane() { "$1" taskkill /im sorvane.exe >/dev/null 2>&1 || true; }
