#!/usr/bin/env bash
# Renders the detail frame with its error, loading and content pages, the
# store's container with its install state strip in a frame of the main
# window's page area, and the resizable frame (also maximised) under Wine
# on the virtual display and saves screenshots into build/x64/screenshots/.
# Without an HTML engine the pages show their plain renderings. Needs the
# 64-bit build.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=screenshot_steps.sh
source "$ROOT/scripts/screenshot_steps.sh"
screenshots_begin page_gallery

for name in detail-error detail-loading detail-content noborder; do
  # The 892 x 568 frame is centred on the 1280 x 1024 screen.
  shoot "$name" 912x588+184+218 2.5 "$BUILD/bin/page_gallery.exe" "$name" 4000
done
# Maximised: the whole work area.
shoot noborder-max "" 2.5 "$BUILD/bin/page_gallery.exe" noborder-max 4000
for name in store-error store-loading; do
  # The 708 x 458 page area, centred.
  shoot "$name" 728x478+276+273 2.5 "$BUILD/bin/page_gallery.exe" "$name" 4000
done
