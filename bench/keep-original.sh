#!/usr/bin/env bash
# keep-original.sh — `folivo-cli --image-data original` against img2pdf (Debian package
# img2pdf), which also puts JPEG files into a PDF as they are and PNGs without loss.
#
# 1. Speed: the corpus's fifty 12-megapixel JPEGs (jpg12/) into one PDF, both programs in
#    the same run, round by round, the order alternating; median wall time of each.
#    Target: folivo-cli no slower than img2pdf.
# 2. Size: the corpus's PNGs without transparency (png3/: 35 RGB and 5 grey; img2pdf refuses
#    transparency) into one PDF each way, folivo-cli with `--color keep` (grey stays grey, as
#    img2pdf keeps it) and with the default RGB. Target: no larger than 1.1 times img2pdf's.
#    Then all fifty PNGs, the ten with transparency among them, by folivo-cli alone.
# 3. Memory: peak resident size of folivo-cli on the fifty JPEGs and on the 100-megapixel
#    photograph turned a quarter (the page's matrix turns it; nothing is decoded).
#
# A measurement, not a test: it prints the figures and whether they meet the targets.
#
# Env: BENCH_CORPUS (default /work/bench-corpus, made by ../shared/bench/make-corpus.sh),
#      FOLIVO_CLI (default <repo>/build/release/bin/folivo-cli), ROUNDS (default 5).
set -euo pipefail

HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/.." && pwd)
CORPUS=${BENCH_CORPUS:-/work/bench-corpus}
CLI=${FOLIVO_CLI:-$ROOT/build/release/bin/folivo-cli}
ROUNDS=${ROUNDS:-5}

