#!/usr/bin/env bash
# Runs Kestrin (Dravik.exe, 64-bit build) under Wine against the stand-in
# platform on this machine.
#
#   ./scripts/run.sh          set up, build, start the stand-in and Dravik
#
# With a display ($DISPLAY set) the program is yours to use: log in with the
# demo account printed below. Without one, a virtual display is started and
# the script drives the program itself (guest window, log-in dialog, logged-in
# window), saves a screenshot of each step and prints their paths; it fails
# when a step does. Everything it starts is stopped by id on any exit.
#
# Environment: KESTRIN_BUILD (build folder, default ./build), KESTRIN_RUN_DIR
# (where the prefix, stand-in data and screenshots go, default
# $KESTRIN_BUILD/run).
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${KESTRIN_BUILD:-$ROOT/build}
RUN=${KESTRIN_RUN_DIR:-$BUILD/run}
JOBS=${KESTRIN_JOBS:-3}

# shellcheck source=kestrin_run_env.sh
source "$ROOT/scripts/kestrin_run_env.sh"
log "demo account: $DEMO_ACCOUNT   password: $DEMO_PASSWORD"

# --- run -----------------------------------------------------------------------
if [ "$HEADLESS" = 0 ]; then
  log "starting Dravik; close it from its window to end"
  "$WINE" "$PROGRAM_DIR/Dravik.exe" </dev/null || true
  exit 0
fi

SHOTS=$RUN/screenshots
mkdir -p "$SHOTS"
rm -f "$SHOTS"/*.png
"$WINE" "$PROGRAM_DIR/Dravik.exe" </dev/null >"$RUN/dravik.log" 2>&1 &

shot() {
  sleep "${2:-1}"
  /usr/bin/import -window root "$SHOTS/$1.png"
  log "screenshot: $SHOTS/$1.png"
}

# True once the main window's panel shows the account's points: the figure
# in its own cyan, which the guest panel never shows.
points_shown() {
  # shellcheck disable=SC2034  # getwindowgeometry --shell sets them all
  local id=$1 X Y WIDTH HEIGHT SCREEN WINDOW count
  eval "$(xdotool getwindowgeometry --shell "$id")"
  /usr/bin/import -window root -crop "80x24+$((X + 118))+$((Y + 123))" +repage "$RUN/panel.png" 2>/dev/null || return 1
  count=$(convert "$RUN/panel.png" -fuzz 10% -fill black +opaque '#00CCFF' -fill white -opaque '#00CCFF' \
    -format '%[fx:round(mean*w*h)]' info: 2>/dev/null)
  [ "${count:-0}" -gt 0 ]
}

main=$(wait_window DVKMainWnd 30) || fail "the main window did not show"
shot 1-guest 4

# The guest's log-in button opens the log-in dialog; the demo account logs in.
log_in_through_dialog "$main" "shot 2-login-dialog 1" || { shot 2-login-failed 0; fail "the log-in failed"; }
# The account's information comes after the log-in: wait until it shows.
for _ in $(seq 150); do points_shown "$main" && break; sleep 0.2; done
points_shown "$main" || { shot 3-logged-in 0; fail "the panel did not show the account's points"; }
shot 3-logged-in 1
log "done: Kestrin ran against the stand-in; screenshots in $SHOTS"
