# Timing helpers shared by the benchmark scripts (sourced). The caller sets $work (a scratch
# folder) and $reps (rounds per command).

# One run of a command: prints "wall cpu peak": wall and CPU time (user+sys of the whole process
# tree) in milliseconds, and the peak memory (maximum resident set) of its largest process in KB.
# The command runs in a subshell that then becomes the reader of its own children's usage, so
# shell functions are measured like programs.
time_once() {
  (
    TIMEFORMAT='%R %U %S'
    timing=$( { time "$@" >/dev/null 2>&1; } 2>&1 ) || { echo "failed: $*" >&2; exit 1; }
    exec python3 -c '
import resource, sys
wall, user, system = map(float, sys.argv[1].split())
peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
print("%.1f %.1f %d" % (wall * 1000, (user + system) * 1000, peak))' "$timing"
  )
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { print (b > 0) ? a / b : 0 }'; }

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

# The median of column COLUMN (1 wall, 2 cpu, 3 peak) of command INDEX's times.
median_of() { cut -d' ' -f"$2" "$work/times.$1" | median; }

# bench TITLE NAME1 "CMD1" NAME2 "CMD2" ...: medians and ratios against the first command.
bench() {
  local title=$1; shift
  local names=() commands=()
  while (($#)); do names+=("$1"); commands+=("$2"); shift 2; done
  time_rounds "${commands[@]}"
  echo "$title"
  printf '  %-52s %10s %10s %8s %8s %9s %8s\n' "command" "wall ms" "cpu ms" "wall x" "cpu x" "peak MB" "peak x"
  local i base baseCpu basePeak wall cpu peak
  base=$(median_of 0 1)
  baseCpu=$(median_of 0 2)
  basePeak=$(median_of 0 3)
  for i in "${!commands[@]}"; do
    wall=$(median_of "$i" 1)
    cpu=$(median_of "$i" 2)
    peak=$(median_of "$i" 3)
    printf '  %-52s %10.1f %10.1f %7.2fx %7.2fx %9.1f %7.2fx\n' "${names[$i]}" "$wall" "$cpu" \
      "$(ratio "$wall" "$base")" "$(ratio "$cpu" "$baseCpu")" "$(awk -v k="$peak" 'BEGIN { print k / 1024 }')" \
      "$(ratio "$peak" "$basePeak")"
  done
  echo
}
