#!/usr/bin/env bash
# The store page's status query of many listed ids (under Wine): how long the
# query takes, and the longest the window's thread is kept from its messages
# while the page calls responseListIds and endLoadPage and takes the
# answer. Prints the figures of each run; not a test.
#   bench/store_status_bench.sh [RUNS] [IDS] [STORED]
# Needs the 64-bit build (store_status_bench).
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${KESTRIN_BUILD:-$ROOT/build}
RUNS=${1:-3}
IDS=${2:-10000}
STORED=${3:-2000}

cmake --build "$BUILD/x64" --target store_status_bench >/dev/null
# shellcheck source=../scripts/wine_env.sh
source "$ROOT/scripts/wine_env.sh"
trap wine_env_stop EXIT
wine_env_start "$BUILD/x64"

echo "$IDS listed ids, $STORED of them with rows (goals: query under 1 s, no wait of the window's thread over 100 ms)"
for run in $(seq "$RUNS"); do
  "$WINE_LOADER" "$BUILD/x64/bin/store_status_bench.exe" "$IDS" "$STORED" 2>&1 | tr -d '\r' |
    awk -v run="$run" '/^(query_s|answer_step_ms|page_calls_ms|longest_wait_ms|answered_s) / {printf "run %s  %-16s %s\n", run, $1, $2}'
done
