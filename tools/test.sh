#!/usr/bin/env bash
# Installs what is missing (Debian 12, as root), builds everything and runs every test under a
# private session bus and a virtual X display. Ends with the failed tests and a short summary;
# the whole output of the run goes to the log file named at the start. Then the fuzz drivers run
# for a short fixed time each (tools/fuzz.sh, when clang is there).
#   --sanitize  the same suite built with AddressSanitizer and UndefinedBehaviorSanitizer in a
#               build folder of its own (build-asan); any finding fails its test.
set -euo pipefail
SANITIZE=0
if [ "${1:-}" = "--sanitize" ]; then SANITIZE=1; fi
cd "$(dirname "$0")/.."
source tools/packages.sh
kv_install_packages

# The tests' own runtime folder, private to the user as the desktop's is (the build lists the
# tests by running them, so it is set before the build).
RUNTIME=$(mktemp -d)
chmod 700 "$RUNTIME"
trap 'rm -rf "$RUNTIME"' EXIT
export XDG_RUNTIME_DIR=$RUNTIME

BUILD=${KV_BUILD_DIR:-build}
OPTIONS=()
if [ "$SANITIZE" = 1 ]; then
  BUILD=${KV_BUILD_DIR:-build-asan}
  OPTIONS=(-DKV_SANITIZE=ON -DKV_BUILD_BENCH=OFF)
  # Leaks of the libraries below us (fonts, the bus) are theirs; see the file.
  # No strict_string_checks: the X keyboard library hands strndup an unterminated buffer with
  # its true length, which that check wrongly counts as an overflow in every GUI test.
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export LSAN_OPTIONS=suppressions=$PWD/tools/lsan.supp:print_suppressions=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${OPTIONS[@]}"
cmake --build "$BUILD" -j"$(nproc)"

LOG="$BUILD/Testing/test-output.log"
mkdir -p "$BUILD/Testing"
echo "Running the tests (whole output: $LOG)"
status=0
# Everything, the bus daemon's and the display's notes too, goes to the log. -noreset: the server
# would otherwise reset whenever its last client left, refusing a test that connects just then.
dbus-run-session -- xvfb-run -a -s "-screen 0 1600x1200x24 -noreset" \
  ctest --test-dir "$BUILD" --output-on-failure -j"$(nproc)" --timeout 300 >"$LOG" 2>&1 || status=$?
# Failures as the log names them, then per label the tests run and failed.
FAILED=$(sed -n '/^The following tests FAILED:/,$ s/^[[:space:]]*[0-9]* - \([^ ]*\) .*/\1/p' "$LOG")
grep -E "^[[:space:]]*[0-9]+/[0-9]+ Test +#[0-9]+: [^ ]+ \.+ *(\*\*\*|Not Run)" "$LOG" || true
echo "Tests by label:"
for label in unit gui e2e; do
  tests=$(ctest --test-dir "$BUILD" -N -L "^$label\$" | sed -n 's/^ *Test *#[0-9]*: //p')
  failed=0
  for t in $FAILED; do grep -qxF "$t" <<<"$tests" && failed=$((failed + 1)); done
  printf "  %-5s %5d tests, %d failed\n" "$label" "$(grep -c . <<<"$tests" || true)" "$failed"
done
if [ -n "$FAILED" ]; then
  echo "Failed:"
  sed 's/^/  /' <<<"$FAILED"
fi
# The tree stays formatted as .clang-format says: a file it would change fails the run.
SOURCES=$(git ls-files '*.cpp' '*.h' 2>/dev/null || find . -path ./"$BUILD" -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
UNFORMATTED=$(xargs clang-format --dry-run <<<"$SOURCES" 2>&1 | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' | sort -u)
if [ -n "$UNFORMATTED" ]; then
  echo "Not formatted (clang-format -i FILE):"
  sed 's/^/  /' <<<"$UNFORMATTED"
  status=1
fi
grep -E "tests passed, [0-9]+ tests? failed out of [0-9]+" "$LOG" || tail -n 5 "$LOG"
if [ "$SANITIZE" = 0 ]; then bash tools/fuzz.sh || status=1; fi
exit "$status"
