#!/usr/bin/env bash
# Installs what is missing (Debian 12), builds, makes the demo database when there is none, starts
# the stand-in ACT! on it when it is not running, and starts Kalvendo.
#   KV_BUILD_DIR         build folder (default ./build)
#   KV_BIN_DIR           run the programs of this folder as they are: no install, no build
#   KALVENDO_DEMO_DB     the database to open (default: the demo database in the user's data folder)
#   KALVENDO_ACT_SERVICE the stand-in's bus name (default org.kalvendo.ActSim)
set -euo pipefail
SELF="$(realpath "$0")"
cd "$(dirname "$SELF")/.."

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: Kalvendo is a windowed program; run it from a desktop session (or under xvfb-run)" >&2
  exit 1
fi

DATA="${XDG_DATA_HOME:-$HOME/.local/share}/kalvendo"
DB="${KALVENDO_DEMO_DB:-$DATA/demo.dbf}"
mkdir -p "$DATA"

# Without a session bus the stand-in and Kalvendo cannot meet: run inside a private one. Nobody
# else can reach a private bus, so a second run would start a second stand-in on the same
# database: one run at a time, held by a lock that ends with the run.
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  LOCK="$DATA/run.lock"
  exec 9>>"$LOCK"
  if ! flock -n 9; then
    echo "run.sh: Kalvendo is already running from another run command (process $(cat "$LOCK" 2>/dev/null));" \
      "close that Kalvendo first" >&2
    exit 1
  fi
  echo $$ >"$LOCK"
  KV_RUN_PRIVATE_BUS=1 exec dbus-run-session -- bash "$SELF" "$@"
fi
# The lock stays with the private bus; the programs started below must not hold it on.
exec 9>&-

if [ -n "${KV_BIN_DIR:-}" ]; then
  BIN="$KV_BIN_DIR"
else
  source tools/packages.sh
  if [ "$(id -u)" -ne 0 ] && command -v sudo >/dev/null; then
    # Installing needs root; only asked for when something is missing.
    apt-get() { sudo DEBIAN_FRONTEND=noninteractive apt-get "$@"; }
  fi
  kv_install_packages
  BUILD=${KV_BUILD_DIR:-build}
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  # The programs and their files only: the tests and benchmarks are the test command's.
  cmake --build "$BUILD" --target kv_programs -j"$(nproc)"
  BIN="$BUILD/bin"
fi

if [ ! -f "$DB" ]; then
  echo "Making the demo database $DB"
  "$BIN/actsim" --make-demo "$DB"
fi

SERVICE="${KALVENDO_ACT_SERVICE:-org.kalvendo.ActSim}"
LOG="$DATA/actsim.log"
on_bus() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner "string:$SERVICE" 2>/dev/null | grep -q "boolean true"
}
connection() {
  dbus-send --session --print-reply --reply-timeout=2000 --dest="$SERVICE" /App \
    org.kalvendo.ActSim.App.CheckConnection 2>/dev/null | sed -n 's/.*int32 //p'
}
cannot_open() {
  echo "run.sh: the stand-in ACT! could not open the database $DB:" >&2
  sed -n 's/^actsim: //p' "$LOG" >&2
  if [ "$DB" = "$DATA/demo.dbf" ]; then
    echo "run.sh: for a fresh demo database, remove it (rm \"$DB\") and run this command again" >&2
  else
    echo "run.sh: for a fresh demo database: $BIN/actsim --make-demo FILE" >&2
  fi
}

ACTSIM=""
stop_actsim() {
  [ -n "$ACTSIM" ] || return 0
  kill "$ACTSIM" 2>/dev/null || true
  wait "$ACTSIM" 2>/dev/null || true
  ACTSIM=""
}
if ! on_bus; then
  setsid "$BIN/actsim" "$DB" >"$LOG" 2>&1 </dev/null &
  ACTSIM=$!
  echo "Starting the stand-in ACT! on $DB (process $ACTSIM)"
  # Until Kalvendo runs against it, a stand-in this run started ends with the run.
  trap stop_actsim EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
  state=""
  for _ in $(seq 1 300); do
    if ! kill -0 "$ACTSIM" 2>/dev/null; then
      echo "run.sh: the stand-in ACT! ended at start; see $LOG" >&2
      exit 1
    fi
    # Up on the bus without a database: the database would not open.
    on_bus && state=$(connection)
    [ -n "$state" ] && break
    sleep 0.1
  done
  case "$state" in
    1) ;;
    0)
      cannot_open
      exit 1
      ;;
    *)
      echo "run.sh: the stand-in ACT! did not come up; see $LOG" >&2
      exit 1
      ;;
  esac
fi

# Whether a program of the program folder is still on the bus (Kalvendo restarts ACT! from its
# integration dialog, and ACT!'s Kalvendo button starts Kalvendo again: both from the programs
# started here).
PROGRAMS=$(realpath "$BIN")
programs_on_bus() {
  local name pid exe
  for name in $(dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.ListNames 2>/dev/null | sed -n 's/^ *string "\(:[^"]*\)"$/\1/p'); do
    pid=$(dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.GetConnectionUnixProcessID "string:$name" 2>/dev/null | sed -n 's/.*uint32 //p')
    exe=$(readlink "/proc/${pid:-0}/exe" 2>/dev/null) || continue
    [ "$(dirname "$exe")" = "$PROGRAMS" ] && return 0
  done
  return 1
}

echo "Starting Kalvendo"
if [ -n "${KV_RUN_PRIVATE_BUS:-}" ]; then
  # A private bus ends with this run: the stand-in this run started goes when Kalvendo ends.
  # One that Kalvendo started again (after "Integrate with ACT!"), and whatever that one starts,
  # keep the bus until the last of them has ended.
  status=0
  "$BIN/kalvendo" || status=$?
  stop_actsim
  trap - EXIT
  if programs_on_bus; then
    echo "The stand-in ACT! that Kalvendo started runs on; this command ends when it does"
    while programs_on_bus; do sleep 1; done
  fi
  exit "$status"
fi
# On the desktop's bus the stand-in stays, as ACT! would.
exec "$BIN/kalvendo"
