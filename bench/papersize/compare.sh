#!/usr/bin/env bash
# Measures tarnwick-papersize against pdfinfo and tiffinfo on the same files and
# the heap it needs for a small and a large PDF. Prints a Markdown table.
#
#   bench/papersize/compare.sh [BUILD_DIR [PDF_MEGABYTES [TIFF_COUNT]]]
#
# BUILD_DIR (default build-bench) must be configured with -DTARNWICK_BUILD_BENCH=ON;
# the tools come from `scripts/setup --bench`. Inputs are generated into a
# temporary folder and removed afterwards.
set -euo pipefail
cd "$(dirname "$0")/../.."

build="${1:-build-bench}"
megabytes="${2:-200}"
tiff_count="${3:-1000}"
runs="${TARNWICK_BENCH_RUNS:-15}"

for tool in hyperfine pdfinfo tiffinfo valgrind python3; do
  command -v "$tool" >/dev/null || { echo "compare.sh: $tool missing (scripts/setup --bench)" >&2; exit 2; }
done
cmake --build "$build" --target tarnwick-papersize papersize-bench-inputs -j "${TARNWICK_JOBS:-2}" >/dev/null
measure="$build/bin/tarnwick-papersize"
inputs="$(mktemp -d "${TMPDIR:-/tmp}/papersize-compare-XXXXXX")"
trap 'rm -rf "$inputs"' EXIT

echo "generating ${megabytes} MB PDFs and ${tiff_count} TIFFs in $inputs" >&2
"$build/bin/papersize-bench-inputs" "$inputs/large" "$megabytes" "$tiff_count"
"$build/bin/papersize-bench-inputs" "$inputs/small" 1 1
cat "$inputs"/large/*.pdf "$inputs"/large/tiffs/*.tif > /dev/null  # measure from the page cache

# median seconds of one command, by hyperfine
median() {
  local json="$inputs/hyperfine.json"
  hyperfine --style none --warmup 3 --runs "$runs" --export-json "$json" "$1" >/dev/null 2>&1
  python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["results"][0]["median"])' "$json"
}

# peak heap bytes of one run, by valgrind's massif
peak_heap() {
  local out="$inputs/massif.out"
  valgrind --tool=massif --massif-out-file="$out" "$@" >/dev/null 2>&1
  python3 -c 'import re,sys; print(max(int(v) for v in re.findall(r"mem_heap_B=(\d+)", open(sys.argv[1]).read())))' "$out"
}

row() {  # name, ours, theirs, target
  local ours theirs
  ours="$(median "$2")"
  theirs="$(median "$3")"
  python3 -c 'import sys; o,t=float(sys.argv[2]),float(sys.argv[3]); print(f"| {sys.argv[1]} | {o*1000:.1f} ms | {t*1000:.1f} ms | {o/t:.2f} | {sys.argv[4]} |")' \
    "$1" "$ours" "$theirs" "$4"
}

echo "| input | tarnwick-papersize | reference | ratio | target |"
echo "|---|---|---|---|---|"
row "${megabytes} MB PDF, box near the start (vs pdfinfo)" \
  "$measure $inputs/large/box-near-start.pdf" "pdfinfo $inputs/large/box-near-start.pdf" "below 1"
row "${megabytes} MB PDF, box near the end (vs pdfinfo)" \
  "$measure $inputs/large/box-near-end.pdf" "pdfinfo $inputs/large/box-near-end.pdf" "at most 3"
row "${tiff_count} small TIFFs in one call (vs tiffinfo)" \
  "$measure $inputs/large/tiffs/*.tif" "tiffinfo $inputs/large/tiffs/*.tif" "at most 1.5"

echo
echo "| PDF | peak heap (massif) |"
echo "|---|---|"
echo "| 1 MB, box near the end | $(peak_heap "$measure" "$inputs/small/box-near-end.pdf") bytes |"
echo "| ${megabytes} MB, box near the end | $(peak_heap "$measure" "$inputs/large/box-near-end.pdf") bytes |"
