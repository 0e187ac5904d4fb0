#!/usr/bin/env bash
# Installs a material package the way a double-click on a .mtd file does:
# the 64-bit Dravik.exe runs under Wine with the package as its argument, in
# a Wine prefix of its own where Penrik and Sablo look installed.
#
#   ./scripts/install_package.sh [PACKAGE]
#
# Without PACKAGE it installs a sample that the package generator makes
# ($KESTRIN_INSTALL_DIR/sample.mtd). With a display ($DISPLAY set) the result
# box opens there and waits for its OK button. Without one, a virtual display
# is started, the box is saved as $KESTRIN_INSTALL_DIR/result.png and its OK
# button pressed. Then the script prints where the material went, and fails
# when nothing was installed. Each run starts with an empty data folder and
# empty drawing-program folders; everything it starts is stopped on exit.
#
# Environment: KESTRIN_BUILD (build folder, default ./build), KESTRIN_INSTALL_DIR
# (prefix, sample and screenshot, default $KESTRIN_BUILD/install), KESTRIN_JOBS
# (build jobs, default 3).
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${KESTRIN_BUILD:-$ROOT/build}
INSTALL=${KESTRIN_INSTALL_DIR:-$BUILD/install}
JOBS=${KESTRIN_JOBS:-3}

log() { printf '[install] %s\n' "$*"; }
fail() { printf '[install] FAILED: %s\n' "$*" >&2; exit 1; }

