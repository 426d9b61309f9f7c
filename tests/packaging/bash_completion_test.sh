#!/usr/bin/env bash
# Drives the bash completion of folivo-cli as bash does on Tab, and compares the flags it
# offers with the ones folivo-cli --help lists.
#   bash_completion_test.sh COMPLETION_SCRIPT FOLIVO_CLI
set -uo pipefail
script=$1 cli=$2

# shellcheck source=/dev/null
source "$script" || { echo "FAIL: cannot source $script"; exit 1; }

failed=0
fail() { echo "FAIL: $*"; failed=1; }

# The offers for a command line whose last word is being completed; the line is split at
# spaces and "=" the way bash splits it (a line ending in "=" has "=" as its last word).
offers() {
  local line=$1
  line=${line//=/ = }
  read -ra COMP_WORDS <<<"$line"
  [[ $1 == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$1 COMP_POINT=${#1}
  COMPREPLY=()
  _folivo_cli folivo-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" | sort
}

expect() {
  local line=$1 want
  want=$(printf '%s\n' "${@:2}" | sort)
  local got
  got=$(offers "$line")
  [ "$got" = "$want" ] || fail "'$line': offered [$(echo $got)], expected [$(echo $want)]"
}

complete -p folivo-cli 2>/dev/null | grep -q -- '-F _folivo_cli' || fail "complete -p folivo-cli: $(complete -p folivo-cli 2>&1)"

expect "folivo-cli --enc" --encrypt --encrypt-metadata
expect "folivo-cli --encrypt a" aes-128 aes-256-r5 aes-256
expect "folivo-cli --encrypt=a" aes-128 aes-256-r5 aes-256
expect "folivo-cli --encrypt=" none rc4-128 aes-128 aes-256-r5 aes-256
expect "folivo-cli --progress " auto bar none
expect "folivo-cli --paper JIS" JIS-B5
expect "folivo-cli --center " h v both
# A value of the user's own gets no offers, not file names.
expect "folivo-cli --title "
expect "folivo-cli --quality "

# Files: sources and password files any file, -o folders and PDFs, -d folders only.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/scans" "$work/two words"
touch "$work/photo.jpg" "$work/book.PDF" "$work/notes.txt"
cd "$work" || exit 1
expect "folivo-cli " "book.PDF" "notes.txt" "photo.jpg" "scans" "two words"
expect "folivo-cli -o " "book.PDF" "scans" "two words"
expect "folivo-cli --output=" "book.PDF" "scans" "two words"
expect "folivo-cli -d " "scans" "two words"
expect "folivo-cli --password-file n" "notes.txt"
expect "folivo-cli -- --enc"
expect "folivo-cli -r s" "scans"

# Every long flag --help lists is offered, and nothing else.
# Flag lines start at column 2 ("  -o, --output", "      --beside"); wrapped help text further in.
help_flags=$("$cli" --help | grep -oE '^ {2}(-[a-zA-Z], | {4})--[a-z0-9-]+' | grep -oE -- '--[a-z0-9-]+' | sort -u)
[ -n "$help_flags" ] || fail "no flags read from $cli --help"
offered=$(offers "folivo-cli --" | sort -u)
[ "$offered" = "$help_flags" ] || fail "flags offered and listed by --help differ: $(diff <(echo "$offered") <(echo "$help_flags") | grep '^[<>]' | tr '\n' ' ')"
short_help=$("$cli" --help | grep -oE '^ {2}-[a-zA-Z],' | grep -oE -- '-[a-zA-Z]' | sort -u)
short_offered=$(offers "folivo-cli -" | grep -vE -- '^--' | sort -u)
[ "$short_offered" = "$short_help" ] || fail "short flags offered [$(echo $short_offered)], --help lists [$(echo $short_help)]"

[ $failed -eq 0 ] && echo "bash completion offers what folivo-cli reads"
exit $failed
