# Wine environment of the test run; sourced by scripts/test.sh and by
# scripts that run the program by hand.
#
# Wine's service processes inherit the output pipes of whatever starts them.
# Under ctest that makes every test wait minutes, so the server is started
# persistent and the prefix is booted with all standard streams detached
# before any test runs.

WINE_LOADER=/usr/lib/wine/wine64
WINE_SERVER=/usr/lib/wine/wineserver64

wine_env_start() {
  local base
  base=$(cd "$1" && pwd)
  export WINEPREFIX="$base/wine/prefix"
  export HOME="$base/wine/home"
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  # No Linux locale is needed: Wine derives code page 936 from the name.
  { export LC_ALL=zh_CN.UTF-8 LANG=zh_CN.UTF-8; } 2>/dev/null
  unset http_proxy https_proxy ftp_proxy no_proxy all_proxy HTTP_PROXY HTTPS_PROXY FTP_PROXY NO_PROXY ALL_PROXY
  mkdir -p "$base/wine"
  wine_home_ready

  _wine_start_display
  wine_prefix_ready || return 1
  _wine_real_user_folders
  _wine_prefix_settings
  return 0
}

# Makes $HOME with an X resource file. The virtual display has no resource
# database, and without one Xlib looks for ~/.Xdefaults again at every
# lookup, which Wine makes for each device context: over a thousand failed
# file opens before the first window shows. A desktop session has its
# database loaded; one harmless entry stands in for it.
wine_home_ready() {
  mkdir -p "$HOME"
  [ -f "$HOME/.Xdefaults" ] || printf '%s\n' '! The virtual display has no resource database of its own.' \
    'kestrin.virtualDisplay: true' > "$HOME/.Xdefaults"
}

# Starts the Wine server of $WINEPREFIX (made when missing) and leaves the
# prefix ready for programs that use COM: its RpcSs service running.
#
# In the server session in which `wineboot -i` made a prefix, RpcSs never
# starts (StartService fails for minutes), and every COM call that needs it
# waits about 10 s and fails. A new server session does not have that fault,
# so a new prefix is booted, its server stopped and started again. A server
# already running with RpcSs stopped (such a first session left behind) is
# restarted the same way. False, with a message, when RpcSs still does not run.
wine_prefix_ready() {
  _wine_server_up
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    setsid "$WINE_LOADER" wineboot -i </dev/null >/dev/null 2>&1
    _wine_server_restart
  else
    setsid "$WINE_LOADER" wineboot </dev/null >/dev/null 2>&1
  fi
  _wine_rpcss_running && return 0
  _wine_server_restart
  _wine_rpcss_running && return 0
  echo "wine_prefix_ready: the RpcSs service does not run in $WINEPREFIX" >&2
  return 1
}

_wine_server_up() { setsid "$WINE_SERVER" -p </dev/null >/dev/null 2>&1 & }

_wine_server_restart() {
  "$WINE_SERVER" -k >/dev/null 2>&1
  "$WINE_SERVER" -w >/dev/null 2>&1
  _wine_server_up
  setsid "$WINE_LOADER" wineboot </dev/null >/dev/null 2>&1
}

# The service control tool's own report of the service's state. Its output
# goes through a file: a Wine process it might wake would hold a pipe open.
_wine_rpcss_running() {
  local report="$WINEPREFIX/.kestrin_rpcss" running=1
  setsid "$WINE_LOADER" sc query rpcss </dev/null >"$report" 2>/dev/null
  grep -q 'STATE *: *4 ' "$report" && running=0
  rm -f "$report"
  return $running
}

wine_env_stop() {
  [ -n "${WINEPREFIX:-}" ] && "$WINE_SERVER" -k >/dev/null 2>&1 || true
  if [ -n "${KESTRIN_XVFB_PID:-}" ]; then
    kill "$KESTRIN_XVFB_PID" >/dev/null 2>&1 || true
    unset KESTRIN_XVFB_PID
  fi
}

# Tests delete material folders under Documents: the prefix's user folders
# must be its own, never links into the machine's home.
_wine_real_user_folders() {
  local users="$WINEPREFIX/drive_c/users"
  local link
  for link in "$users"/*/* "$users"/*/AppData/*; do
    [ -L "$link" ] || continue
    rm -f "$link" && mkdir -p "$link"
  done
}

# Settings of the test prefix, applied whenever they change (a stamp holds
# the checksum of what was applied last):
# - Chinese dialog fonts map onto the CJK font installed by the setup;
# - with no window manager on the virtual display, Wine waits two seconds
#   for one each time a managed window is hidden, so windows stay Wine's own.
_wine_prefix_settings() {
  local reg="$WINEPREFIX/kestrin_settings.reg"
  {
    printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n'
    local name
    for name in 宋体 新宋体 SimSun NSimSun 微软雅黑 "Microsoft YaHei" 黑体 SimHei; do
      printf '"%s"="WenQuanYi Micro Hei"\r\n' "$name"
    done
    printf '\r\n[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]\r\n"Managed"="N"\r\n'
  } | iconv -f UTF-8 -t GBK > "$reg"  # regedit reads the ANSI code page (936)
  local stamp="$WINEPREFIX/.kestrin_settings" sum
  sum=$(md5sum < "$reg")
  [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$sum" ] && return 0
  setsid "$WINE_LOADER" regedit /S "$(winepath_of "$reg")" </dev/null >/dev/null 2>&1 && echo "$sum" > "$stamp"
  return 0
}

winepath_of() { printf 'Z:%s' "$(printf '%s' "$1" | tr '/' '\\')"; }

_wine_start_display() {
  if [ -n "${KESTRIN_DISPLAY:-}" ]; then export DISPLAY="$KESTRIN_DISPLAY"; return 0; fi
  local n
  for n in $(seq 91 140); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp </dev/null >/dev/null 2>&1 &
    KESTRIN_XVFB_PID=$!
    export DISPLAY=":$n"
    local i
    for i in $(seq 1 50); do
      [ -e "/tmp/.X11-unix/X$n" ] && return 0
      sleep 0.1
    done
  done
  echo "could not start Xvfb" >&2
  return 1
}
