#!/usr/bin/env bash
# Main window figures (a benchmark, not a test), under Wine with the 64-bit
# build on a virtual display, against the stand-in:
#
#   bench/main_window_bench.sh [RUNS] [IDLE_SECONDS]
#
# - startup_to_window_s: from the start to the window shown, for an empty
#   window of the main window's size (bench/empty_window.cpp, the floor under
#   this Wine) and for Dravik's main window, started alternately RUNS times
#   each in the same prefix; their medians and the ratio of the medians.
#   Goal: Dravik within 1.5 times the empty window.
# - first_start_new_prefix_s: Dravik's first start in a new prefix made by
#   wine_env_start. Goal: under 3 s (the pages may fill in later).
# - first_start_rpcss_down_s: Dravik's first start in a new prefix's first
#   server session, left as it is, where COM's RpcSs cannot start: nothing
#   before the window may wait for it. Goal: under 3 s.
# - idle_cpu_percent: the share of one core that an idle logged-in main
#   window (drawing-program watch every second, heartbeat every minute) and
#   the Wine server take over IDLE_SECONDS. Goal: under 1% together.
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
cmake --build "$BUILD/x64" -j "$JOBS" --target empty_window >/dev/null
EMPTY=$BUILD/x64/bin/empty_window.exe

# The new prefixes' servers are stopped on any exit too.
FRESH=$RUN/fresh
bench_cleanup() {
  local rc=$? prefix
  for prefix in "$FRESH"/*/prefix "$FRESH"/*/wine/prefix; do
    [ -d "$prefix" ] && WINEPREFIX=$prefix /usr/lib/wine/wineserver64 -k >/dev/null 2>&1 || true
  done
  (exit "$rc")  # the run's own status for the shared clean-up
  cleanup
}
trap bench_cleanup EXIT

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }  # user + system clock ticks
HZ=$(getconf CLK_TCK)
seconds_since() { echo "$(date +%s.%N) - $1" | bc -l; }

# Starts the program (the rest of the arguments) and waits for its window
# titled exactly $1: sets SHOWN_AFTER (seconds) and STARTED_PID.
start_and_time() {
  local title=$1 start id
  shift
  start=$(date +%s.%N)
  "$@" </dev/null >/dev/null 2>&1 &
  STARTED_PID=$!
  while :; do
    id=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] && break
    [ "$(echo "$(seconds_since "$start") > 90" | bc)" = 1 ] && fail "$title did not show within 90 s"
    sleep 0.01
  done
  SHOWN_AFTER=$(seconds_since "$start")
}

stop_started() {
  kill "$STARTED_PID" 2>/dev/null || true
  wait "$STARTED_PID" 2>/dev/null || true
}

median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

# --- start-up to the window, beside the empty window --------------------------
# A window that stays open keeps the prefix's desktop process running, as a
# user's shell would be: otherwise each start may or may not pay for
# starting it again, whichever program happens to come first.
"$WINE" "$EMPTY" DesktopKeeper </dev/null >/dev/null 2>&1 &
keeper=$!
wait_window DesktopKeeper 30 >/dev/null || fail "the desktop keeper did not show"
empty_times=()
dravik_times=()
for i in $(seq "$RUNS"); do
  start_and_time EmptyWindow "$WINE" "$EMPTY"
  empty_times+=("$SHOWN_AFTER")
  printf 'startup_to_window_s empty window run %d: %.3f\n' "$i" "$SHOWN_AFTER"
  stop_started
  sleep 0.5
  start_and_time DVKMainWnd "$WINE" "$PROGRAM_DIR/Dravik.exe"
  dravik_times+=("$SHOWN_AFTER")
  printf 'startup_to_window_s Dravik run %d: %.3f\n' "$i" "$SHOWN_AFTER"
  stop_started
  sleep 0.5
done
kill "$keeper" 2>/dev/null || true
wait "$keeper" 2>/dev/null || true
empty_median=$(printf '%s\n' "${empty_times[@]}" | median)
dravik_median=$(printf '%s\n' "${dravik_times[@]}" | median)
printf 'startup_to_window_s empty window median: %.3f\n' "$empty_median"
printf 'startup_to_window_s Dravik median: %.3f\n' "$dravik_median"
printf 'startup_ratio Dravik to empty window: %.2f (goal: at most 1.5)\n' \
  "$(echo "$dravik_median / $empty_median" | bc -l)"

# --- first starts in new prefixes ----------------------------------------------
# The stand-in's hosts, the fonts and no window manager's wait, as in the
# prefix above; regedit is started detached like every Wine process here.
prepare_prefix() {
  setsid "$WINE" regedit /S "Z:$(printf '%s' "$RUN/kestrin.reg" | tr '/' '\\')" </dev/null >/dev/null 2>&1 \
    || fail "could not write the settings of $WINEPREFIX"
}

rm -rf "$FRESH"
mkdir -p "$FRESH/ready"
(
  # shellcheck source=../scripts/wine_env.sh
  source "$ROOT/scripts/wine_env.sh"
  KESTRIN_DISPLAY=$DISPLAY wine_env_start "$FRESH/ready" || fail "wine_env_start failed"
  export WINEPREFIX=$FRESH/ready/wine/prefix
  prepare_prefix
  start_and_time DVKMainWnd "$WINE" "$PROGRAM_DIR/Dravik.exe"
  printf 'first_start_new_prefix_s: %.3f (goal: under 3)\n' "$SHOWN_AFTER"
  stop_started
  "$WINE_SERVER" -k >/dev/null 2>&1 || true
)
(
  # The first server session of a new prefix, as `wineboot -i` leaves it.
  export WINEPREFIX=$FRESH/rpcss-down/prefix HOME=$FRESH/rpcss-down/home
  mkdir -p "$WINEPREFIX" "$HOME"
  setsid /usr/lib/wine/wineserver64 -p </dev/null >/dev/null 2>&1 &
  setsid "$WINE" wineboot -i </dev/null >/dev/null 2>&1 || true
  prepare_prefix
  setsid "$WINE" sc query rpcss </dev/null >"$FRESH/rpcss.txt" 2>/dev/null || true
  state=$(tr -d '\r' <"$FRESH/rpcss.txt" | sed -n 's/.*STATE *: *[0-9]* *//p')
  start_and_time DVKMainWnd "$WINE" "$PROGRAM_DIR/Dravik.exe"
  printf 'first_start_rpcss_down_s: %.3f (RpcSs %s; goal: under 3)\n' "$SHOWN_AFTER" "${state:-unknown}"
  stop_started
  /usr/lib/wine/wineserver64 -k >/dev/null 2>&1 || true
)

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
