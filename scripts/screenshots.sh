#!/usr/bin/env bash
# Renders each dialog of the program under Wine on the virtual display and
# saves a screenshot of it into build/x64/screenshots/, for people to look at.
# Needs the 64-bit build (./scripts/test.sh or cmake --build build/x64).
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${KESTRIN_BUILD:-$ROOT/build}/x64
OUT=$BUILD/screenshots
GALLERY=$BUILD/bin/dialog_gallery.exe

cmake --build "$BUILD" --target dialog_gallery >/dev/null
mkdir -p "$OUT"

# shellcheck source=wine_env.sh
source "$ROOT/scripts/wine_env.sh"
trap wine_env_stop EXIT
wine_env_start "$BUILD"

for name in msgbox-ok msgbox-okcancel msgbox-retrycancel msgbox-cross exit login login-tip login-busy; do
  "$WINE_LOADER" "$GALLERY" "$name" 4000 </dev/null >/dev/null 2>&1 &
  pid=$!
  sleep 2.5
  # The dialogs are centred on the 1280 x 1024 screen; the crop keeps a margin.
  /usr/bin/import -window root -crop 480x320+400+352 +repage "$OUT/$name.png"
  wait "$pid" || true
  echo "$OUT/$name.png"
done

# The news popup (bottom-right corner of the work area), the
# connection-failed dialog and page bars.
POPUPS=$BUILD/bin/popup_gallery.exe
cmake --build "$BUILD" --target popup_gallery >/dev/null
for shot in "news 780x300+500+724" "connect-fail 700x480+290+272" "pagebar 420x140+430+390"; do
  name=${shot%% *} crop=${shot#* }
  "$WINE_LOADER" "$POPUPS" "$name" 4000 </dev/null >/dev/null 2>&1 &
  pid=$!
  sleep 2.5
  /usr/bin/import -window root -crop "$crop" +repage "$OUT/$name.png"
  wait "$pid" || true
  echo "$OUT/$name.png"
done

# The download list, larger than the other dialogs.
"$WINE_LOADER" "$GALLERY" download-list 4000 </dev/null >/dev/null 2>&1 &
pid=$!
sleep 3
/usr/bin/import -window root -crop 680x480+300+272 +repage "$OUT/download-list.png"
wait "$pid" || true
echo "$OUT/download-list.png"

# The main program's window (its content is a placeholder for now); the
# Wine server's end at exit ends it.
cmake --build "$BUILD" --target Dravik >/dev/null
"$WINE_LOADER" "$BUILD/bin/Dravik.exe" </dev/null >/dev/null 2>&1 &
sleep 3
/usr/bin/import -window root "$OUT/main-window.png"
echo "$OUT/main-window.png"

# The settings dialog and the tray menu.
cmake --build "$BUILD" --target tray_gallery >/dev/null
for name in settings tray-menu; do
  "$WINE_LOADER" "$BUILD/bin/tray_gallery.exe" "$name" 4000 </dev/null >/dev/null 2>&1 &
  pid=$!
  sleep 2.5
  if [ "$name" = settings ]; then
    /usr/bin/import -window root -crop 700x500+290+262 +repage "$OUT/$name.png"
  else
    /usr/bin/import -window root -crop 400x360+520+380 +repage "$OUT/$name.png"
  fi
  wait "$pid" || true
  echo "$OUT/$name.png"
done
