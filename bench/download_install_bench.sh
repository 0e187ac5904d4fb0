#!/usr/bin/env bash
# Downloads and installs a 50 MB material package from the stand-in through
# the real download engine and install manager (under Wine), and compares
# with curl downloading and unzip extracting the same package in the same
# run. Prints the figures and the ratios; not a test.
#   bench/download_install_bench.sh [RUNS]
# Needs the 64-bit build (download_install_bench) and the native stand-in.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${KESTRIN_BUILD:-$ROOT/build}
RUNS=${1:-3}
ID=5330120312345601
PAD=$((50 * 1024 * 1024))

cmake --build "$BUILD/x64" --target download_install_bench >/dev/null
work=$(mktemp -d)
standin_pid=
cleanup() {
  [ -n "$standin_pid" ] && kill "$standin_pid" 2>/dev/null || true
  rm -rf "$work"
  wine_env_stop
}
# shellcheck source=../scripts/wine_env.sh
source "$ROOT/scripts/wine_env.sh"
trap cleanup EXIT
wine_env_start "$BUILD/x64"

"$BUILD/host/bin/standin" --port 0 --port-file "$work/port" >"$work/standin.log" 2>&1 &
standin_pid=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.05; done
url="http://127.0.0.1:$(cat "$work/port")/material/package/$ID?pad=$PAD"
curl -s -o /dev/null "$url"  # the stand-in builds the package once

seconds() { local start=$1; echo "scale=3; ($(date +%s%N) - $start) / 1000000000" | bc; }
best() { sort -n | head -1; }

for run in $(seq "$RUNS"); do
  start=$(date +%s%N); curl -s -o "$work/package.zip" "$url"; seconds "$start" >>"$work/curl"
  rm -rf "$work/unzipped"
  start=$(date +%s%N)
  unzip -qo "$work/package.zip" -d "$work/unzipped"
  unzip -qo "$work/unzipped/brush.mt" -d "$work/unzipped/installed"
  seconds "$start" >>"$work/unzip"
  "$WINE_LOADER" "$BUILD/x64/bin/download_install_bench.exe" "$url" "$ID" 2>&1 | tr -d '\r' >"$work/ours.$run"
  awk '/^download_s/ {print $2}' "$work/ours.$run" >>"$work/download"
  awk '/^unpack_s/ {u=$2} /^install_s/ {i=$2} END {print u + i}' "$work/ours.$run" >>"$work/install"
done

curl_s=$(best <"$work/curl"); unzip_s=$(best <"$work/unzip")
download_s=$(best <"$work/download"); install_s=$(best <"$work/install")
size=$(stat -c %s "$work/package.zip")
echo "package: $size bytes, best of $RUNS runs"
echo "curl download:       ${curl_s} s"
echo "engine download:     ${download_s} s"
echo "unzip (outer+inner): ${unzip_s} s"
echo "engine unpack+install: ${install_s} s"
echo "download throughput vs curl: $(echo "scale=2; $curl_s / $download_s" | bc) (goal >= 0.9)"
echo "install time vs unzip:       $(echo "scale=2; $install_s / $unzip_s" | bc) (goal <= 1.3)"
