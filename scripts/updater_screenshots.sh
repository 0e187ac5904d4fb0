#!/usr/bin/env bash
# Renders the update dialog under Wine on the virtual display and saves a
# screenshot into build/x64/screenshots/updater.png, for people to look at.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${KESTRIN_BUILD:-$ROOT/build}/x64
OUT=$BUILD/screenshots

cmake --build "$BUILD" --target updater_gallery >/dev/null
mkdir -p "$OUT"

# shellcheck source=wine_env.sh
source "$ROOT/scripts/wine_env.sh"
trap wine_env_stop EXIT
wine_env_start "$BUILD"

"$WINE_LOADER" "$BUILD/bin/updater_gallery.exe" 4000 </dev/null >/dev/null 2>&1 &
pid=$!
sleep 2.5
# The dialog (376 x 282) is centred on the 1280 x 1024 screen.
/usr/bin/import -window root -crop 436x342+422+341 +repage "$OUT/updater.png"
wait "$pid" || true
echo "$OUT/updater.png"
