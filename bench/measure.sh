# Shared by the comparison scripts (source it): runs a command $runs times and prints
# the median elapsed seconds and the largest peak resident kilobytes, "SECONDS KIB".
# Needs $work (a scratch folder) and $runs set.
measure() {
  local times=() peaks=()
  for _ in $(seq "$runs"); do
    local start end
    start=$(date +%s%N)
    /usr/bin/time -f "%M" -o "$work/t" "$@" >/dev/null 2>&1
    end=$(date +%s%N)
    times+=("$(awk -v a="$start" -v b="$end" 'BEGIN {printf "%.4f", (b - a) / 1e9}')")
    peaks+=("$(cat "$work/t")")
  done
  printf '%s\n' "${times[@]}" | sort -g | awk '{a[NR]=$1} END {printf "%s ", a[int((NR+1)/2)]}'
  printf '%s\n' "${peaks[@]}" | sort -g | tail -1
}
