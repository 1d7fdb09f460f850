#!/usr/bin/env bash
# Installs what is missing (Debian 12, as root), builds everything and runs every test
# under a private session bus and a virtual X display.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/packages.sh
kv_install_packages

BUILD=${KV_BUILD_DIR:-build}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD" -j"$(nproc)"
dbus-run-session -- xvfb-run -a -s "-screen 0 1600x1200x24" \
  ctest --test-dir "$BUILD" --output-on-failure -j"$(nproc)" --timeout 300
