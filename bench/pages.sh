#!/usr/bin/env bash
# pages.sh — `folivo-cli -o OUT.pdf BIG.pdf` on one long PDF of 1,250, 2,500, 5,000 and
# 10,000 pages, against `qpdf --empty --pages BIG.pdf -- --object-streams=generate` on the
# same file in the same run. Doubling the pages should at most double the time, so the
# largest file may cost at most its share of pages times the smallest one's; Folivo should
# stay within LIMIT times qpdf's time.
#
# The files are made by make-pages.py (python3, standard library only): pages shaped like a
# long manual, with nested page tree nodes, links, bookmarks, named destinations and page
# labels. With FORMS=1 every page also draws a form of its own out of one resource
# dictionary that all pages share; qpdf itself takes minutes on those, so only Folivo runs.
# BIG=200000 adds one run of Folivo alone on a file of that many pages (a few minutes).
# NAMES=flat gives the files one unsorted array of names, every link a named destination
# and half of those a name the file lacks, and merges each after a one-page PDF (both
# programs), so that Folivo looks up every link's name to repair it.
#
# A measurement with a verdict: it prints one row per size and fails when a ratio to qpdf is
# over LIMIT, or when the largest file costs more than TOLERANCE times its share of pages
# times the smallest one's (both on CPU time). Single doublings are printed, not judged: at
# some sizes glibc's allocator hands memory back to the system and takes it again far more
# often (qpdf alone shows it too), so one step of the curve can cost 2.5 times and the next
# 1.2 times.
#
# Env: FOLIVO_CLI (default <repo>/build/rel/bin/folivo-cli, a Release build),
#      PAGES (default "1250 2500 5000 10000"), ROUNDS (default 3, alternating, median),
#      LIMIT (default 1.5), TOLERANCE (default 1.15, over the share of pages),
#      FORMS (default 0), BIG (default none), NAMES (default tree; flat).
set -euo pipefail

HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/.." && pwd)
CLI=${FOLIVO_CLI:-$ROOT/build/rel/bin/folivo-cli}
PAGES=${PAGES:-1250 2500 5000 10000}
ROUNDS=${ROUNDS:-3}
LIMIT=${LIMIT:-1.5}
TOLERANCE=${TOLERANCE:-1.15}
FORMS=${FORMS:-0}
BIG=${BIG:-}
NAMES=${NAMES:-tree}

