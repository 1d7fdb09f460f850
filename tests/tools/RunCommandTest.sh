#!/usr/bin/env bash
# The run command without a session bus: a damaged demo database is reported with its path and
# the way to a fresh one; a second run while the first is up refuses; the stand-in the first run
# started ends with its Kalvendo.
#   RunCommandTest.sh REPOSITORY PROGRAM_FOLDER
set -euo pipefail
REPO=$1
BIN=$2
if [ -z "${DISPLAY:-}" ]; then
  echo "needs an X display"
  exit 77
fi

T=$(mktemp -d)
RUN1="" KALVENDO="" ACTSIM=""
cleanup() {
  # Only what this test started, by process id.
  local p
  for p in $KALVENDO $ACTSIM $RUN1; do kill "$p" 2>/dev/null || true; done
  rm -rf "$T"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}
# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
  local seconds=$1
  shift
  local i
  for ((i = 0; i < seconds * 5; i++)); do
    "$@" && return 0
    sleep 0.2
  done
  return 1
}
alive() { kill -0 "$1" 2>/dev/null; }
gone() { ! kill -0 "$1" 2>/dev/null; }
started_pid() { sed -n 's/^Starting the stand-in ACT! on .* (process \([0-9]*\))$/\1/p' "$1"; }

export HOME=$T/home XDG_DATA_HOME=$T/data XDG_CONFIG_HOME=$T/config XDG_RUNTIME_DIR=$T/runtime
export KALVENDO_REGISTRY=$T/registry.sqlite KV_BIN_DIR=$BIN
unset DBUS_SESSION_BUS_ADDRESS KALVENDO_DEMO_DB KALVENDO_ACT_SERVICE KV_RUN_PRIVATE_BUS
DATA=$XDG_DATA_HOME/kalvendo
DB=$DATA/demo.dbf
mkdir -p "$HOME" "$DATA" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

echo "== a damaged demo database"
printf 'SQLite format 3\0 and then nothing a database holds\n' >"$DB"
cp "$DB" "$T/damaged.copy"
status=0
timeout 120 bash "$REPO/tools/run.sh" >"$T/damaged.log" 2>&1 || status=$?
cat "$T/damaged.log"
[ "$status" -ne 0 ] || fail "the run command went on with a damaged database"
[ "$status" -ne 124 ] || fail "the run command hung on a damaged database"
grep -qF "could not open the database $DB" "$T/damaged.log" || fail "the damaged database is not named"
grep -qF "rm \"$DB\"" "$T/damaged.log" || fail "no word on how to get a fresh demo database"
grep -q "^Starting Kalvendo" "$T/damaged.log" && fail "Kalvendo was started on a damaged database"
ACTSIM=$(started_pid "$T/damaged.log")
[ -n "$ACTSIM" ] || fail "the stand-in was not started"
wait_for 30 gone "$ACTSIM" || fail "the stand-in on the damaged database was left running"
cmp -s "$DB" "$T/damaged.copy" || fail "the damaged database was changed"

echo "== two runs on private buses"
rm -f "$DB"
bash "$REPO/tools/run.sh" >"$T/first.log" 2>&1 &
RUN1=$!
kalvendo_of_first() {
  local child
  for child in $(pgrep -P "$RUN1"); do pgrep -P "$child" -x kalvendo && return 0; done
  return 1
}
ACTSIM=""
wait_for 180 kalvendo_of_first >/dev/null || {
  cat "$T/first.log"
  fail "the first run did not start Kalvendo"
}
cat "$T/first.log"
ACTSIM=$(started_pid "$T/first.log")
[ -n "$ACTSIM" ] && alive "$ACTSIM" || fail "the first run's stand-in is not running"

status=0
timeout 60 bash "$REPO/tools/run.sh" >"$T/second.log" 2>&1 || status=$?
cat "$T/second.log"
[ "$status" -ne 0 ] || fail "the second run did not refuse"
grep -q "already running" "$T/second.log" || fail "the second run does not say why it ends"
grep -q "^Starting" "$T/second.log" && fail "the second run started something"
alive "$ACTSIM" || fail "the second run ended the first run's stand-in"

KALVENDO=$(kalvendo_of_first)
kill -TERM "$KALVENDO"
wait_for 60 gone "$RUN1" || fail "the first run did not end with its Kalvendo"
RUN1=""
wait_for 30 gone "$ACTSIM" || fail "the stand-in was left running after Kalvendo ended"
flock -n "$DATA/run.lock" true || fail "the run lock outlived the run"
echo "PASS"
