#!/usr/bin/env bash
# How fast the download engine lets go of a trickling server (under Wine):
# a download whose server trickles its head or its body is cancelled, or
# the engine stopped, after 3 s; prints the milliseconds each took per run,
# the worst of each, and whether a download file was left behind. Goal:
# under 1000 ms, no file left. Not a test.
#   bench/download_cancel_bench.sh [RUNS]
# Needs the 64-bit build (download_cancel_bench); the servers run inside
# the benchmark program.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${KESTRIN_BUILD:-$ROOT/build}
RUNS=${1:-3}

cmake --build "$BUILD/x64" --target download_cancel_bench >/dev/null
work=$(mktemp -d)
cleanup() {
  rm -rf "$work"
  wine_env_stop
}
# shellcheck source=../scripts/wine_env.sh
source "$ROOT/scripts/wine_env.sh"
trap cleanup EXIT
wine_env_start "$BUILD/x64"

"$WINE_LOADER" "$BUILD/x64/bin/download_cancel_bench.exe" "$RUNS" 2>&1 | tr -d '\r' | tee "$work/out"
echo "worst of $RUNS runs (goal < 1000 ms):"
for figure in cancel_head_ms cancel_body_ms stop_head_ms stop_body_ms; do
  awk -v f="$figure" '$1 == f { if ($2 < 0) failed = 1; else if ($2 > worst) worst = $2; left += $4 }
    END { if (failed) printf "  %-15s did not end\n", f;
          else printf "  %-15s %8.1f ms  files left: %d\n", f, worst, left }' "$work/out"
done
