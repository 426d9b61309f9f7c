#!/usr/bin/env bash
# peers.sh — Folivo next to the tools a user would pick instead, on the same files in one run:
#
#   photographs (jpg12/, fifty 12-megapixel JPEGs) into one PDF
#     - the two-core limit: every file decoded and re-encoded at quality 85 by libjpeg-turbo
#       (`djpeg | cjpeg`) in two parallel streams, the least a re-encoding on two cores costs
#     - folivo-cli at quality 0.85 (all cores), and with --image-data original
#     - img2pdf (copies JPEG data) and ImageMagick's convert (once: it holds every picture;
#       Debian's policy lets it write no PDF, so it writes the pages as a multi-page TIFF)
#   PNGs (png3/, fifty 3-megapixel RGB, RGBA and grey) into one PDF
#     - folivo-cli --image-data original, img2pdf (the PNGs it accepts: no alpha), ImageMagick
#
# Folivo and the limit, and Folivo and img2pdf, run ROUNDS times alternately; the figures
# are the medians. It prints wall time, CPU time, peak memory and file size of each, the
# ratios the targets are about, and checks what "keep original" promises with pikepdf:
# each photo page's image stream is the source file byte for byte, each PNG page's pixels
# are the source's, the alpha of RGBA ones in a soft mask.
#
# Env: BENCH_CORPUS (default /work/bench-corpus, made by ../shared/bench/make-corpus.sh),
#      FOLIVO_CLI (default <repo>/build-engine/bin/folivo-cli, a Release build),
#      ROUNDS (default 3), SKIP_MAGICK=1 (ImageMagick takes about a minute and 5 GB),
#      MAGICK (default /usr/bin/convert, ImageMagick itself), PIKEPDF_PYTHON (a python3 with
#      pikepdf and PIL; default /usr/bin/python3).
# Needs: libjpeg-turbo-progs, img2pdf, imagemagick, time, python3-pikepdf, python3-pil.
set -euo pipefail

HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/.." && pwd)
CORPUS=${BENCH_CORPUS:-/work/bench-corpus}
CLI=${FOLIVO_CLI:-$ROOT/build-engine/bin/folivo-cli}
ROUNDS=${ROUNDS:-3}

MAGICK=${MAGICK:-/usr/bin/convert}
for tool in djpeg cjpeg img2pdf "$MAGICK" vipsheader "${PIKEPDF_PYTHON:-/usr/bin/python3}"; do
  command -v "$tool" >/dev/null || { echo "$tool missing (see the header of $0)" >&2; exit 2; }
done
[ -x /usr/bin/time ] || { echo "/usr/bin/time missing: apt-get install time" >&2; exit 2; }
[ -x "$CLI" ] || { echo "no folivo-cli at $CLI (build with -DCMAKE_BUILD_TYPE=Release)" >&2; exit 2; }
mapfile -t PHOTOS < <(find "$CORPUS/jpg12" -maxdepth 1 -name '*.jpg' 2>/dev/null | sort)
mapfile -t PNGS < <(find "$CORPUS/png3" -maxdepth 1 -name '*.png' 2>/dev/null | sort)
if [ "${#PHOTOS[@]}" -eq 0 ] || [ "${#PNGS[@]}" -eq 0 ]; then
  echo "no corpus in $CORPUS: build it with BENCH_CORPUS=$CORPUS make-corpus.sh" >&2
  exit 2
fi
KEEP=0
case "$("$CLI" --help 2>&1)" in *--image-data*) KEEP=1 ;; esac

OUT=$(mktemp -d "${TMPDIR:-/tmp}/peers-bench.XXXXXX")
trap 'rm -rf "$OUT"' EXIT
cat "${PHOTOS[@]}" "${PNGS[@]}" >/dev/null # the same page cache state for every side

# "wall_ms cpu_ms peak_kb" of one call, from /usr/bin/time.
measure() {
  local report
  report=$(/usr/bin/time -f '%e %U %S %M' "$@" 2>&1 >/dev/null | tail -n 1)
  awk '{ printf "%d %d %d\n", $1 * 1000, ($2 + $3) * 1000, $4 }' <<<"$report"
}
median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
size() { stat -c %s "$1"; }

# name -> "wall cpu peak" lists, one line per round
declare -A RUNS
record() { # name command...
  local name=$1
  shift
  RUNS[$name]+="$(measure "$@")"$'\n'
}
column_median() { # name column(1..3)
  printf '%s' "${RUNS[$1]}" | awk -v c="$2" 'NF { print $c }' | median
}

printf '%s\0' "${PHOTOS[@]}" >"$OUT/photos.list"
# shellcheck disable=SC2016
LIMIT2=(bash -c 'xargs -0 -P 2 -n 1 sh -c '\''djpeg "$0" | cjpeg -quality 85 >/dev/null'\'' <"$0"' "$OUT/photos.list")

echo "peers: ${#PHOTOS[@]} photographs and ${#PNGS[@]} PNGs of $CORPUS, $ROUNDS rounds, $(nproc) cores"
for round in $(seq 1 "$ROUNDS"); do
  sides=(limit folivo)
  [ $((round % 2)) = 0 ] && sides=(folivo limit)
  for side in "${sides[@]}"; do
    case $side in
      limit) record limit2 "${LIMIT2[@]}" ;;
      folivo) record folivo-jpeg "$CLI" -q --quality 0.85 -o "$OUT/folivo-jpeg.pdf" "${PHOTOS[@]}" ;;
    esac
  done
  if [ "$KEEP" = 1 ]; then
    sides=(img2pdf keep)
    [ $((round % 2)) = 0 ] && sides=(keep img2pdf)
    for side in "${sides[@]}"; do
      case $side in
        img2pdf) record img2pdf-jpeg img2pdf -o "$OUT/img2pdf-jpeg.pdf" "${PHOTOS[@]}" ;;
        keep) record folivo-keep-jpeg "$CLI" -q --image-data original -o "$OUT/folivo-keep-jpeg.pdf" "${PHOTOS[@]}" ;;
      esac
    done
    record folivo-keep-png "$CLI" -q --image-data original -o "$OUT/folivo-keep-png.pdf" "${PNGS[@]}"
  else
    record img2pdf-jpeg img2pdf -o "$OUT/img2pdf-jpeg.pdf" "${PHOTOS[@]}"
  fi
