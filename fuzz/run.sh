#!/usr/bin/env bash
# Runs one libFuzzer target of the fuzz build for a while, one job on one worker:
#
#   fuzz/run.sh TARGET [SECONDS]       (default 1800)
#
# The build is build/fuzz (FOLIVO_FUZZ_BUILD to change it). The seeds are made first when
# missing; the corpus the fuzzer grows lives in build/fuzz/fuzz-work/TARGET/corpus, crashes,
# hangs and oversized allocations in .../artifacts, libFuzzer's log in .../fuzz-0.log.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
target=${1:?usage: fuzz/run.sh TARGET [SECONDS]}
seconds=${2:-1800}
build=${FOLIVO_FUZZ_BUILD:-$top/build/fuzz}
program=$build/bin/fuzz_$target
[ -x "$program" ] || { echo "no $program: build the fuzz targets first (fuzz/README.md)" >&2; exit 1; }
seeds=$build/fuzz/seeds
[ -d "$seeds/$target" ] || "$build/bin/folivo_fuzz_seeds" "$seeds"
# PDFs of the corpus run to a megabyte, and a merge reads each input six times: inputs are
# kept to 64 KiB, which still holds every structure the finishing code walks.
extra=()
case "$target" in
  finishing_*) extra+=(-max_len=65536) ;;
esac
work=$build/fuzz-work/$target
mkdir -p "$work/corpus" "$work/artifacts"
cd "$work"
# An input slower than 10 s, or a process above 2 GiB, is a finding; libvips runs on one
# thread (the targets set it), as in libvips' own fuzzers.
exec "$program" -jobs=1 -workers=1 -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=2048 \
    -max_total_time="$seconds" -print_final_stats=1 -dict="$build/fuzz/$target.dict" \
    -artifact_prefix="$work/artifacts/" "${extra[@]}" "$work/corpus" "$seeds/$target"