[ $# -le 1 ] || { echo "usage: $0 [PACKAGE]" >&2; exit 2; }
PACKAGE=
if [ $# -eq 1 ]; then
  [ -f "$1" ] || fail "no package file $1"
  PACKAGE=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
fi

# --- set up and build ---------------------------------------------------------
"$ROOT/scripts/setup.sh"
export CMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}
export CMAKE_C_COMPILER_LAUNCHER=${CMAKE_C_COMPILER_LAUNCHER:-ccache}
command -v ccache >/dev/null || unset CMAKE_CXX_COMPILER_LAUNCHER CMAKE_C_COMPILER_LAUNCHER

mkdir -p "$INSTALL"
if [ -z "$PACKAGE" ]; then
  log "building the package generator"
  cmake -S "$ROOT" -B "$BUILD/host" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$BUILD/host" -j "$JOBS" --target make_material_package >/dev/null
  PACKAGE=$INSTALL/sample.mtd
  "$BUILD/host/bin/make_material_package" "$PACKAGE" || fail "the generator made no package"
  log "sample package: $PACKAGE"
fi

log "building Dravik (64-bit)"
cmake -S "$ROOT" -B "$BUILD/x64" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-x86_64-w64-mingw32.cmake" >/dev/null
cmake --build "$BUILD/x64" -j "$JOBS" --target Dravik >/dev/null

# --- display and Wine prefix ---------------------------------------------------
HEADLESS=1
if [ -n "${DISPLAY:-}" ]; then
  HEADLESS=0
  export KESTRIN_DISPLAY=$DISPLAY  # the box opens on the user's display
else
  command -v xdotool >/dev/null || fail "xdotool is missing (scripts/setup.sh installs it)"
fi
# shellcheck source=wine_env.sh
source "$ROOT/scripts/wine_env.sh"
trap wine_env_stop EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP
log "Wine prefix: $INSTALL/wine/prefix"
wine_env_start "$INSTALL" || fail "the Wine environment did not start"
[ "$HEADLESS" = 1 ] && log "virtual display $DISPLAY"

users=
for folder in "$WINEPREFIX"/drive_c/users/*/; do
  [ "$(basename "$folder")" = Public ] || { users=${folder%/}; break; }
done
[ -n "$users" ] || fail "the prefix has no user folder"
DOCUMENTS=$users/Documents
PROGRAMS=$WINEPREFIX/drive_c/DrawingPrograms

# Each run starts afresh: no data folder, no material of an earlier run. The
# data folder is the user's temporary folder's parent (here the profile
# folder itself, under Windows the local application-data folder) + Velmora.
rm -rf "$users/Velmora" "$users/AppData/Local/Velmora" "$DOCUMENTS/Velmora" "$PROGRAMS"

# Penrik and Sablo look installed: their registry values name a folder that
# holds the executable, and their version 1 settings folders exist. The
# executables are placeholders; the install only looks for them.
reg=$INSTALL/drawing_programs.reg
{
  printf 'REGEDIT4\r\n'
  for program in Penrik:Program Sablo:App; do
    name=${program%%:*} sub=${program#*:}
    mkdir -p "$PROGRAMS/$name/$sub" "$DOCUMENTS/Velmora/$name Ver1 Settings"
    printf 'a placeholder of %s\n' "$name" > "$PROGRAMS/$name/$sub/$name.exe"
    printf '\r\n[HKEY_CURRENT_USER\\Software\\Velmora\\%s]\r\n' "$name"
    printf '"InstallInfo"="C:\\\\DrawingPrograms\\\\%s"\r\n"Ver"="1"\r\n' "$name"
  done
} > "$reg"
setsid "$WINE_LOADER" regedit /S "$(winepath_of "$reg")" </dev/null >/dev/null 2>&1 \
  || fail "could not write the drawing programs' registry values"

# --- the shell install ---------------------------------------------------------
log "installing $PACKAGE"
rm -f "$INSTALL/result.png"
"$WINE_LOADER" "$BUILD/x64/bin/Dravik.exe" "$(winepath_of "$PACKAGE")" </dev/null >"$INSTALL/dravik.log" 2>&1 &
dravik=$!

if [ "$HEADLESS" = 0 ]; then
  log "the result box is on your display ($DISPLAY): close it with its OK button"
  wait "$dravik" || true
else
  # The box is the only window on this display: the largest visible one is
  # its frame (the program's box) or the system's box.
  box=
  for _ in $(seq 600); do
    kill -0 "$dravik" 2>/dev/null || break
    box=$(for id in $(xdotool search --onlyvisible --classname . 2>/dev/null); do
            eval "$(xdotool getwindowgeometry --shell "$id")"
            echo "$((WIDTH * HEIGHT)) $id"
          done | sort -rn | head -n 1 | cut -d' ' -f2)
    [ -n "$box" ] && break
    sleep 0.1
  done
  [ -n "$box" ] || fail "Dravik showed no result box (log: $INSTALL/dravik.log)"
  sleep 1  # lets the box paint
  eval "$(xdotool getwindowgeometry --shell "$box")"
  /usr/bin/import -window root -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage "$INSTALL/result.png"
  log "screenshot of the result box: $INSTALL/result.png"
  # Enter is the box's OK: a click on its text gives it the keyboard first.
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 3)) click 1 sleep 0.3 key Return
  for _ in $(seq 300); do kill -0 "$dravik" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$dravik" 2>/dev/null && fail "the result box did not close"
  wait "$dravik" || true
fi

# --- where the material went -----------------------------------------------------
installed=$(cd "$DOCUMENTS/Velmora" && find . -mindepth 2 -type f | sed 's|^\./||' | sort)
if [ -z "$installed" ]; then
  fail "nothing was installed; the result box says why"
fi
log "installed into the drawing program's folders under $DOCUMENTS/Velmora:"
printf '%s\n' "$installed" | head -n 20 | sed 's/^/    /'
[ "$(printf '%s\n' "$installed" | wc -l)" -gt 20 ] && log "    ... and more"
database=$(find "$users" -maxdepth 6 -path '*/Velmora/DVK/Material/Material.dat' | head -n 1)
if [ -n "$database" ]; then
  for folder in "$(dirname "$database")"/Sorc/*/; do
    [ -d "$folder" ] && log "unpacked package: ${folder%/}"
  done
  log "material database: $database"
fi
