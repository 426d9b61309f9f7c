#!/usr/bin/env bash
# finishing.sh — merging the benchmark corpus's twenty PDFs with Folivo's finishing
# job, against `qpdf --empty --pages ... -- --object-streams=generate` on the same
# files in the same run. Fails when Folivo takes more than LIMIT times qpdf's time.
#
# Env: BENCH_CORPUS (default /work/bench-corpus, made by ../shared/bench/make-corpus.sh),
#      BENCH_BUILD (Release build folder, default <repo>/build-fin-release),
#      ROUNDS (default 7; each round runs both, alternating), LIMIT (default 1.25).
set -euo pipefail

HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/.." && pwd)
CORPUS=${BENCH_CORPUS:-/work/bench-corpus}
BUILD=${BENCH_BUILD:-$ROOT/build-fin-release}
ROUNDS=${ROUNDS:-7}
LIMIT=${LIMIT:-1.25}

if [ ! -d "$CORPUS/pdf" ]; then
  echo "no $CORPUS/pdf: build the corpus with BENCH_CORPUS=$CORPUS make-corpus.sh" >&2
  exit 2
fi
mapfile -t PDFS < <(find "$CORPUS/pdf" -maxdepth 1 -name '*.pdf' | sort)
if [ "${#PDFS[@]}" -ne 20 ]; then
  echo "expected 20 PDFs in $CORPUS/pdf, found ${#PDFS[@]}" >&2
  exit 2
fi

cmake -S "$HERE/finishing" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD" --target finishing-merge >/dev/null
DRIVER="$BUILD/finishing-merge"

OUT=$(mktemp -d "${TMPDIR:-/tmp}/finishing-bench.XXXXXX")
trap 'rm -rf "$OUT"' EXIT

run_qpdf() {
  # Exit 3 means warnings about the inputs, the output is written.
  qpdf --empty --pages "${PDFS[@]}" -- --object-streams=generate "$OUT/qpdf.pdf" || [ $? -eq 3 ]
}
run_folivo() {
  "$DRIVER" "$OUT/folivo.pdf" "${PDFS[@]}"
}

# Wall milliseconds of one call.
wall_ms() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}

median() {
  sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# Peak resident memory in MB of one call.
peak_mb() {
  /usr/bin/time -f '%M' -o "$OUT/mem" "$@" >/dev/null 2>&1 || true
  awk '{ printf "%.0f", $1 / 1024 }' "$OUT/mem"
}

cat "${PDFS[@]}" >/dev/null # both start from a warm page cache
run_qpdf >/dev/null 2>&1
run_folivo >/dev/null 2>&1

: >"$OUT/q"
: >"$OUT/f"
for _ in $(seq "$ROUNDS"); do
  wall_ms run_qpdf >>"$OUT/q"
  wall_ms run_folivo >>"$OUT/f"
done
Q=$(median <"$OUT/q")
F=$(median <"$OUT/f")
RATIO=$(awk -v f="$F" -v q="$Q" 'BEGIN { printf "%.2f", f / q }')

QMEM=$(peak_mb qpdf --empty --pages "${PDFS[@]}" -- --object-streams=generate "$OUT/qpdf.pdf")
FMEM=$(peak_mb "$DRIVER" "$OUT/folivo.pdf" "${PDFS[@]}")

PAGES_IN=0
for f in "${PDFS[@]}"; do PAGES_IN=$((PAGES_IN + $(qpdf --show-npages "$f"))); done
PAGES_Q=$(qpdf --show-npages "$OUT/qpdf.pdf")
PAGES_F=$(qpdf --show-npages "$OUT/folivo.pdf")
CHECK=0
qpdf --check "$OUT/folivo.pdf" >/dev/null 2>&1 || CHECK=$?

echo "finishing merge of ${#PDFS[@]} PDFs ($PAGES_IN pages) from $CORPUS/pdf, median of $ROUNDS rounds"
echo "| run | wall ms | peak MB | output bytes | pages |"
echo "|---|---|---|---|---|"
echo "| qpdf --empty --pages ... --object-streams=generate | $Q | $QMEM | $(stat -c %s "$OUT/qpdf.pdf") | $PAGES_Q |"
echo "| Folivo MergeOutputPDFFiles | $F | $FMEM | $(stat -c %s "$OUT/folivo.pdf") | $PAGES_F |"
echo "ratio Folivo / qpdf: $RATIO (limit $LIMIT); qpdf --check of Folivo's output: exit $CHECK"

if [ "$PAGES_F" -ne "$PAGES_IN" ] || [ "$CHECK" -ne 0 ]; then
  echo "FAIL: Folivo's output is not a clean merge of every page" >&2
  exit 1
fi
if awk -v r="$RATIO" -v l="$LIMIT" 'BEGIN { exit !(r > l) }'; then
  echo "FAIL: Folivo took more than $LIMIT times qpdf's time" >&2
  exit 1
fi
echo "PASS"
