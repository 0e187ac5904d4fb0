#!/usr/bin/env bash
# same_interface.sh REFERENCE_BIN BIN: the deliverables in BIN must show other
# programs what those in REFERENCE_BIN show: the same exports at the same
# ordinals and the same resources, byte for byte. For changes of structure
# only, built from the commit before and after into two build folders.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
[ $# -eq 2 ] || { echo "usage: $0 REFERENCE_BIN BIN" >&2; exit 2; }
status=0
for file in Dravik.exe UPDater.exe Dravik_Server.exe DVK_Material.dll SetupAssist.dll nsis-ansi/SetupAssist.dll; do
  if ! diff <(python3 "$ROOT/scripts/pe_interface.py" "$1/$file") \
            <(python3 "$ROOT/scripts/pe_interface.py" "$2/$file") >&2; then
    echo "differs: $file" >&2
    status=1
  else
    echo "same: $file"
  fi
done
exit $status
