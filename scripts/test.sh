#!/usr/bin/env bash
# Sets up a fresh machine, builds the 32-bit deliverables and the 64-bit test
# build, and runs every test under Wine. Exits non-zero on any failure.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${KESTRIN_BUILD:-$ROOT/build}
JOBS=$(nproc)

"$ROOT/scripts/setup.sh"

build_tree() {
  local dir=$1; shift
  cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
  cmake --build "$dir" -j "$JOBS"
}

echo "== 32-bit Windows build (deliverables)"
build_tree "$BUILD/i686" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-i686-w64-mingw32.cmake"
echo "== 64-bit Windows build (runs under Wine)"
build_tree "$BUILD/x64" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-x86_64-w64-mingw32.cmake" \
  -DKESTRIN_STANDIN="$BUILD/host/bin/standin" -DKESTRIN_STANDIN_SOAK="$BUILD/host/bin/standin_soak"
echo "== native build (portable code, stand-in service)"
build_tree "$BUILD/host"

"$ROOT/scripts/check_binaries.sh" "$BUILD/i686/bin" "PE32 " "$BUILD/x64/bin" "PE32+ "

# shellcheck source=wine_env.sh
source "$ROOT/scripts/wine_env.sh"
trap wine_env_stop EXIT
wine_env_start "$BUILD/x64"

echo "== tests"
ctest --test-dir "$BUILD/x64" --output-on-failure -j "$JOBS" --timeout 300
