#!/usr/bin/env bash
# Runs a test program on an X display of its own, with a window manager when --wm is given, so
# that a test that moves the keyboard focus and types keys never meets another test's windows.
set -uo pipefail
wm=0
if [ "${1:-}" = "--wm" ]; then
  wm=1
  shift
fi
dir=$(mktemp -d)
xpid=""
wmpid=""
cleanup() {
  [ -n "$wmpid" ] && kill "$wmpid" 2>/dev/null && wait "$wmpid" 2>/dev/null
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null && wait "$xpid" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT

# Xvfb picks a free display number itself and writes it once it accepts connections.
Xvfb -displayfd 3 -screen 0 1600x1200x24 -noreset -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
xpid=$!
for _ in $(seq 1 600); do
  [ -s "$dir/display" ] && break
  kill -0 "$xpid" 2>/dev/null || break
  sleep 0.05
done
if [ ! -s "$dir/display" ]; then
  echo "private_display: Xvfb did not start" >&2
  cat "$dir/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$(head -n1 "$dir/display")"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM

if [ "$wm" = 1 ]; then
  # The tests wait until the manager has announced itself (KV_TEST_WM).
  openbox --sm-disable >"$dir/wm.log" 2>&1 &
  wmpid=$!
  export KV_TEST_WM=openbox
else
  unset KV_TEST_WM
fi

"$@"