done
# img2pdf refuses pictures with an alpha channel: it gets the others.
mapfile -t OPAQUE < <(for f in "${PNGS[@]}"; do
  [ "$(vipsheader -f bands "$f" 2>/dev/null)" = 4 ] || [ "$(vipsheader -f bands "$f" 2>/dev/null)" = 2 ] || echo "$f"
done)
record img2pdf-png img2pdf -o "$OUT/img2pdf-png.pdf" "${OPAQUE[@]}"
if [ "$KEEP" = 1 ]; then
  record folivo-keep-opaque "$CLI" -q --image-data original -o "$OUT/folivo-keep-opaque.pdf" "${OPAQUE[@]}"
fi
if [ -z "${SKIP_MAGICK:-}" ]; then
  # Debian's ImageMagick policy forbids writing PDF; a multi-page TIFF of JPEG (or zip) pages
  # holds every picture in memory before writing, as its PDF writer does.
  record magick-jpeg "$MAGICK" "${PHOTOS[@]}" -compress jpeg -quality 85 "$OUT/magick-jpeg.tif"
  record magick-png "$MAGICK" "${PNGS[@]}" -compress zip "$OUT/magick-png.tif"
fi

printf '\n%-20s %10s %10s %12s %12s\n' run wall-ms cpu-ms peak-KB bytes
for name in limit2 folivo-jpeg folivo-keep-jpeg img2pdf-jpeg magick-jpeg folivo-keep-png \
  folivo-keep-opaque img2pdf-png magick-png; do
  [ -n "${RUNS[$name]:-}" ] || continue
  file="$OUT/$name.pdf"
  [ -f "$file" ] || file="$OUT/$name.tif"
  printf '%-20s %10s %10s %12s %12s\n' "$name" "$(column_median "$name" 1)" \
    "$(column_median "$name" 2)" "$(column_median "$name" 3)" \
    "$([ -f "$file" ] && size "$file" || echo -)"
done

echo
echo "folivo JPEG mode / two-core limit (wall): $(ratio "$(column_median folivo-jpeg 1)" "$(column_median limit2 1)") (target at most 1.2)"
if [ -n "${RUNS[magick-jpeg]:-}" ]; then
  echo "ImageMagick peak / folivo JPEG-mode peak: $(ratio "$(column_median magick-jpeg 3)" "$(column_median folivo-jpeg 3)") (target over 40)"
fi
if [ "$KEEP" = 1 ]; then
  echo "folivo keep original / img2pdf, photos (wall): $(ratio "$(column_median folivo-keep-jpeg 1)" "$(column_median img2pdf-jpeg 1)") (target at most 1)"
  echo "folivo keep original / img2pdf, opaque PNGs (bytes): $(ratio "$(size "$OUT/folivo-keep-opaque.pdf")" "$(size "$OUT/img2pdf-png.pdf")") (target at most 1.1)"
  "${PIKEPDF_PYTHON:-/usr/bin/python3}" - "$OUT/folivo-keep-jpeg.pdf" "$OUT/folivo-keep-png.pdf" "${#PHOTOS[@]}" "${PHOTOS[@]}" "${PNGS[@]}" <<'EOF'
import sys
import pikepdf
from PIL import Image

jpeg_pdf, png_pdf, n = sys.argv[1], sys.argv[2], int(sys.argv[3])
photos, pngs = sys.argv[4:4 + n], sys.argv[4 + n:]

def page_image(page):
    (name, image), = page.images.items()
    return image

same = 0
with pikepdf.open(jpeg_pdf) as pdf:
    for page, photo in zip(pdf.pages, photos):
        image = page_image(page)
        same += image.read_raw_bytes() == open(photo, 'rb').read() and image.Filter == '/DCTDecode'
print(f"photo pages whose image stream is the source file: {same} of {len(photos)}")
exact = masks = alpha = 0
with pikepdf.open(png_pdf) as pdf:
    for page, path in zip(pdf.pages, pngs):
        image = page_image(page)
        source = Image.open(path)
        colour = pikepdf.PdfImage(image).as_pil_image()
        # Grey pictures on RGB pages (the default colour model) come back as equal R, G and B.
        want = source.convert('RGBA' if source.mode in ('RGBA', 'LA', 'P') else source.mode)
        want = want.convert(colour.mode)
        ok = colour.tobytes() == want.tobytes()
        if source.mode in ('RGBA', 'LA'):
            alpha += 1
            if '/SMask' in image:
                masks += 1
                mask = pikepdf.PdfImage(image.SMask).as_pil_image()
                ok = ok and mask.tobytes() == source.getchannel('A').tobytes()
            else:
                ok = False
        exact += ok
print(f"PNG pages with the source's exact pixels: {exact} of {len(pngs)}; soft masks: {masks} of {alpha} with alpha")
EOF
fi
