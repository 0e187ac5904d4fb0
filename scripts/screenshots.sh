#!/usr/bin/env bash
# Renders each dialog of the program under Wine on the virtual display and
# saves a screenshot of it into build/x64/screenshots/, for people to look at.
# Needs the 64-bit build (./scripts/test.sh or cmake --build build/x64).
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=screenshot_steps.sh
source "$ROOT/scripts/screenshot_steps.sh"
screenshots_begin dialog_gallery popup_gallery tray_gallery Dravik
GALLERY=$BUILD/bin/dialog_gallery.exe

for name in msgbox-ok msgbox-okcancel msgbox-retrycancel msgbox-cross exit login login-tip login-busy; do
  # The dialogs are centred on the 1280 x 1024 screen; the crop keeps a margin.
  shoot "$name" 480x320+400+352 2.5 "$GALLERY" "$name" 4000
done

# The news popup (bottom-right corner of the work area), the
# connection-failed dialog and page bars.
for shot in "news 780x300+500+724" "connect-fail 700x480+290+272" "pagebar 420x140+430+390"; do
  name=${shot%% *} crop=${shot#* }
  shoot "$name" "$crop" 2.5 "$BUILD/bin/popup_gallery.exe" "$name" 4000
done

# The download list, larger than the other dialogs.
shoot download-list 680x480+300+272 3 "$GALLERY" download-list 4000

# The main program's window; it runs on until the Wine server's end at exit.
"$WINE_LOADER" "$BUILD/bin/Dravik.exe" </dev/null >/dev/null 2>&1 &
sleep 3
/usr/bin/import -window root "$OUT/main-window.png"
echo "$OUT/main-window.png"

# The settings dialog and the tray menu.
shoot settings 700x500+290+262 2.5 "$BUILD/bin/tray_gallery.exe" settings 4000
shoot tray-menu 400x360+520+380 2.5 "$BUILD/bin/tray_gallery.exe" tray-menu 4000
