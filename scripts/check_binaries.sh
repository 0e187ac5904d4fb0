#!/usr/bin/env bash
# check_binaries.sh DIR KIND [DIR KIND ...]: every .exe and .dll in DIR must
# be of KIND as file(1) reports it ("PE32 " or "PE32+ "), and none may need
# a mingw runtime DLL beside it.
set -euo pipefail
status=0
dirs=()
while [ $# -ge 2 ]; do
  dir=$1 kind=$2; shift 2
  dirs+=("$dir")
  count=0
  for f in "$dir"/*.exe "$dir"/*.dll; do
    [ -e "$f" ] || continue
    count=$((count + 1))
    if ! file -b "$f" | grep -q "^$kind"; then
      echo "wrong binary kind: $f: $(file -b "$f")" >&2
      status=1
    fi
    if x86_64-w64-mingw32-objdump -p "$f" 2>/dev/null | grep -iE 'DLL Name: *(libgcc|libstdc|libwinpthread)' >&2; then
      echo "needs a mingw runtime DLL: $f" >&2
      status=1
    fi
  done
  [ $count -gt 0 ] || { echo "no binaries in $dir" >&2; status=1; }
done

# The libraries that other programs load: each export under its plain name
# at its fixed ordinal ("ordinal name" pairs).
check_exports() {
  local dll=$1; shift
  [ -e "$dll" ] || { echo "missing library: $dll" >&2; status=1; return; }
  local table base
  table=$(x86_64-w64-mingw32-objdump -p "$dll")
  base=$(sed -n 's/.*Ordinal Base \([0-9]*\).*/\1/p' <<<"$table" | head -n1)
  local pair ordinal name found
  for pair in "$@"; do
    ordinal=${pair%% *} name=${pair#* }
    found=$(sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$table" |
      sed -n "s/^[[:space:]]*\[ *\([0-9]*\)\] $name\$/\1/p")
    [ -n "$found" ] && found=$((found + ${base:-1}))
    if [ "$found" != "$ordinal" ]; then
      echo "export $name of $dll at ordinal ${found:-none}, not $ordinal" >&2
      status=1
    fi
  done
}
for dir in "${dirs[@]}"; do
  check_exports "$dir/DVK_Material.dll" "1 MtDeleteAllData" "2 MtDeleteAllDataByType"
  check_exports "$dir/SetupAssist.dll" "1 SetmyDWindow" "2 SetmyWindow" "3 dirtest" "4 findmyprocess" \
    "5 findmystr" "6 killmyprocess" "7 tishi"
  check_exports "$dir/nsis-ansi/SetupAssist.dll" "1 SetmyDWindow" "2 SetmyWindow" "3 dirtest" "4 findmyprocess" \
    "5 findmystr" "6 killmyprocess" "7 tishi"
done

exit $status
