#!/usr/bin/env bash
# run_to_the_end.sh COMMAND...: runs a GoogleTest program (COMMAND is the
# program or its launcher line) and passes on its exit code, but fails when
# the program ended before GoogleTest's closing line: a test that ends the
# process itself, with code 0 or not, would otherwise hide every test after
# it.
set -uo pipefail
output=$(mktemp)
trap 'rm -f "$output"' EXIT
"$@" 2>&1 | tee "$output"
status=${PIPESTATUS[0]}
if ! grep -qE '^\[==========\] [0-9]+ tests? from [0-9]+ test suites? ran\.' "$output"; then
  echo "run_to_the_end.sh: the program ended (code $status) before all its tests had run" >&2
  exit 1
fi
exit "$status"
