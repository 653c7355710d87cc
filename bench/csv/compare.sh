#!/usr/bin/env bash
# Converts a generated CSV plot list of 10,000 drawings (5 departments x 6 attributes,
# every drawing file present) with csv_convert_once, and reads the same file with a
# plain CSV pass (Python's csv module, and wc -l); prints median wall time and peak
# memory of each and the ratios the targets speak of.
#   bench/csv/compare.sh [BUILD_DIR [DRAWINGS]]   (BUILD_DIR configured with -DTARNWICK_BUILD_BENCH=ON)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../../build-bench}"
count="${2:-10000}"
runs="${RUNS:-11}"
cmake --build "$build" --target csv_convert_once >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
python3 "$here/generate_list.py" "$count" "$work"
list="$work/list.csv"
size=$(stat -c %s "$list")
export TMPDIR="$work"  # the converted file goes here and is removed by the program

# shellcheck source=../measure.sh
source "$here/../measure.sh"

python_pass='import csv, sys
rows = 0
with open(sys.argv[1], encoding="cp932", newline="") as f:
    for row in csv.reader(f):
        rows += 1'
read -r ours_t ours_c ours_m < <(measure_cpu "$build/bin/csv_convert_once" "$list")
read -r py_t py_c py_m < <(measure_cpu python3 -c "$python_pass" "$list")
read -r wc_t wc_c wc_m < <(measure_cpu wc -l "$list")
"$build/bin/csv_convert_once" "$list" 2>"$work/out" && out_bytes=$(sed 's/.*: \([0-9]*\) bytes/\1/' "$work/out")
echo "list: $((size / 1024)) KiB, $count drawings, 36 columns; plot command file written: $((out_bytes / 1024)) KiB; $runs runs"
echo "csv_convert_once : ${ours_t} s wall, ${ours_c} s CPU (medians), peak ${ours_m} KiB"
echo "python3 csv pass : ${py_t} s wall, ${py_c} s CPU (medians), peak ${py_m} KiB"
echo "wc -l            : ${wc_t} s wall, ${wc_c} s CPU (medians), peak ${wc_m} KiB"
awk -v a="$ours_t" -v b="$py_t" -v c="$ours_c" -v d="$py_c" -v m="$ours_m" -v s="$size" \
  'BEGIN {printf "convert/python csv: %.2f wall, %.2f CPU (target: at most 5); peak memory / list size: %.1f (target: at most 10)\n", (b > 0 ? a / b : 0), (d > 0 ? c / d : 0), m * 1024 / s}'
