#!/usr/bin/env bash
# Makes the Shift_JIS TarnwickClient.xml installed beside the print tool from its
# UTF-8 source: converts the text and names the new encoding in the declaration.
#   make-seed-config.sh <source UTF-8 xml> <output>
set -euo pipefail
source_file=$1
output_file=$2
iconv -f UTF-8 -t CP932 "$source_file" |
  LC_ALL=C sed '1s/encoding="UTF-8"/encoding="Shift_JIS"/' >"$output_file.part"
mv "$output_file.part" "$output_file"
