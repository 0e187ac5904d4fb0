#!/usr/bin/env bash
# check_binaries.sh DIR KIND [DIR KIND ...]: DIR is a build's bin folder and
# KIND the binary kind of that build as file(1) reports it ("PE32 " or
# "PE32+ "). Fails unless
# - each of the five deliverables (Dravik.exe, UPDater.exe,
#   Dravik_Server.exe, DVK_Material.dll, SetupAssist.dll) and the ANSI
#   build of the plug-in (nsis-ansi/SetupAssist.dll) is there;
# - every .exe and .dll in DIR and in DIR/nsis-ansi is a PE of KIND;
# - none of them needs a mingw runtime DLL beside it;
# - the two libraries that other programs load export their functions under
#   their plain names at their fixed ordinals.
set -euo pipefail
status=0

fail() {
  echo "$*" >&2
  status=1
}

# The five deliverables and the plug-in for ANSI installers.
DELIVERABLES=(Dravik.exe UPDater.exe Dravik_Server.exe DVK_Material.dll SetupAssist.dll nsis-ansi/SetupAssist.dll)

check_binary() {
  local f=$1 kind=$2
  if ! file -b "$f" | grep -q "^$kind"; then
    fail "wrong binary kind: $f: $(file -b "$f"), not $kind"
  fi
  if x86_64-w64-mingw32-objdump -p "$f" 2>/dev/null | grep -iE 'DLL Name: *(libgcc|libstdc|libwinpthread)' >&2; then
    fail "needs a mingw runtime DLL: $f"
  fi
}

# The libraries that other programs load: each export under its plain name
# at its fixed ordinal ("ordinal name" pairs).
check_exports() {
  local dll=$1; shift
  [ -e "$dll" ] || return 0  # reported as a missing deliverable
  local table base
  table=$(x86_64-w64-mingw32-objdump -p "$dll")
  base=$(sed -n 's/.*Ordinal Base \([0-9]*\).*/\1/p' <<<"$table" | head -n1)
  local pair ordinal name found
  for pair in "$@"; do
    ordinal=${pair%% *} name=${pair#* }
    found=$(sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$table" |
      sed -n "s/^[[:space:]]*\[ *\([0-9]*\)\] $name\$/\1/p")
    [ -n "$found" ] && found=$((found + ${base:-1}))
    [ "$found" = "$ordinal" ] || fail "export $name of $dll at ordinal ${found:-none}, not $ordinal"
  done
}

SETUPASSIST_EXPORTS=("1 SetmyDWindow" "2 SetmyWindow" "3 dirtest" "4 findmyprocess" "5 findmystr" "6 killmyprocess"
  "7 tishi")

[ $# -ge 2 ] && [ $(($# % 2)) -eq 0 ] || { echo "usage: check_binaries.sh DIR KIND [DIR KIND ...]" >&2; exit 2; }
while [ $# -ge 2 ]; do
  dir=$1 kind=$2; shift 2
  [ -d "$dir" ] || { fail "no build folder: $dir"; continue; }
  for name in "${DELIVERABLES[@]}"; do
    # A deliverable must be a file of its own; a folder or a dangling link
    # of that name is no program.
    [ -f "$dir/$name" ] || fail "missing deliverable: $dir/$name"
  done
  for f in "$dir"/*.exe "$dir"/*.dll "$dir"/nsis-ansi/*.exe "$dir"/nsis-ansi/*.dll; do
    if [ -f "$f" ]; then check_binary "$f" "$kind"; fi
  done
  check_exports "$dir/DVK_Material.dll" "1 MtDeleteAllData" "2 MtDeleteAllDataByType"
  check_exports "$dir/SetupAssist.dll" "${SETUPASSIST_EXPORTS[@]}"
  check_exports "$dir/nsis-ansi/SetupAssist.dll" "${SETUPASSIST_EXPORTS[@]}"
done

exit $status
