#!/usr/bin/env bash
# check_binaries.sh DIR KIND [DIR KIND ...]: every .exe and .dll in DIR must
# be of KIND as file(1) reports it ("PE32 " or "PE32+ ").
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
  done
  [ $count -gt 0 ] || { echo "no binaries in $dir" >&2; status=1; }
done
exit $status
