#!/usr/bin/env bash
# Measures tarnwick-papersize against pdfinfo and tiffinfo on the same files, the
# floor of a scan that looks at every byte, and the memory it needs. Prints
# Markdown tables.
#
#   bench/papersize/compare.sh [BUILD_DIR [PDF_SIZES_MB [TIFF_COUNT]]]
#
# BUILD_DIR (default build-bench) must be configured with -DTARNWICK_BUILD_BENCH=ON;
# the tools come from `scripts/setup --bench`. PDF_SIZES_MB is a list such as
# "10 50 100 200" (the default). Inputs are generated into a temporary folder
# and removed afterwards. Times are CPU time (user + system) of each process,
# median of TARNWICK_BENCH_RUNS (21) runs taken in alternating pairs, so that
# other work on the machine moves them little; the ratio is the median of the
# pairs' ratios. The generated files are dropped from the page cache and read
# back once, so that they sit there as files read from disk do (how a file came
# into the cache changes how many page faults mapping it takes: a file just
# written can take six times as many). TARNWICK_BENCH_BASELINE may name another
# tarnwick-papersize (an older build) to time on the same PDFs.
set -euo pipefail
cd "$(dirname "$0")/../.."

build="${1:-build-bench}"
sizes="${2:-10 50 100 200}"
tiff_count="${3:-1000}"
runs="${TARNWICK_BENCH_RUNS:-21}"

for tool in pdfinfo tiffinfo valgrind python3 /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "compare.sh: $tool missing (scripts/setup --bench)" >&2; exit 2; }
done
cmake --build "$build" --target tarnwick-papersize papersize-bench-inputs papersize-scan-floor \
  -j "${TARNWICK_JOBS:-2}" >/dev/null
measure="$build/bin/tarnwick-papersize"
floor="$build/bin/papersize-scan-floor"
inputs="$(mktemp -d "${TMPDIR:-/tmp}/papersize-compare-XXXXXX")"
trap 'rm -rf "$inputs"' EXIT

largest=0
for mb in $sizes; do
  echo "generating ${mb} MB PDFs in $inputs" >&2
  "$build/bin/papersize-bench-inputs" "$inputs/$mb" "$mb" 1 >/dev/null
  largest=$(( mb > largest ? mb : largest ))
done
"$build/bin/papersize-bench-inputs" "$inputs/tiff" 1 "$tiff_count" >/dev/null
python3 -c 'import os,sys
for name in sys.argv[1:]:
    fd = os.open(name, os.O_RDONLY)
    os.fsync(fd)
    os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
    os.close(fd)' "$inputs"/*/*.pdf
cat "$inputs"/*/*.pdf "$inputs"/tiff/tiffs/*.tif > /dev/null  # measure from the page cache
baseline="${TARNWICK_BENCH_BASELINE:-}"

# JSON of paired runs: cpu_a, cpu_b, ratio
paired() {
  python3 bench/papersize/paired_runs.py --runs "$runs" -- "$@"
}
field() {  # json, name, format
  python3 -c 'import json,sys; print(format(json.loads(sys.argv[1])[sys.argv[2]] * float(sys.argv[4]), sys.argv[3]))' \
    "$1" "$2" "$3" "${4:-1}"
}
# peak resident memory in KiB of one run, as the kernel counts it for the process
peak_rss() {
  /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -n 1
}
# peak heap bytes of one run, by valgrind's massif
peak_heap() {
  local out="$inputs/massif.out"
  valgrind --tool=massif --massif-out-file="$out" "$@" >/dev/null 2>&1
  python3 -c 'import re,sys; print(max(int(v) for v in re.findall(r"mem_heap_B=(\d+)", open(sys.argv[1]).read())))' "$out"
}

echo "| PDF, page box | tarnwick-papersize | pdfinfo | ratio (target) | memchr sweep | ratio to it | peak RSS | pdfinfo RSS |${baseline:+ baseline | its ratio | its RSS |}"
echo "|---|---|---|---|---|---|---|---|${baseline:+---|---|---|}"
for mb in $sizes; do
  for place in end start; do
    file="$inputs/$mb/box-near-$place.pdf"
    if [ "$place" = start ] && [ "$mb" != "$largest" ]; then continue; fi
    if [ "$place" = end ]; then target="at most 3"; else target="below 1"; fi
    vs_pdfinfo="$(paired "$measure" "$file" -- pdfinfo "$file")"
    vs_floor="$(paired "$measure" "$file" -- "$floor" "$file")"
    echo "| ${mb} MB, near the $place | $(field "$vs_pdfinfo" cpu_a .1f 1000) ms | $(field "$vs_pdfinfo" cpu_b .1f 1000) ms" \
         "| $(field "$vs_pdfinfo" ratio .2f) ($target) | $(field "$vs_floor" cpu_b .1f 1000) ms | $(field "$vs_floor" ratio .2f)" \
         "| $(( $(peak_rss "$measure" "$file") / 1024 )) MiB | $(( $(peak_rss pdfinfo "$file") / 1024 )) MiB |" \
         "$(if [ -n "$baseline" ]; then
              old="$(paired "$baseline" "$file" -- pdfinfo "$file")"
              echo "$(field "$old" cpu_a .1f 1000) ms | $(field "$old" ratio .2f) | $(( $(peak_rss "$baseline" "$file") / 1024 )) MiB |"
            fi)"
  done
done
touch_only="$(paired "$floor" --touch "$inputs/$largest/box-near-end.pdf" -- "$measure" "$inputs/$largest/box-near-end.pdf")"
echo
echo "Mapping and reading one byte of every page of the ${largest} MB file alone: $(field "$touch_only" cpu_a .1f 1000) ms" \
     "($(field "$touch_only" ratio .2f) of tarnwick-papersize on it)."

echo
echo "| input | tarnwick-papersize | tiffinfo | ratio (target) |"
echo "|---|---|---|---|"
vs_tiffinfo="$(paired "$measure" "$inputs"/tiff/tiffs/*.tif -- tiffinfo "$inputs"/tiff/tiffs/*.tif)"
echo "| ${tiff_count} small TIFFs in one call | $(field "$vs_tiffinfo" cpu_a .1f 1000) ms | $(field "$vs_tiffinfo" cpu_b .1f 1000) ms" \
     "| $(field "$vs_tiffinfo" ratio .2f) (at most 1.5) |"

echo
echo "| PDF | peak heap (massif) |"
echo "|---|---|"
echo "| ${largest} MB, box near the end | $(peak_heap "$measure" "$inputs/$largest/box-near-end.pdf") bytes |"
