#!/usr/bin/env bash
# multipage.sh — wall time of `folivo-cli -o OUT.pdf` and `folivo-cli --identify` on
# multi-page files of 4 x 4 pixel pages: TIFFs of 100, 200, 400 and 3000 pages and
# Windows icons of 100 and 300 entries. Reading every page must cost in proportion to the
# pages, so eight times the pages should take about eight times as long, not sixty-four.
#
# A measurement, not a test: it prints one line per file and run (seconds) and the page
# count of each PDF (qpdf --show-npages when qpdf is there). The files are made here by
# python3 (standard library only) in a temporary folder that is removed at the end.
#
# Env: FOLIVO_CLI (default <repo>/build/release/bin/folivo-cli, a Release build),
#      TIFF_PAGES (default "100 200 400 3000"), ICON_ENTRIES (default "100 300"),
#      TIMEOUT (default 600: seconds after which a run is stopped and reported as such).
set -euo pipefail

HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/.." && pwd)
CLI=${FOLIVO_CLI:-$ROOT/build/release/bin/folivo-cli}
TIFF_PAGES=${TIFF_PAGES:-100 200 400 3000}
ICON_ENTRIES=${ICON_ENTRIES:-100 300}
TIMEOUT=${TIMEOUT:-600}

[ -x "$CLI" ] || { echo "no folivo-cli at $CLI (build with -DCMAKE_BUILD_TYPE=Release)" >&2; exit 2; }
command -v python3 >/dev/null || { echo "python3 missing" >&2; exit 2; }

OUT=$(mktemp -d "${TMPDIR:-/tmp}/multipage-bench.XXXXXX")
trap 'rm -rf "$OUT"' EXIT

# make_file KIND COUNT PATH: a TIFF of COUNT uncompressed 4 x 4 grey pages, or an icon of COUNT
# 16 x 16 PNG entries.
make_file() {
  python3 - "$@" <<'PY'
import struct, sys, zlib
kind, count, path = sys.argv[1], int(sys.argv[2]), sys.argv[3]
if kind == "tiff":
    out = bytearray(b"II*\0" + struct.pack("<I", 0))
    pointer = 4
    for page in range(count):
        pixels = len(out)
        out += bytes([page % 256]) * 16
        struct.pack_into("<I", out, pointer, len(out))
        entries = [(256, 4, 4), (257, 4, 4), (258, 3, 8), (259, 3, 1), (262, 3, 1),
                   (273, 4, pixels), (277, 3, 1), (278, 4, 4), (279, 4, 16)]
        out += struct.pack("<H", len(entries))
        for tag, kind_, value in entries:
            out += struct.pack("<HHII", tag, kind_, 1, value)
        pointer = len(out)
        out += struct.pack("<I", 0)
else:
    def chunk(name, data):
        return struct.pack(">I", len(data)) + name + data + struct.pack(">I", zlib.crc32(name + data))
    images = []
    for entry in range(count):
        raw = b"".join(b"\0" + bytes([entry % 256, 0, 0, 255]) * 16 for _ in range(16))
        images.append(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 16, 16, 8, 6, 0, 0, 0))
                      + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))
    offset = 6 + 16 * count
    out = bytearray(struct.pack("<HHH", 0, 1, count))
    for image in images:
        out += struct.pack("<BBBBHHII", 16, 16, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    for image in images:
        out += image
open(path, "wb").write(out)
PY
}

seconds() { # command...: wall seconds of the command, its output discarded
  local start end status=0
  start=$(date +%s%N)
  timeout "$TIMEOUT" "$@" >/dev/null 2>&1 || status=$?
  end=$(date +%s%N)
  if [ "$status" -eq 124 ]; then printf '>%s' "$TIMEOUT"; return; fi
  awk -v ns=$((end - start)) 'BEGIN { printf "%.2f", ns / 1e9 }'
}

run() { # NAME FILE
  local name=$1 file=$2 pdf=$OUT/out.pdf pages=""
  local convert identify
  rm -f "$pdf"
  convert=$(seconds "$CLI" -q -o "$pdf" "$file")
  identify=$(seconds "$CLI" --identify "$file")
  if command -v qpdf >/dev/null && [ -f "$pdf" ]; then pages=", $(qpdf --show-npages "$pdf") pages in the PDF"; fi
  printf '%-18s -o %7s s   --identify %7s s%s\n' "$name" "$convert" "$identify" "$pages"
}

for n in $TIFF_PAGES; do
  make_file tiff "$n" "$OUT/$n.tiff"
  run "TIFF, $n pages" "$OUT/$n.tiff"
done
for n in $ICON_ENTRIES; do
  make_file icon "$n" "$OUT/$n.ico"
  run "icon, $n entries" "$OUT/$n.ico"
done
