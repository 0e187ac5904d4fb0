#!/usr/bin/env bash
# Renders the material store's install state strip under Wine on the virtual
# display and saves build/x64/screenshots/mtstate.png, for people to look at.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${KESTRIN_BUILD:-$ROOT/build}/x64
OUT=$BUILD/screenshots

cmake --build "$BUILD" --target mtstate_gallery >/dev/null
mkdir -p "$OUT"

# shellcheck source=wine_env.sh
source "$ROOT/scripts/wine_env.sh"
trap wine_env_stop EXIT
wine_env_start "$BUILD"

"$WINE_LOADER" "$BUILD/bin/mtstate_gallery.exe" 4000 </dev/null >/dev/null 2>&1 &
pid=$!
sleep 2.5
# The gallery places the strip at (310, 480); the crop keeps a margin.
/usr/bin/import -window root -crop 700x80+290+462 +repage "$OUT/mtstate.png"
wait "$pid" || true
echo "$OUT/mtstate.png"
