#!/usr/bin/env bash
# Installs what is missing (Debian 12), builds, makes the demo database when there is none, starts
# the stand-in ACT! on it when it is not running, and starts Kalvendo.
#   KV_BUILD_DIR         build folder (default ./build)
#   KALVENDO_DEMO_DB     the database to open (default: the demo database in the user's data folder)
#   KALVENDO_ACT_SERVICE the stand-in's bus name (default org.kalvendo.ActSim)
set -euo pipefail
SELF="$(realpath "$0")"
cd "$(dirname "$SELF")/.."

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: Kalvendo is a windowed program; run it from a desktop session (or under xvfb-run)" >&2
  exit 1
fi

source tools/packages.sh
if [ "$(id -u)" -ne 0 ] && command -v sudo >/dev/null; then
  # Installing needs root; only asked for when something is missing.
  apt-get() { sudo DEBIAN_FRONTEND=noninteractive apt-get "$@"; }
fi
kv_install_packages

# Without a session bus the stand-in and Kalvendo cannot meet: run inside a private one.
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  exec dbus-run-session -- bash "$SELF" "$@"
fi

BUILD=${KV_BUILD_DIR:-build}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j"$(nproc)"
BIN="$BUILD/bin"

DATA="${XDG_DATA_HOME:-$HOME/.local/share}/kalvendo"
DB="${KALVENDO_DEMO_DB:-$DATA/demo.dbf}"
mkdir -p "$DATA"
if [ ! -f "$DB" ]; then
  echo "Making the demo database $DB"
  "$BIN/actsim" --make-demo "$DB"
fi

SERVICE="${KALVENDO_ACT_SERVICE:-org.kalvendo.ActSim}"
on_bus() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner "string:$SERVICE" 2>/dev/null | grep -q "boolean true"
}
answers() {
  dbus-send --session --print-reply --reply-timeout=2000 --dest="$SERVICE" /App \
    org.kalvendo.ActSim.App.CheckConnection 2>/dev/null | grep -q "int32 1"
}
if ! on_bus; then
  echo "Starting the stand-in ACT! on $DB"
  setsid "$BIN/actsim" "$DB" >"$DATA/actsim.log" 2>&1 < /dev/null &
  for _ in $(seq 1 300); do
    answers && break
    sleep 0.1
  done
  answers || { echo "run.sh: the stand-in ACT! did not come up; see $DATA/actsim.log" >&2; exit 1; }
fi

exec "$BIN/kalvendo"
