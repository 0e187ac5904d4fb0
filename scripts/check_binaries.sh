#!/usr/bin/env bash
# check_binaries.sh DIR KIND [DIR KIND ...]: every .exe and .dll in DIR must
# be of KIND as file(1) reports it ("PE32 " or "PE32+ "), and none may need
# a mingw runtime DLL beside it.
set -euo pipefail
status=0
while [ $# -ge 2 ]; do
  dir=$1 kind=$2; shift 2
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
exit $status
