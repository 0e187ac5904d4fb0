#!/usr/bin/env bash
# Renders the update dialog under Wine on the virtual display and saves a
# screenshot into build/x64/screenshots/updater.png, for people to look at.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=screenshot_steps.sh
source "$ROOT/scripts/screenshot_steps.sh"
screenshots_begin updater_gallery

# The dialog (376 x 282) is centred on the 1280 x 1024 screen.
shoot updater 436x342+422+341 2.5 "$BUILD/bin/updater_gallery.exe" 4000
