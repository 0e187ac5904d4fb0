#!/usr/bin/env bash
# Renders the material store's install state strip under Wine on the virtual
# display and saves build/x64/screenshots/mtstate.png, for people to look at.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=screenshot_steps.sh
source "$ROOT/scripts/screenshot_steps.sh"
screenshots_begin mtstate_gallery

# The gallery places the strip at (310, 480); the crop keeps a margin.
shoot mtstate 700x80+290+462 2.5 "$BUILD/bin/mtstate_gallery.exe" 4000
