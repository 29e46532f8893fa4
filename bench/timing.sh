# Timing helpers shared by the benchmark scripts (sourced). The caller sets $work (a scratch
# folder) and $reps (rounds per command).

# One run of a command: prints "wall cpu" in milliseconds (CPU of the whole process tree).
time_once() {
  local TIMEFORMAT='%R %U %S' timing
  timing=$( { time "$@" >/dev/null 2>&1; } 2>&1 ) || { echo "failed: $*" >&2; exit 1; }
  awk -v t="$timing" 'BEGIN { split(t, f, " "); printf "%.1f %.1f\n", f[1] * 1000, (f[2] + f[3]) * 1000 }'
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Times each command (a string evaluated by the shell) $reps times after one warm-up run
# (page cache, font caches); the times of command i go to $work/times.i.
time_rounds() {
  local i round
  local commands=("$@")
  for i in "${!commands[@]}"; do
    : >"$work/times.$i"
    eval "${commands[$i]}" >/dev/null 2>&1
  done
  for ((round = 0; round < reps; round++)); do
    for i in "${!commands[@]}"; do eval "time_once ${commands[$i]}" >>"$work/times.$i"; done
  done
}

# bench TITLE NAME1 "CMD1" NAME2 "CMD2" ...: medians and ratios against the first command.
bench() {
  local title=$1; shift
  local names=() commands=()
  while (($#)); do names+=("$1"); commands+=("$2"); shift 2; done
  time_rounds "${commands[@]}"
  echo "$title"
  printf '  %-52s %10s %10s %8s %8s\n' "command" "wall ms" "cpu ms" "wall x" "cpu x"
  local i base baseCpu wall cpu
  base=$(cut -d' ' -f1 "$work/times.0" | median)
  baseCpu=$(cut -d' ' -f2 "$work/times.0" | median)
  for i in "${!commands[@]}"; do
    wall=$(cut -d' ' -f1 "$work/times.$i" | median)
    cpu=$(cut -d' ' -f2 "$work/times.$i" | median)
    printf '  %-52s %10.1f %10.1f %7.2fx %7.2fx\n' "${names[$i]}" "$wall" "$cpu" \
      "$(awk -v a="$wall" -v b="$base" 'BEGIN { print a / b }')" "$(awk -v a="$cpu" -v b="$baseCpu" 'BEGIN { print a / b }')"
  done
  echo
}
