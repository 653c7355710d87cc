# Shared by the comparison scripts (source it). Needs $work (a scratch folder) and $runs.
#
# measure_cpu COMMAND...: runs the command $runs times and prints "WALL CPU KIB": the
# median elapsed seconds, the median CPU seconds (user + system; fairer than the wall
# time on a loaded machine) and the largest peak resident kilobytes.
# measure COMMAND...: the same without the CPU time, "WALL KIB".
measure_cpu() {
  local times=() cpus=() peaks=()
  for _ in $(seq "$runs"); do
    local start end
    start=$(date +%s%N)
    /usr/bin/time -f "%M %U %S" -o "$work/t" "$@" >/dev/null 2>&1
    end=$(date +%s%N)
    times+=("$(awk -v a="$start" -v b="$end" 'BEGIN {printf "%.4f", (b - a) / 1e9}')")
    read -r peak user system < "$work/t"
    peaks+=("$peak")
    cpus+=("$(awk -v u="$user" -v s="$system" 'BEGIN {printf "%.3f", u + s}')")
  done
  local median='{a[NR]=$1} END {printf "%s ", a[int((NR+1)/2)]}'
  printf '%s\n' "${times[@]}" | sort -g | awk "$median"
  printf '%s\n' "${cpus[@]}" | sort -g | awk "$median"
  printf '%s\n' "${peaks[@]}" | sort -g | tail -1
}

measure() {
  local wall cpu peak
  read -r wall cpu peak < <(measure_cpu "$@")
  echo "$wall $peak"
}
