#!/usr/bin/env bash
# check_binaries_test.sh BIN KIND: scripts/check_binaries.sh passes on a copy
# of a build's deliverables and fails on each kind of broken copy: one
# deliverable missing, a folder, not a PE or a PE of the other kind, and the
# whole folder checked as the other kind.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
CHECK=$ROOT/scripts/check_binaries.sh
BIN=$1 KIND=$2
if [ "$KIND" = "PE32+ " ]; then OTHER="PE32 "; else OTHER="PE32+ "; fi
DELIVERABLES=(Dravik.exe UPDater.exe Dravik_Server.exe DVK_Material.dll SetupAssist.dll nsis-ansi/SetupAssist.dll)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fresh_copy() {
  local name
  rm -rf "$work/bin"
  mkdir -p "$work/bin/nsis-ansi"
  for name in "${DELIVERABLES[@]}"; do cp "$BIN/$name" "$work/bin/$name"; done
}

# expect pass|fail CASE: runs the check on the copy as it stands.
expect() {
  local want=$1 label=$2 got=pass
  "$CHECK" "$work/bin" "${3:-$KIND}" >"$work/out" 2>&1 || got=fail
  if [ "$got" != "$want" ]; then
    echo "FAIL: $label: the check should $want and did not" >&2
    sed 's/^/  | /' "$work/out" >&2
    failures=$((failures + 1))
  else
    echo "ok: $label ($got)"
  fi
}

fresh_copy
expect pass "every deliverable present and of its kind"
expect fail "the folder checked as the other kind" "$OTHER"

for name in "${DELIVERABLES[@]}"; do
  fresh_copy; rm "$work/bin/$name"
  expect fail "$name missing"
  fresh_copy; rm "$work/bin/$name"; mkdir "$work/bin/$name"
  expect fail "$name a folder"
  fresh_copy; printf 'MZ but no program\n' >"$work/bin/$name"
  expect fail "$name not a PE"
done

# A binary of the other kind in place of each deliverable (a 32-bit one in
# the 64-bit folder or the other way round); the libraries with the same
# exports at the same ordinals, so that only the kind is wrong.
if [ "$KIND" = "PE32+ " ]; then other_cc=i686-w64-mingw32-gcc; else other_cc=x86_64-w64-mingw32-gcc; fi
printf 'int main(void) { return 0; }\n' >"$work/other.c"
"$other_cc" -o "$work/other.exe" "$work/other.c"
# other_dll NAME EXPORT...: a library exporting each EXPORT at its place.
other_dll() {
  local out=$1 i=0 export; shift
  { echo "EXPORTS"; for export in "$@"; do i=$((i + 1)); echo "  $export @$i"; done; } >"$work/exports.def"
  : >"$work/exports.c"
  for export in "$@"; do echo "void $export(void) {}" >>"$work/exports.c"; done
  "$other_cc" -shared -o "$out" "$work/exports.c" "$work/exports.def"
}
other_dll "$work/DVK_Material.dll" MtDeleteAllData MtDeleteAllDataByType
other_dll "$work/SetupAssist.dll" SetmyDWindow SetmyWindow dirtest findmyprocess findmystr killmyprocess tishi
for name in "${DELIVERABLES[@]}"; do
  fresh_copy
  case $name in
    *.dll) cp "$work/$(basename "$name")" "$work/bin/$name" ;;
    *) cp "$work/other.exe" "$work/bin/$name" ;;
  esac
  expect fail "$name of the other kind"
done

fresh_copy; "$CHECK" "$work/bin" "$KIND" "$work/none" "$KIND" >"$work/out" 2>&1 && {
  echo "FAIL: a missing second build folder passed" >&2; failures=$((failures + 1)); } || echo "ok: missing second folder (fail)"

[ $failures -eq 0 ] || { echo "$failures case(s) failed" >&2; exit 1; }
