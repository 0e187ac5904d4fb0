#!/usr/bin/env bash
# Runs a command against a fresh stand-in platform service.
#   with_standin.sh STANDIN COMMAND [ARGS...]
# Starts STANDIN on a free port of 127.0.0.1 with its test controls,
# exports KESTRIN_STANDIN_PORT and KESTRIN_STANDIN_PID, runs the command,
# then stops the service. Fails when the service does not start or has died.
set -u
standin=$1; shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$standin" --port 0 --port-file "$work/port" --test-controls >"$work/log" 2>&1 &
pid=$!
for _ in $(seq 200); do
  [ -s "$work/port" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.05
done
if [ ! -s "$work/port" ]; then
  echo "stand-in did not start:"; cat "$work/log"
  kill "$pid" 2>/dev/null; exit 1
fi

export KESTRIN_STANDIN_PORT KESTRIN_STANDIN_PID=$pid
KESTRIN_STANDIN_PORT=$(cat "$work/port")
"$@"
rc=$?

if ! kill -0 "$pid" 2>/dev/null; then
  echo "stand-in is no longer running:"; cat "$work/log"; rc=1
fi
kill "$pid" 2>/dev/null
for _ in $(seq 40); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
kill -9 "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
exit $rc
