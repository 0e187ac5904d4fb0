#!/usr/bin/env bash
# Main window figures (a benchmark, not a test): how long Dravik takes from
# its start to its main window shown, and how much of one processor core the
# idle main window of a logged-in user takes over 60 s, with its drawing-
# program watcher (every second) and heartbeat (every minute) running.
# Runs the 64-bit build under Wine on a virtual display against the stand-in.
#
#   bench/main_window_bench.sh [RUNS] [IDLE_SECONDS]
#
# Prints "startup_to_window_s" per run, its best and median, and
# "idle_cpu_percent" of the program and of the Wine server. Goals: under
# half a second; under 1% of a core.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${KESTRIN_BUILD:-$ROOT/build}
RUN=${KESTRIN_RUN_DIR:-$BUILD/bench-run}
JOBS=${KESTRIN_JOBS:-3}
RUNS=${1:-5}
IDLE=${2:-60}

unset DISPLAY  # always the virtual display: the clicks must not reach a desktop
# shellcheck source=../scripts/kestrin_run_env.sh
source "$ROOT/scripts/kestrin_run_env.sh"

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }  # user + system clock ticks
HZ=$(getconf CLK_TCK)

# --- start-up to the main window ---------------------------------------------
times=()
for i in $(seq "$RUNS"); do
  start=$(date +%s.%N)
  "$WINE" "$PROGRAM_DIR/Dravik.exe" </dev/null >/dev/null 2>&1 &
  pid=$!
  wait_window DVKMainWnd 30 >/dev/null || fail "the main window did not show"
  end=$(date +%s.%N)
  t=$(echo "$end - $start" | bc -l)
  times+=("$t")
  printf 'startup_to_window_s run %d: %.3f\n' "$i" "$t"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  sleep 0.5
done
sorted=$(printf '%s\n' "${times[@]}" | sort -n)
printf 'startup_to_window_s best: %.3f\n' "$(printf '%s\n' "$sorted" | head -n 1)"
printf 'startup_to_window_s median: %.3f\n' "$(printf '%s\n' "$sorted" | sed -n "$(((RUNS + 1) / 2))p")"

# --- idle logged-in main window --------------------------------------------------
"$WINE" "$PROGRAM_DIR/Dravik.exe" </dev/null >/dev/null 2>&1 &
pid=$!
main=$(wait_window DVKMainWnd 30) || fail "the main window did not show"
log_in_through_dialog "$main" || { /usr/bin/import -window root "$RUN/login-failed.png"; fail "the log-in failed (see $RUN/login-failed.png)"; }
xdotool mousemove 5 1000  # the pointer off the window
sleep 3
# This prefix's Wine server: the one working in the prefix's server folder.
server_dir=server-$(printf '%x-%x' "$(stat -c %d "$WINEPREFIX")" "$(stat -c %i "$WINEPREFIX")")
server=
for candidate in $(pgrep -x wineserver64 || true); do
  [ "$(basename "$(readlink "/proc/$candidate/cwd" 2>/dev/null)")" = "$server_dir" ] && server=$candidate
done
p0=$(ticks "$pid"); s0=${server:+$(ticks "$server")}
sleep "$IDLE"
p1=$(ticks "$pid"); s1=${server:+$(ticks "$server")}
printf 'idle_cpu_percent program over %ss: %.2f\n' "$IDLE" "$(echo "($p1 - $p0) * 100 / $HZ / $IDLE" | bc -l)"
[ -z "$server" ] || printf 'idle_cpu_percent wine server over %ss: %.2f\n' "$IDLE" \
  "$(echo "($s1 - $s0) * 100 / $HZ / $IDLE" | bc -l)"
kill "$pid" 2>/dev/null || true
