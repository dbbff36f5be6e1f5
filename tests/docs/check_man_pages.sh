#!/usr/bin/env bash
# The man pages against the programs they describe: every option a
# program's --help names is in its page (data/man/PROGRAM.1), every option
# the page describes (a tag of its tagged paragraphs) is in the --help, and
# groff formats each page without a warning. man and groff come with
# scripts/install-deps.sh: without them the check fails rather than pass
# unseen.
#
#   check_man_pages.sh MAN_FOLDER PROGRAM...
set -uo pipefail

man_folder=$1
shift
failed=0

fail() {
  echo "FAIL: $*" >&2
  failed=1
}

if ! command -v man >/dev/null || ! command -v groff >/dev/null; then
  echo "FAIL: man and groff are needed (scripts/install-deps.sh installs them)" >&2
  exit 1
fi

# The options a --help text names: "--word" and "-0", each once.
options_of() {
  grep -oE -- '(^|[^A-Za-z0-9-])(--[a-z][a-z0-9-]*|-0)([^A-Za-z0-9-]|$)' |
    grep -oE -- '--[a-z][a-z0-9-]*|-0' | sort -u
}

# The page's source with groff's "\-" read as "-".
page_text() {
  sed -e 's/\\-/-/g' "$1"
}

# The options the page describes: those in the tag line after each ".TP".
described_options() {
  page_text "$1" | awk 'tag { print } { tag = ($0 ~ /^\.TP/) }' |
    grep -E '^\.B[IR]? ' | options_of
}

for program in "$@"; do
  name=$(basename "$program")
  page="$man_folder/$name.1"
  if [[ ! -f $page ]]; then
    fail "$name has no man page $page"
    continue
  fi
  help=$("$program" --help 2>/dev/null)
  if [[ -z $help ]]; then
    fail "$name --help printed nothing"
    continue
  fi
  text=$(page_text "$page")
  while read -r option; do
    [[ -z $option ]] && continue
    if ! grep -qE -- "(^|[^A-Za-z0-9-])${option}([^A-Za-z0-9-]|\$)" <<<"$text"; then
      fail "$name --help names $option, $page does not"
    fi
  done < <(options_of <<<"$help")
  help_text=$(sed -e 's/^/ /' <<<"$help")
  while read -r option; do
    [[ -z $option ]] && continue
    if ! grep -qE -- "(^|[^A-Za-z0-9-])${option}([^A-Za-z0-9-]|\$)" <<<"$help_text"; then
      fail "$page describes $option, $name --help does not name it"
    fi
  done < <(described_options "$page")
done

# A fixed width and locale, so that the same page gives the same warnings
# everywhere.
for page in "$man_folder"/*.1; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=w -E UTF-8 -l "$page" 2>&1 >/dev/null)
  if [[ -n $warnings ]]; then
    fail "groff warns on $page:"
    echo "$warnings" >&2
  fi
done

exit $failed
