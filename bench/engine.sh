#!/usr/bin/env bash
# engine.sh — folivo-cli turning the corpus's fifty 12-megapixel photographs (jpg12/) into
# one PDF at JPEG quality 0.85, timed in the same run, round by round, against a bare
# libjpeg-turbo decode and encode of the same files at the same quality
# (`djpeg FILE | cjpeg -quality 85`, libjpeg-turbo-progs), which is the least any
# re-encoding can cost. Then the peak memory of folivo-cli on the 100-megapixel photograph
# (huge/), streamed, turned a quarter, and reduced.
#
# A measurement, not a test: it prints the figures and whether they meet the targets
# (at most LIMIT times the bare codec per page; under 1 GiB for the large photograph).
#
# Env: BENCH_CORPUS (default /work/bench-corpus, made by ../shared/bench/make-corpus.sh),
#      FOLIVO_CLI (default <repo>/build-engine/bin/folivo-cli, a Release build),
#      ROUNDS (default 5; each round runs both, the order alternating), LIMIT (default 1.3).
set -euo pipefail

HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/.." && pwd)
CORPUS=${BENCH_CORPUS:-/work/bench-corpus}
CLI=${FOLIVO_CLI:-$ROOT/build-engine/bin/folivo-cli}
ROUNDS=${ROUNDS:-5}
LIMIT=${LIMIT:-1.3}

for tool in djpeg cjpeg; do
  command -v "$tool" >/dev/null || { echo "$tool missing: apt-get install libjpeg-turbo-progs" >&2; exit 2; }
done
[ -x /usr/bin/time ] || { echo "/usr/bin/time missing: apt-get install time" >&2; exit 2; }
[ -x "$CLI" ] || { echo "no folivo-cli at $CLI (build with -DCMAKE_BUILD_TYPE=Release)" >&2; exit 2; }
mapfile -t PHOTOS < <(find "$CORPUS/jpg12" -maxdepth 1 -name '*.jpg' 2>/dev/null | sort)
HUGE=$CORPUS/huge/huge-100mp.jpg
if [ "${#PHOTOS[@]}" -eq 0 ] || [ ! -f "$HUGE" ]; then
  echo "no corpus in $CORPUS: build it with BENCH_CORPUS=$CORPUS make-corpus.sh" >&2
  exit 2
fi
N=${#PHOTOS[@]}

OUT=$(mktemp -d "${TMPDIR:-/tmp}/engine-bench.XXXXXX")
trap 'rm -rf "$OUT"' EXIT
cat "${PHOTOS[@]}" "$HUGE" >/dev/null # same page cache state for both sides

# "wall_ms cpu_ms peak_kb" of one call, from /usr/bin/time.
measure() {
  local report
  report=$(/usr/bin/time -f '%e %U %S %M' "$@" 2>&1 >/dev/null | tail -n 1)
  awk '{ printf "%d %d %d\n", $1 * 1000, ($2 + $3) * 1000, $4 }' <<<"$report"
}

run_folivo() {
  measure "$CLI" --quality 0.85 -o "$OUT/folivo.pdf" "${PHOTOS[@]}"
}
run_codec() {
  # shellcheck disable=SC2016
  measure bash -c 'for f in "$@"; do djpeg "$f" | cjpeg -quality 85 >"$0"; done' \
    "$OUT/codec.jpg" "${PHOTOS[@]}"
}

echo "engine benchmark: $N photographs of ${CORPUS}/jpg12, quality 0.85, $ROUNDS rounds, $(nproc) cores"
printf '%-6s %14s %14s %16s %16s %8s %8s\n' round folivo-ms/page codec-ms/page folivo-cpu/page codec-cpu/page ratio cpu-ratio
ratios=()
for round in $(seq 1 "$ROUNDS"); do
  if [ $((round % 2)) = 1 ]; then
    read -r fw fc fm < <(run_folivo)
    read -r cw cc _ < <(run_codec)
  else
    read -r cw cc _ < <(run_codec)
    read -r fw fc fm < <(run_folivo)
  fi
  [ -s "$OUT/folivo.pdf" ] || { echo "folivo-cli wrote nothing" >&2; exit 1; }
  ratio=$(awk -v a="$fw" -v b="$cw" 'BEGIN { printf "%.2f", a / b }')
  cpu_ratio=$(awk -v a="$fc" -v b="$cc" 'BEGIN { printf "%.2f", a / b }')
  ratios+=("$ratio")
  printf '%-6s %14.1f %14.1f %16.1f %16.1f %8s %8s\n' "$round" \
    "$(awk -v v="$fw" -v n="$N" 'BEGIN { print v / n }')" "$(awk -v v="$cw" -v n="$N" 'BEGIN { print v / n }')" \
    "$(awk -v v="$fc" -v n="$N" 'BEGIN { print v / n }')" "$(awk -v v="$cc" -v n="$N" 'BEGIN { print v / n }')" \
    "$ratio" "$cpu_ratio"
done
median=$(printf '%s\n' "${ratios[@]}" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }')
pdf_mb=$(awk -v b="$(stat -c %s "$OUT/folivo.pdf")" 'BEGIN { printf "%.1f", b / 1048576 }')
echo "median wall ratio folivo/codec per page: $median (limit $LIMIT); PDF $pdf_mb MB, folivo-cli peak ${fm} KB"
if awk -v r="$median" -v l="$LIMIT" 'BEGIN { exit !(r <= l) }'; then
  echo "speed: within the limit"
else
  echo "speed: OVER the limit"
fi

echo
echo "peak memory on $(basename "$HUGE") ($(vipsheader -f width "$HUGE" 2>/dev/null || echo ?)x$(vipsheader -f height "$HUGE" 2>/dev/null || echo ?)):"
over=0
for variant in "streamed:" "turned a quarter:--rotate 90" "reduced to 150 dpi:--downsample 150" \
  "on an A4 page, grey:--page setup --color gray"; do
  label=${variant%%:*}
  read -r -a flags <<<"${variant#*:}"
  read -r w c m < <(measure "$CLI" "${flags[@]}" -o "$OUT/huge.pdf" "$HUGE")
  printf '  %-22s %7d KB peak  %6d ms wall  %6d ms cpu\n' "$label" "$m" "$w" "$c"
  [ "$m" -lt 1048576 ] || over=1
done
if [ "$over" = 0 ]; then echo "memory: under 1 GiB"; else echo "memory: OVER 1 GiB"; fi