command -v img2pdf >/dev/null || { echo "img2pdf missing: apt-get install img2pdf" >&2; exit 2; }
command -v vipsheader >/dev/null || { echo "vipsheader missing: apt-get install libvips-tools" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time missing: apt-get install time" >&2; exit 2; }
[ -x "$CLI" ] || { echo "no folivo-cli at $CLI (FOLIVO_CLI=...)" >&2; exit 2; }
mapfile -t PHOTOS < <(find "$CORPUS/jpg12" -maxdepth 1 -name '*.jpg' 2>/dev/null | sort)
mapfile -t PNGS < <(find "$CORPUS/png3" -maxdepth 1 -name '*.png' 2>/dev/null | sort)
HUGE=$CORPUS/huge/huge-100mp.jpg
if [ "${#PHOTOS[@]}" -eq 0 ] || [ "${#PNGS[@]}" -eq 0 ] || [ ! -f "$HUGE" ]; then
  echo "no corpus in $CORPUS: build it with BENCH_CORPUS=$CORPUS make-corpus.sh" >&2
  exit 2
fi
OPAQUE=()
for f in "${PNGS[@]}"; do
  [ "$(vipsheader -f bands "$f")" = 4 ] || [ "$(vipsheader -f bands "$f")" = 2 ] || OPAQUE+=("$f")
done

OUT=$(mktemp -d "${TMPDIR:-/tmp}/keep-original-bench.XXXXXX")
trap 'rm -rf "$OUT"' EXIT
cat "${PHOTOS[@]}" "${PNGS[@]}" "$HUGE" >/dev/null # same page cache state for both sides

# "wall_ms cpu_ms peak_kb" of one call, from /usr/bin/time.
measure() {
  local report
  report=$(/usr/bin/time -f '%e %U %S %M' "$@" 2>&1 >/dev/null | tail -n 1)
  awk '{ printf "%d %d %d\n", $1 * 1000, ($2 + $3) * 1000, $4 }' <<<"$report"
}
median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
bytes() { stat -c %s "$1"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

echo "keep-original benchmark: ${#PHOTOS[@]} JPEGs of $CORPUS/jpg12, $ROUNDS rounds, $(nproc) cores"
printf '%-6s %12s %12s %12s %12s\n' round folivo-ms img2pdf-ms folivo-cpu img2pdf-cpu
fw_all=() iw_all=()
for round in $(seq 1 "$ROUNDS"); do
  if [ $((round % 2)) = 1 ]; then
    read -r fw fc fm < <(measure "$CLI" -q --image-data original -o "$OUT/folivo.pdf" "${PHOTOS[@]}")
    read -r iw ic _ < <(measure img2pdf -o "$OUT/img2pdf.pdf" "${PHOTOS[@]}")
  else
    read -r iw ic _ < <(measure img2pdf -o "$OUT/img2pdf.pdf" "${PHOTOS[@]}")
    read -r fw fc fm < <(measure "$CLI" -q --image-data original -o "$OUT/folivo.pdf" "${PHOTOS[@]}")
  fi
  fw_all+=("$fw") iw_all+=("$iw")
  printf '%-6s %12s %12s %12s %12s\n' "$round" "$fw" "$iw" "$fc" "$ic"
done
fmed=$(printf '%s\n' "${fw_all[@]}" | median)
imed=$(printf '%s\n' "${iw_all[@]}" | median)
jpeg_ratio=$(ratio "$fmed" "$imed")
echo "median wall: folivo-cli ${fmed} ms, img2pdf ${imed} ms, ratio $jpeg_ratio (target at most 1.00);" \
  "PDFs $(bytes "$OUT/folivo.pdf") and $(bytes "$OUT/img2pdf.pdf") bytes; folivo-cli peak ${fm} KB"

echo
echo "PNGs: ${#OPAQUE[@]} without transparency"
read -r iw _ im < <(measure img2pdf -o "$OUT/img2pdf-png.pdf" "${OPAQUE[@]}")
read -r kw _ km < <(measure "$CLI" -q --image-data original --color keep -o "$OUT/keep.pdf" "${OPAQUE[@]}")
read -r rw _ rm_ < <(measure "$CLI" -q --image-data original -o "$OUT/rgb.pdf" "${OPAQUE[@]}")
ib=$(bytes "$OUT/img2pdf-png.pdf")
printf '  %-34s %12s bytes %7s ms %8s KB\n' "img2pdf" "$ib" "$iw" "$im"
printf '  %-34s %12s bytes %7s ms %8s KB  ratio %s\n' "folivo-cli --color keep" \
  "$(bytes "$OUT/keep.pdf")" "$kw" "$km" "$(ratio "$(bytes "$OUT/keep.pdf")" "$ib")"
printf '  %-34s %12s bytes %7s ms %8s KB  ratio %s\n' "folivo-cli (RGB, the default)" \
  "$(bytes "$OUT/rgb.pdf")" "$rw" "$rm_" "$(ratio "$(bytes "$OUT/rgb.pdf")" "$ib")"
read -r aw _ am < <(measure "$CLI" -q --image-data original --color keep -o "$OUT/all.pdf" "${PNGS[@]}")
printf '  %-34s %12s bytes %7s ms %8s KB  (PNG files: %s bytes)\n' \
  "folivo-cli, all ${#PNGS[@]} PNGs" "$(bytes "$OUT/all.pdf")" "$aw" "$am" \
  "$(cat "${PNGS[@]}" | wc -c)"

echo
read -r hw hc hm < <(measure "$CLI" -q --image-data original --rotate 90 -o "$OUT/huge.pdf" "$HUGE")
echo "$(basename "$HUGE") turned a quarter: ${hm} KB peak, ${hw} ms wall, ${hc} ms cpu"

if awk -v r="$jpeg_ratio" 'BEGIN { exit !(r <= 1.0) }'; then
  echo "JPEG speed: within the target"
else
  echo "JPEG speed: SLOWER than img2pdf"
fi
if awk -v a="$(bytes "$OUT/keep.pdf")" -v b="$ib" 'BEGIN { exit !(a <= 1.1 * b) }'; then
  echo "PNG size: within the target"
else
  echo "PNG size: OVER 1.1 times img2pdf"
fi
