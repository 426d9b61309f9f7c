#!/usr/bin/env bash
# cli-merge.sh — the whole command line on the benchmark corpus's twenty PDFs:
# `folivo-cli -o OUT.pdf pdf/*.pdf` against `qpdf --empty --pages pdf/*.pdf --
# --object-streams=generate OUT.pdf`, wall time and peak memory (/usr/bin/time -v), in the
# same run, alternating. finishing.sh measures the finishing job alone; this one adds what
# the program does around it: starting, reading the arguments, adding the sources (each PDF
# opened to count its pages, the document kept for the merge) and the export.
#
# It also prints what starting alone costs (`folivo-cli --version` against
# `qpdf --version`), the part of the difference no PDF work can remove.
#
# Env: BENCH_CORPUS (default /work/bench-corpus, made by ../shared/bench/make-corpus.sh),
#      FOLIVO_CLI (default <repo>/build/rel/bin/folivo-cli, a Release build),
#      ROUNDS (default 7), LIMIT (default 1.1, on the wall time).
set -euo pipefail

HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/.." && pwd)
CORPUS=${BENCH_CORPUS:-/work/bench-corpus}
CLI=${FOLIVO_CLI:-$ROOT/build/rel/bin/folivo-cli}
ROUNDS=${ROUNDS:-7}
LIMIT=${LIMIT:-1.1}

[ -x "$CLI" ] || { echo "no folivo-cli at $CLI (build with -DCMAKE_BUILD_TYPE=Release)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time missing (Debian package time)" >&2; exit 2; }
if [ ! -d "$CORPUS/pdf" ]; then
  echo "no $CORPUS/pdf: build the corpus with BENCH_CORPUS=$CORPUS make-corpus.sh" >&2
  exit 2
fi
mapfile -t PDFS < <(find "$CORPUS/pdf" -maxdepth 1 -name '*.pdf' | sort)

OUT=$(mktemp -d "${TMPDIR:-/tmp}/cli-merge-bench.XXXXXX")
trap 'rm -rf "$OUT"' EXIT

# measure FILE COMMAND...: appends "wall-ms peak-kB" of one run to FILE.
measure() {
  local file=$1
  shift
  /usr/bin/time -v -o "$OUT/time" "$@" >/dev/null 2>&1 || true
  awk -F': ' '
    /Elapsed \(wall clock\)/ { n = split($2, t, ":"); s = 0; for (i = 1; i <= n; ++i) s = s * 60 + t[i]; ms = s * 1000 }
    /Maximum resident set size/ { kb = $2 }
    END { printf "%d %d\n", ms, kb }' "$OUT/time" >>"$file"
}
median_of() { # FILE COLUMN
  awk -v c="$2" '{ print $c }' "$1" | sort -n |
    awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

cat "${PDFS[@]}" >/dev/null
: >"$OUT/q"
: >"$OUT/f"
: >"$OUT/qv"
: >"$OUT/fv"
measure /dev/null qpdf --empty --pages "${PDFS[@]}" -- --object-streams=generate "$OUT/qpdf.pdf"
measure /dev/null "$CLI" -o "$OUT/folivo.pdf" "${PDFS[@]}"
for _ in $(seq "$ROUNDS"); do
  measure "$OUT/q" qpdf --empty --pages "${PDFS[@]}" -- --object-streams=generate "$OUT/qpdf.pdf"
  measure "$OUT/f" "$CLI" -o "$OUT/folivo.pdf" "${PDFS[@]}"
  measure "$OUT/qv" qpdf --version
  measure "$OUT/fv" "$CLI" --version
done

QW=$(median_of "$OUT/q" 1)
FW=$(median_of "$OUT/f" 1)
QM=$(($(median_of "$OUT/q" 2) / 1024))
FM=$(($(median_of "$OUT/f" 2) / 1024))
QVW=$(median_of "$OUT/qv" 1)
FVW=$(median_of "$OUT/fv" 1)
QVM=$(($(median_of "$OUT/qv" 2) / 1024))
FVM=$(($(median_of "$OUT/fv" 2) / 1024))
RATIO=$(awk -v f="$FW" -v q="$QW" 'BEGIN { printf "%.2f", f / q }')
MRATIO=$(awk -v f="$FM" -v q="$QM" 'BEGIN { printf "%.2f", f / q }')
PAGES_IN=0
for f in "${PDFS[@]}"; do PAGES_IN=$((PAGES_IN + $(qpdf --show-npages "$f"))); done
PAGES_F=$(qpdf --show-npages "$OUT/folivo.pdf")
CHECK=0
qpdf --check "$OUT/folivo.pdf" >/dev/null 2>&1 || CHECK=$?

echo "${#PDFS[@]} PDFs ($PAGES_IN pages) from $CORPUS/pdf through the whole program, median of $ROUNDS rounds"
echo "| run | wall ms | peak MB |"
echo "|---|---|---|"
echo "| qpdf --empty --pages ... --object-streams=generate | $QW | $QM |"
echo "| folivo-cli -o | $FW | $FM |"
echo "| ratio | $RATIO | $MRATIO |"
echo "| qpdf --version (starting alone) | $QVW | $QVM |"
echo "| folivo-cli --version (starting alone) | $FVW | $FVM |"
echo "pages written $PAGES_F of $PAGES_IN; qpdf --check of Folivo's output: exit $CHECK"

if [ "$PAGES_F" -ne "$PAGES_IN" ] || [ "$CHECK" -ne 0 ]; then
  echo "FAIL: Folivo's output is not a clean merge of every page" >&2
  exit 1
fi
if awk -v r="$RATIO" -v l="$LIMIT" 'BEGIN { exit !(r > l) }'; then
  echo "FAIL: folivo-cli took more than $LIMIT times qpdf's time" >&2
  exit 1
fi
echo PASS
