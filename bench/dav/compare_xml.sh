#!/usr/bin/env bash
# Reads a generated plot command file of 10,000 drawings with GfxSax2 and with
# `xmllint --stream --noout`, and prints median wall time and peak memory of each.
#   bench/dav/compare_xml.sh [BUILD_DIR]   (configure BUILD_DIR with -DTARNWICK_BUILD_BENCH=ON)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../../build-bench}"
runs="${RUNS:-11}"
cmake --build "$build" --target gfx_read_once >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
plot="$work/plot10000.xml"
python3 "$here/generate_plot.py" 10000 "$plot"
size=$(stat -c %s "$plot")

# shellcheck source=../measure.sh
source "$here/../measure.sh"

read -r gfx_t gfx_m < <(measure "$build/bin/gfx_read_once" "$plot")
read -r lint_t lint_m < <(measure xmllint --stream --noout "$plot")
echo "file: $((size / 1024)) KiB, 10,000 drawings, $runs runs"
echo "GfxSax2 : ${gfx_t} s median, peak ${gfx_m} KiB"
echo "xmllint : ${lint_t} s median, peak ${lint_m} KiB"
awk -v a="$gfx_t" -v b="$lint_t" -v m="$gfx_m" -v s="$size" \
  'BEGIN {printf "time ratio GfxSax2/xmllint: %.2f; peak memory / file size: %.1f\n", (b > 0 ? a / b : 0), m * 1024 / s}'
