#!/usr/bin/env bash
# The run command without a session bus: a damaged demo database is reported with its path and
# the way to a fresh one; a second run while the first is up refuses; the stand-in the first run
# started ends with its Kalvendo; ACT! restarted from Kalvendo's integration dialog keeps the
# private bus, and Kalvendo started from its new button finds it there.
#   RunCommandTest.sh REPOSITORY PROGRAM_FOLDER KV_KEYS
set -euo pipefail
REPO=$1
BIN=$2
KEYS=$3
if [ -z "${DISPLAY:-}" ]; then
  echo "needs an X display"
  exit 77
fi

T=$(mktemp -d)
RUN1="" KALVENDO="" ACTSIM="" RESTARTED="" KALVENDO2=""
cleanup() {
  # Only what this test started, by process id.
  local p
  for p in $KALVENDO2 $RESTARTED $KALVENDO $ACTSIM $RUN1; do kill "$p" 2>/dev/null || true; done
  rm -rf "$T"
}
trap cleanup EXIT
source "$(dirname "$(realpath "${BASH_SOURCE[0]}")")/testlib.sh"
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

echo "== ACT! restarted from Kalvendo"
windows() { "$KEYS" windows; }
shown() { windows | grep -qxF "$1"; }
count_titled() { windows | grep -cxF "$1" || true; }
keys() { "$KEYS" send "$@" || fail "could not type into \"$1\""; }
bash "$REPO/tools/run.sh" >"$T/restart.log" 2>&1 &
RUN1=$!
wait_for 180 kalvendo_of_first >/dev/null || fail "the run did not start Kalvendo"
KALVENDO=$(kalvendo_of_first)
ACTSIM=$(started_pid "$T/restart.log")
wait_for 60 shown $'Kalvendo\tKalvendo' || fail "no Kalvendo window"
sleep 1
keys Kalvendo ALT '{RIGHT}' '{DOWN}' '{UP}' '~' # Options, Integrate with ACT!...
wait_for 20 shown $'Kalvendo\tIntegrate with ACT!' || fail "no integration dialog"
# A button on the first view's toolbar, then Close (the default button), and Yes to the restart.
keys "Integrate with ACT!" ' ' '~'
two_boxes() { [ "$(count_titled $'Kalvendo\tKalvendo')" -eq 2 ]; }
wait_for 20 two_boxes || fail "no question about the restart"
keys Kalvendo '~' # Yes, the default button
wait_for 60 gone "$KALVENDO" || fail "Kalvendo did not end for the restart"
wait_for 30 gone "$ACTSIM" || fail "the first stand-in did not exit"
# The stand-in Kalvendo started again: the actsim of this test's home that is not the first.
restarted() {
  local p
  for p in $(pgrep -x actsim); do
    [ "$p" != "$ACTSIM" ] && tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qxF "HOME=$HOME" && echo "$p" && return 0
  done
  return 1
}
wait_for 30 restarted >/dev/null || fail "ACT! was not started again"
RESTARTED=$(restarted)
sleep 2
alive "$RUN1" || fail "the run ended and took its bus from the restarted stand-in"
mapfile -d '' ACT_ENV <"/proc/$RESTARTED/environ"
answers() {
  env -i "${ACT_ENV[@]}" dbus-send --session --print-reply --reply-timeout=2000 --dest=org.kalvendo.ActSim /App \
    org.kalvendo.ActSim.App.CheckConnection 2>/dev/null | grep -q "int32 1"
}
wait_for 30 answers || fail "the restarted stand-in does not answer on its bus"
# Its Kalvendo button starts the program in the stand-in's own environment.
env -i "${ACT_ENV[@]}" "$BIN/kalvendo" >"$T/button.log" 2>&1 &
KALVENDO2=$!
wait_for 60 shown $'Kalvendo\tKalvendo' || fail "Kalvendo from the button shows no window"
sleep 2
alive "$KALVENDO2" && [ "$(count_titled $'Kalvendo\tKalvendo')" -eq 1 ] || {
  windows
  fail "Kalvendo from the button did not find ACT! with its database"
}
kill -TERM "$KALVENDO2"
wait_for 30 gone "$KALVENDO2" || fail "Kalvendo from the button did not end"
KALVENDO2=""
alive "$RUN1" || fail "the run ended while the restarted stand-in runs"
kill -TERM "$RESTARTED"
wait_for 60 gone "$RUN1" || fail "the run did not end with the last program on its bus"
RUN1=""
cat "$T/restart.log"
grep -q "runs on" "$T/restart.log" || fail "the run did not say why it stays"
echo "PASS"
