#!/usr/bin/env bash
# memory.sh — peak resident memory of `folivo-cli -o OUT.pdf` merging 5 and merging 50
# 12-megapixel photographs. A merge must not hold its sources, or their pages, in memory
# until the end: fifty photographs should cost about what five cost.
#
# A measurement, not a test: it prints both figures (median of the rounds) and their
# ratio, and exits 1 when fifty take more than LIMIT times the memory of five.
#
# Photographs: the first 5 and all 50 of $BENCH_CORPUS/jpg12 (../shared/bench/make-corpus.sh).
# Without that folder, 50 distinct 4000x3000 JPEGs (quality 90, 300 dpi) are made with
# vips from Perlin noise, a grey ramp and fine grain, seeds fixed, in a temporary folder
# that is removed at the end (a minute or two on 2 cores).
#
# Env: BENCH_CORPUS (default /work/bench-corpus),
#      FOLIVO_CLI (default <repo>/build/release/bin/folivo-cli, a Release build),
#      ROUNDS (default 3), LIMIT (default 1.25).
set -euo pipefail

HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/.." && pwd)
CORPUS=${BENCH_CORPUS:-/work/bench-corpus}
CLI=${FOLIVO_CLI:-$ROOT/build/release/bin/folivo-cli}
ROUNDS=${ROUNDS:-3}
LIMIT=${LIMIT:-1.25}

[ -x /usr/bin/time ] || { echo "/usr/bin/time missing: apt-get install time" >&2; exit 2; }
[ -x "$CLI" ] || { echo "no folivo-cli at $CLI (build with -DCMAKE_BUILD_TYPE=Release)" >&2; exit 2; }

OUT=$(mktemp -d "${TMPDIR:-/tmp}/memory-bench.XXXXXX")
trap 'rm -rf "$OUT"' EXIT

# make_photos DIR: 50 distinct 12-megapixel JPEGs. Noise alone would make JPEGs several
# times the size of a photograph's; smooth Perlin colour fields with a little grain come
# close to a camera picture's size and decoding cost.
make_photos() {
  local dir=$1 t=$OUT/gen i seed cell
  command -v vips >/dev/null || { echo "vips missing: apt-get install libvips-tools" >&2; exit 2; }
  mkdir -p "$dir" "$t"
  vips grey "$t/ramp.v" 4000 3000 --uchar
  for i in $(seq 0 49); do
    seed=$((7919 + i * 17))
    cell=$((96 + (i % 5) * 64))
    vips perlin "$t/r.v" 4000 3000 --cell-size "$cell" --uchar --seed "$seed"
    vips perlin "$t/g.v" 4000 3000 --cell-size "$cell" --uchar --seed $((seed + 1))
    vips perlin "$t/b.v" 4000 3000 --cell-size "$cell" --uchar --seed $((seed + 2))
    vips bandjoin "$t/r.v $t/g.v $t/b.v" "$t/rgb.v"
    vips gaussnoise "$t/grain.v" 4000 3000 --mean 0 --sigma 6 --seed $((seed + 3))
    vips add "$t/rgb.v" "$t/ramp.v" "$t/sum.v"
    vips add "$t/sum.v" "$t/grain.v" "$t/all.v"
    vips linear "$t/all.v" "$t/mix.v" 0.5 0 --uchar
    # 300 dpi, as the photographs of the corpus carry.
    vips copy "$t/mix.v" "$t/px.v" --interpretation srgb --xres 11.811024 --yres 11.811024
    vips jpegsave "$t/px.v" "$(printf '%s/photo-%02d.jpg' "$dir" "$i")" --Q 90 --subsample-mode on
  done
  rm -rf "$t"
}

if [ -d "$CORPUS/jpg12" ]; then
  SOURCE="$CORPUS/jpg12"
else
  echo "no $CORPUS/jpg12: making 50 photographs with vips (fixed seeds)" >&2
  SOURCE="$OUT/photos"
  make_photos "$SOURCE"
fi
mapfile -t PHOTOS < <(find "$SOURCE" -maxdepth 1 -name '*.jpg' | sort)
if [ "${#PHOTOS[@]}" -lt 50 ]; then
  echo "expected 50 photographs in $SOURCE, found ${#PHOTOS[@]}" >&2
  exit 2
fi
PHOTOS=("${PHOTOS[@]:0:50}")
cat "${PHOTOS[@]}" >/dev/null # every round starts with the files in the page cache

# peak_kb N: folivo-cli merging the first N photographs; prints the peak resident KiB.
peak_kb() {
  local n=$1 pdf=$OUT/merged-$1.pdf
  rm -f "$pdf"
  if ! /usr/bin/time -o "$OUT/time.txt" -f '%M' "$CLI" -o "$pdf" "${PHOTOS[@]:0:n}" \
    >/dev/null 2>"$OUT/stderr.txt"; then
    echo "folivo-cli failed on $n photographs:" >&2
    cat "$OUT/stderr.txt" >&2
    exit 1
  fi
  [ -s "$pdf" ] || { echo "folivo-cli wrote nothing for $n photographs" >&2; exit 1; }
  # A merge that silently dropped pages would use less memory and pass.
  if command -v qpdf >/dev/null; then
    local pages
    pages=$(qpdf --show-npages "$pdf")
    [ "$pages" = "$n" ] || { echo "$n photographs gave $pages pages" >&2; exit 1; }
  fi
  tail -n 1 "$OUT/time.txt"
}

median() {
  printf '%s\n' "$@" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'
}

mb() {
  awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'
}

echo "memory benchmark: merging 5 and 50 photographs of $SOURCE ($(vipsheader -f width "${PHOTOS[0]}" 2>/dev/null || echo ?)x$(vipsheader -f height "${PHOTOS[0]}" 2>/dev/null || echo ?)), $ROUNDS rounds, $(nproc) cores"
printf '%-6s %14s %14s %8s\n' round 5-photos-MB 50-photos-MB ratio
five=()
fifty=()
for round in $(seq 1 "$ROUNDS"); do
  if [ $((round % 2)) = 1 ]; then
    a=$(peak_kb 5)
    b=$(peak_kb 50)
  else
    b=$(peak_kb 50)
    a=$(peak_kb 5)
  fi
  five+=("$a")
  fifty+=("$b")
  printf '%-6s %14s %14s %8s\n' "$round" "$(mb "$a")" "$(mb "$b")" \
    "$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.2f", b / a }')"
done
m5=$(median "${five[@]}")
m50=$(median "${fifty[@]}")
ratio=$(awk -v a="$m5" -v b="$m50" 'BEGIN { printf "%.2f", b / a }')
pdf_mb=$(awk -v b="$(stat -c %s "$OUT/merged-50.pdf")" 'BEGIN { printf "%.1f", b / 1048576 }')
echo "median peak: 5 photographs $(mb "$m5") MB, 50 photographs $(mb "$m50") MB (PDF $pdf_mb MB)"
echo "ratio 50/5: $ratio (limit $LIMIT)"
if awk -v r="$ratio" -v l="$LIMIT" 'BEGIN { exit !(r <= l) }'; then
  echo "memory: within the limit"
else
  echo "memory: OVER the limit"
  exit 1
fi
