# Timing for the benchmark scripts, which source it. Needs WORK, the work
# folder, and a die function.

# Microseconds since the epoch into REPLY, without forking when bash allows.
if [[ -n ${EPOCHREALTIME:-} ]]; then
  clock() { REPLY=${EPOCHREALTIME/./}; }
else
  clock() { REPLY=$(($(date +%s%N) / 1000)); }
fi

# Runs "$@" once into a fresh empty $WORK/out and appends its wall time in
# seconds to the file $WORK/times.LABEL. Preparing the folder and flushing
# the previous run's dirty pages stay outside the timed span; the page cache
# is kept warm for every command.
time_once() {
  local label=$1 start
  shift
  rm -rf "$WORK/out"
  mkdir "$WORK/out"
  sync
  clock; start=$REPLY
  "$@" >/dev/null 2>"$WORK/stderr" || { cat "$WORK/stderr" >&2; die "failed: $*"; }
  clock
  awk -v us=$((REPLY - start)) 'BEGIN { printf "%.6f\n", us / 1e6 }' >>"$WORK/times.$label"
}

# The median of a file of numbers, one a line.
median() { sort -n "$1" | awk '{ v[NR] = $1 } END { printf "%.3f\n", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# a / b to two places.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f\n", a / b }'; }