[ -x "$CLI" ] || { echo "no folivo-cli at $CLI (build with -DCMAKE_BUILD_TYPE=Release)" >&2; exit 2; }
command -v python3 >/dev/null || { echo "python3 missing" >&2; exit 2; }
command -v qpdf >/dev/null || { echo "qpdf missing" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time missing (Debian package time)" >&2; exit 2; }

OUT=$(mktemp -d "${TMPDIR:-/tmp}/pages-bench.XXXXXX")
trap 'rm -rf "$OUT"' EXIT

shape=()
[ "$FORMS" = 1 ] && shape=(--shared-forms)
# The files' links are looked up only when a file is not the first of a merge.
lead=()
if [ "$NAMES" = flat ]; then
  shape+=(--flat-names)
  python3 "$HERE/make-pages.py" 1 "$OUT/lead.pdf"
  lead=("$OUT/lead.pdf")
fi

# measure FILE COMMAND...: appends "wall-ms cpu-ms" of one run to FILE.
measure() {
  local file=$1
  shift
  /usr/bin/time -f '%e %U %S' -o "$OUT/time" "$@" >/dev/null 2>&1 || true
  awk '{ printf "%d %d\n", $1 * 1000, ($2 + $3) * 1000 }' "$OUT/time" >>"$file"
}
median_of() { # FILE COLUMN
  awk -v c="$2" '{ print $c }' "$1" | sort -n |
    awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

for n in $PAGES; do
  python3 "$HERE/make-pages.py" "$n" "$OUT/pages-$n.pdf" "${shape[@]}"
  : >"$OUT/f-$n"
  : >"$OUT/q-$n"
done
cat "$OUT"/pages-*.pdf >/dev/null
# Round by round over all sizes, so that a change in the machine's load falls on every size.
for _ in $(seq "$ROUNDS"); do
  for n in $PAGES; do
    file="$OUT/pages-$n.pdf"
    [ "$FORMS" = 1 ] || measure "$OUT/q-$n" qpdf --empty --pages "${lead[@]}" "$file" -- --object-streams=generate "$OUT/qpdf.pdf"
    measure "$OUT/f-$n" "$CLI" -o "$OUT/folivo-$n.pdf" "${lead[@]}" "$file"
  done
done

FAIL=0
PREVIOUS=""
echo "one PDF of N pages through folivo-cli -o, median of $ROUNDS rounds$([ "$FORMS" = 1 ] && echo ', a form per page in shared resources')$([ "$NAMES" = flat ] && echo ', after a one-page PDF, every link through one flat unsorted array of names')"
echo "(the verdicts read CPU time, user and system: the machine's other work moves wall time far more)"
if [ "$FORMS" = 1 ]; then
  echo "| pages | folivo wall ms | folivo CPU ms | CPU ms per page | CPU / CPU at half the pages |"
  echo "|---|---|---|---|---|"
else
  echo "| pages | folivo wall ms | qpdf wall ms | wall ratio | folivo CPU ms | qpdf CPU ms | CPU ratio | CPU / CPU at half the pages |"
  echo "|---|---|---|---|---|---|---|---|"
fi
for n in $PAGES; do
  FW=$(median_of "$OUT/f-$n" 1)
  FC=$(median_of "$OUT/f-$n" 2)
  got=$(qpdf --show-npages "$OUT/folivo-$n.pdf" 2>/dev/null || echo 0)
  if [ "$got" -ne $((n + ${#lead[@]})) ] || ! qpdf --check "$OUT/folivo-$n.pdf" >/dev/null 2>&1; then
    echo "FAIL: the output of $n pages is not a clean PDF of every page ($got pages)" >&2
    FAIL=1
  fi
  STEP="-"
  [ -n "$PREVIOUS" ] && STEP=$(awk -v f="$FC" -v p="$PREVIOUS" 'BEGIN { printf "%.2f", f / p }')
  PREVIOUS=$FC
  if [ -z "${FIRST:-}" ]; then
    FIRST=$FC
    FIRST_PAGES=$n
  fi
  LAST=$FC
  LAST_PAGES=$n
  if [ "$FORMS" = 1 ]; then
    echo "| $n | $FW | $FC | $(awk -v f="$FC" -v n="$n" 'BEGIN { printf "%.3f", f / n }') | $STEP |"
  else
    QW=$(median_of "$OUT/q-$n" 1)
    QC=$(median_of "$OUT/q-$n" 2)
    WRATIO=$(awk -v f="$FW" -v q="$QW" 'BEGIN { printf "%.2f", f / q }')
    CRATIO=$(awk -v f="$FC" -v q="$QC" 'BEGIN { printf "%.2f", f / q }')
    echo "| $n | $FW | $QW | $WRATIO | $FC | $QC | $CRATIO | $STEP |"
    if awk -v r="$CRATIO" -v l="$LIMIT" 'BEGIN { exit !(r > l) }'; then
      echo "FAIL: $n pages took more than $LIMIT times qpdf's CPU time" >&2
      FAIL=1
    fi
  fi
done
rm -f "$OUT"/pages-*.pdf "$OUT"/folivo-*.pdf
GROWTH=$(awk -v l="$LAST" -v f="$FIRST" 'BEGIN { printf "%.2f", l / f }')
SHARE=$(awk -v l="$LAST_PAGES" -v f="$FIRST_PAGES" 'BEGIN { printf "%.2f", l / f }')
echo "CPU at $LAST_PAGES pages / CPU at $FIRST_PAGES pages: $GROWTH for $SHARE times the pages (limit $SHARE x $TOLERANCE)"
if awk -v g="$GROWTH" -v s="$SHARE" -v t="$TOLERANCE" 'BEGIN { exit !(g > s * t) }'; then
  echo "FAIL: the time grew faster than the pages" >&2
  FAIL=1
fi

if [ -n "$BIG" ]; then
  file="$OUT/pages-$BIG.pdf"
  python3 "$HERE/make-pages.py" "$BIG" "$file" "${shape[@]}"
  /usr/bin/time -f '%e %M' -o "$OUT/big" "$CLI" -o "$OUT/folivo.pdf" "$file" >/dev/null 2>&1 || true
  read -r SECONDS_BIG KB_BIG <"$OUT/big"
  got=$(qpdf --show-npages "$OUT/folivo.pdf" 2>/dev/null || echo 0)
  echo "$BIG pages: ${SECONDS_BIG} s, peak $((KB_BIG / 1024)) MB, $got pages written"
  [ "$got" -eq "$BIG" ] || { echo "FAIL: $BIG pages gave $got" >&2; FAIL=1; }
fi

[ "$FAIL" -eq 0 ] && echo PASS
exit "$FAIL"
