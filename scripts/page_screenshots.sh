#!/usr/bin/env bash
# Renders the detail frame with its error, loading and content pages under
# Wine on the virtual display and saves screenshots into
# build/x64/screenshots/. Without an HTML engine the pages show their plain
# renderings. Needs the 64-bit build.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${KESTRIN_BUILD:-$ROOT/build}/x64
OUT=$BUILD/screenshots
GALLERY=$BUILD/bin/page_gallery.exe

cmake --build "$BUILD" --target page_gallery >/dev/null
mkdir -p "$OUT"

# shellcheck source=wine_env.sh
source "$ROOT/scripts/wine_env.sh"
trap wine_env_stop EXIT
wine_env_start "$BUILD"

for name in detail-error detail-loading detail-content; do
  "$WINE_LOADER" "$GALLERY" "$name" 4000 </dev/null >/dev/null 2>&1 &
  pid=$!
  sleep 2.5
  # The 892 x 568 frame is centred on the 1280 x 1024 screen.
  /usr/bin/import -window root -crop 912x588+184+218 +repage "$OUT/$name.png"
  wait "$pid" || true
  echo "$OUT/$name.png"
done
