#!/usr/bin/env bash
# naming.sh — what naming costs when many outputs want one name: `folivo-cli -d OUT` on
# COUNT one-page PDFs all called photo.pdf (each in a folder of its own), against the same
# run on COUNT PDFs of different names. The colliding outputs are photo.pdf, photo 1.pdf,
# photo 2.pdf ...; finding each one's number must not cost a check of every number before
# it, so a file of the colliding run should cost no more than one of the unique run.
#
# A measurement with a verdict: it prints the time per file of both runs and fails when
# the colliding run costs more than LIMIT times the unique run per file, or when either
# run did not write COUNT files.
#
# Env: FOLIVO_CLI (default <repo>/build/rel/bin/folivo-cli, a Release build),
#      COUNT (default 3000), ROUNDS (default 3, alternating, median), LIMIT (default 1.1).
set -euo pipefail

HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/.." && pwd)
CLI=${FOLIVO_CLI:-$ROOT/build/rel/bin/folivo-cli}
COUNT=${COUNT:-3000}
ROUNDS=${ROUNDS:-3}
LIMIT=${LIMIT:-1.1}

[ -x "$CLI" ] || { echo "no folivo-cli at $CLI (build with -DCMAKE_BUILD_TYPE=Release)" >&2; exit 2; }
command -v python3 >/dev/null || { echo "python3 missing" >&2; exit 2; }

OUT=$(mktemp -d "${TMPDIR:-/tmp}/naming-bench.XXXXXX")
trap 'rm -rf "$OUT"' EXIT

# COUNT copies of one small PDF: same/NNNN/photo.pdf and unique/photo-NNNN.pdf.
python3 "$HERE/make-pages.py" 1 "$OUT/page.pdf"
python3 - "$OUT" "$COUNT" <<'PY'
import os, shutil, sys
out, count = sys.argv[1], int(sys.argv[2])
for i in range(count):
    folder = os.path.join(out, "same", "%04d" % i)
    os.makedirs(folder)
    shutil.copyfile(os.path.join(out, "page.pdf"), os.path.join(folder, "photo.pdf"))
os.makedirs(os.path.join(out, "unique"))
for i in range(count):
    shutil.copyfile(os.path.join(out, "page.pdf"), os.path.join(out, "unique", "photo-%04d.pdf" % i))
PY
mapfile -t SAME < <(find "$OUT/same" -name photo.pdf | sort)
mapfile -t UNIQUE < <(find "$OUT/unique" -name '*.pdf' | sort)

# run NAME FILES...: wall milliseconds of one export of FILES into a fresh folder.
run() {
  local name=$1 start end
  shift
  rm -rf "$OUT/dest-$name"
  mkdir "$OUT/dest-$name"
  start=$(date +%s%N)
  "$CLI" -d "$OUT/dest-$name" "$@" >/dev/null 2>&1 || true
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}
median() {
  sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

: >"$OUT/s"
: >"$OUT/u"
for _ in $(seq "$ROUNDS"); do
  run same "${SAME[@]}" >>"$OUT/s"
  run unique "${UNIQUE[@]}" >>"$OUT/u"
done
S=$(median <"$OUT/s")
U=$(median <"$OUT/u")
WRITTEN_S=$(find "$OUT/dest-same" -name '*.pdf' | wc -l)
WRITTEN_U=$(find "$OUT/dest-unique" -name '*.pdf' | wc -l)
LAST=$(find "$OUT/dest-same" -name "photo $((COUNT - 1)).pdf" | wc -l)
RATIO=$(awk -v s="$S" -v u="$U" 'BEGIN { printf "%.2f", s / u }')

echo "$COUNT one-page PDFs into one folder with folivo-cli -d, median of $ROUNDS rounds"
echo "| sources | wall ms | ms per file | outputs |"
echo "|---|---|---|---|"
echo "| all named photo.pdf | $S | $(awk -v s="$S" -v n="$COUNT" 'BEGIN { printf "%.2f", s / n }') | $WRITTEN_S |"
echo "| all named differently | $U | $(awk -v u="$U" -v n="$COUNT" 'BEGIN { printf "%.2f", u / n }') | $WRITTEN_U |"
echo "colliding / unique per file: $RATIO (limit $LIMIT)"

if [ "$WRITTEN_S" -ne "$COUNT" ] || [ "$WRITTEN_U" -ne "$COUNT" ] || [ "$LAST" -ne 1 ]; then
  echo "FAIL: expected $COUNT outputs each, the last one 'photo $((COUNT - 1)).pdf'" >&2
  exit 1
fi
if awk -v r="$RATIO" -v l="$LIMIT" 'BEGIN { exit !(r > l) }'; then
  echo "FAIL: a colliding name cost more than $LIMIT times a unique one" >&2
  exit 1
fi
echo PASS
