# The pieces that run Kestrin against the stand-in on this machine, shared
# by scripts/run.sh and the benchmarks: sourced after ROOT, BUILD, RUN and
# JOBS are set. Sets STANDIN_PID, XVFB_PID (when it started a display),
# HEADLESS, PORT, WINE, WINEPREFIX and PROGRAM_DIR, and installs a trap that
# stops the Wine server, the stand-in and the display by id on any exit.
# shellcheck shell=bash

DEMO_ACCOUNT=alice
DEMO_PASSWORD=alice-pw

log() { printf '[run] %s\n' "$*"; }
fail() { printf '[run] FAILED: %s\n' "$*" >&2; exit 1; }

STANDIN_PID=
XVFB_PID=
cleanup() {
  local rc=$?
  trap - EXIT INT TERM HUP
  if [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ]; then
    /usr/lib/wine/wineserver64 -k >/dev/null 2>&1 || true
  fi
  [ -n "$STANDIN_PID" ] && kill "$STANDIN_PID" 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  exit "$rc"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

# --- set up and build ---------------------------------------------------------
"$ROOT/scripts/setup.sh"
export CMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}
export CMAKE_C_COMPILER_LAUNCHER=${CMAKE_C_COMPILER_LAUNCHER:-ccache}
command -v ccache >/dev/null || unset CMAKE_CXX_COMPILER_LAUNCHER CMAKE_C_COMPILER_LAUNCHER

log "building the stand-in"
cmake -S "$ROOT" -B "$BUILD/host" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD/host" -j "$JOBS" --target standin >/dev/null

log "building Dravik (64-bit)"
cmake -S "$ROOT" -B "$BUILD/x64" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-x86_64-w64-mingw32.cmake" \
  -DKESTRIN_STANDIN="$BUILD/host/bin/standin" >/dev/null
# The main window starts the updater at once: both are built.
cmake --build "$BUILD/x64" -j "$JOBS" --target Dravik UPDater >/dev/null
PROGRAM_DIR=$BUILD/x64/bin

# --- the stand-in ------------------------------------------------------------
mkdir -p "$RUN"
DATA=$RUN/standin
rm -rf "$DATA"
mkdir -p "$DATA/update/store"
# The version list names the version just built, so the update check finds
# nothing to do.
version=$(sed -n 's/.*VALUE "FileVersion", *"\([0-9.]*\)".*/\1/p' "$ROOT/qarnplatform/res/dravik.rc" | head -n 1)
major=$(printf '%s' "$version" | cut -d. -f1-2)
minor=$(printf '%s' "$version" | cut -d. -f3)
printf '<?xml version="1.0" encoding="UTF-8"?>\r\n<updater><mversion>%s</mversion><subversion>%s</subversion><lowversion>%s</lowversion><file_url>http://127.0.0.1/client/update</file_url><package_url>http://127.0.0.1/client/update</package_url></updater>\r\n' \
  "$major" "$minor" "$major" > "$DATA/update/files.xml"

rm -f "$RUN/standin.port"
"$BUILD/host/bin/standin" --port 0 --port-file "$RUN/standin.port" --data "$DATA" \
  >"$RUN/standin.log" 2>&1 </dev/null &
STANDIN_PID=$!
for _ in $(seq 100); do
  [ -s "$RUN/standin.port" ] && break
  kill -0 "$STANDIN_PID" 2>/dev/null || break
  sleep 0.05
done
[ -s "$RUN/standin.port" ] || { cat "$RUN/standin.log" >&2; fail "the stand-in did not start"; }
PORT=$(cat "$RUN/standin.port")
log "stand-in platform on 127.0.0.1:$PORT (log: $RUN/standin.log)"

# --- display and Wine prefix ---------------------------------------------------
# shellcheck source=wine_env.sh
source "$ROOT/scripts/wine_env.sh"
HEADLESS=0
if [ -z "${DISPLAY:-}" ]; then
  HEADLESS=1
  command -v xdotool >/dev/null || fail "xdotool is missing (scripts/setup.sh installs it)"
  _wine_start_display || fail "could not start Xvfb"
  XVFB_PID=${KESTRIN_XVFB_PID:-}
  log "virtual display $DISPLAY"
fi

export WINEPREFIX=$RUN/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export HOME=$RUN/home
{ export LC_ALL=zh_CN.UTF-8 LANG=zh_CN.UTF-8; } 2>/dev/null
unset http_proxy https_proxy ftp_proxy no_proxy all_proxy HTTP_PROXY HTTPS_PROXY FTP_PROXY NO_PROXY ALL_PROXY
WINE=/usr/lib/wine/wine64
# Each run starts as a first run: no remembered account or session.
rm -rf "$WINEPREFIX"/drive_c/users/*/Velmora "$WINEPREFIX"/drive_c/users/*/AppData/Local/Velmora
# The prefix's server, with COM's RpcSs service running (see wine_env.sh).
wine_home_ready
wine_prefix_ready || fail "the Wine prefix $WINEPREFIX is not ready"

# Chinese fonts for the dialogs, no window manager wait, and the program's
# two hosts pointed at the stand-in (as a user would set them).
reg=$RUN/kestrin.reg
{
  printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n'
  for name in 宋体 新宋体 SimSun NSimSun 微软雅黑 "Microsoft YaHei" 黑体 SimHei; do
    printf '"%s"="WenQuanYi Micro Hei"\r\n' "$name"
  done
  printf '\r\n[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]\r\n"Managed"="N"\r\n'
  printf '\r\n[HKEY_CURRENT_USER\\Software\\Velmora\\Dravik]\r\n'
  printf '"WebHost"="127.0.0.1:%s"\r\n"ServiceHost"="127.0.0.1:%s"\r\n' "$PORT" "$PORT"
} | iconv -f UTF-8 -t GBK > "$reg"
setsid "$WINE" regedit /S "Z:$(printf '%s' "$reg" | tr '/' '\\')" </dev/null >/dev/null 2>&1 \
  || fail "could not write the prefix's settings"



# The visible window whose title is exactly the text, within the seconds.
wait_window() {
  local title=$1 seconds=$2 id
  for _ in $(seq $((seconds * 10))); do
    id=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] && { printf '%s' "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# Clicks the window at (x, y) of its own client area.
click_in() {
  local id=$1 x=$2 y=$3 X Y
  eval "$(xdotool getwindowgeometry --shell "$id")"
  xdotool mousemove $((X + x)) $((Y + y)) click 1
}

# The demo account logs in through the dialog that the guest's log-in button
# opens; after_typing runs once the fields are filled. False when a step fails.
log_in_through_dialog() {
  local main=$1 after_typing=${2:-true} login
  click_in "$main" 138 125
  login=$(wait_window DVKLogin 15) || { log "the log-in dialog did not open"; return 1; }
  sleep 1
  click_in "$login" 120 118      # account box
  xdotool key End key --repeat 40 BackSpace type --delay 30 "$DEMO_ACCOUNT"
  click_in "$login" 120 161      # password box
  xdotool type --delay 30 "$DEMO_PASSWORD"
  $after_typing
  click_in "$login" 292 140      # log-in button
  for _ in $(seq 150); do
    xdotool search --onlyvisible --name '^DVKLogin$' >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  log "the log-in did not finish"
  return 1
}
