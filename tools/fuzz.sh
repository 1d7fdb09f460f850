#!/usr/bin/env bash
# Builds the libFuzzer drivers of fuzz/ with clang in their own build folder and runs each one
# for a fixed time (KV_FUZZ_SECONDS, 20 s by default) from its seed corpus. New inputs found go
# to a scratch folder, not into the repository; an input that breaks a driver is kept in
# $BUILD/fuzz-artifacts/ and fails the run. Without clang it says so and passes.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang++ >/dev/null || ! command -v clang >/dev/null; then
  echo "fuzz: clang not found, the fuzz drivers are not run"
  exit 0
fi
BUILD=${KV_FUZZ_BUILD_DIR:-build-fuzz}
SECONDS_EACH=${KV_FUZZ_SECONDS:-20}

LAUNCHER=()
command -v ccache >/dev/null && LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
mkdir -p "$BUILD"
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DKV_BUILD_FUZZ=ON -DKV_BUILD_TESTS=OFF -DKV_BUILD_BENCH=OFF \
  "${LAUNCHER[@]}" >"$BUILD/configure.log" 2>&1 || { cat "$BUILD/configure.log"; exit 1; }
cmake --build "$BUILD" --target kv_fuzzers -j"${KV_JOBS:-$(nproc)}"

SCRATCH=$(mktemp -d)
trap 'rm -rf "$SCRATCH"' EXIT
ARTIFACTS="$BUILD/fuzz-artifacts"
mkdir -p "$ARTIFACTS"
status=0
for source in fuzz/*_fuzz.cpp; do
  name=$(basename "$source" _fuzz.cpp)
  mkdir -p "$SCRATCH/$name"
  log="$BUILD/fuzz-$name.log"
  # The drivers need no display; the offscreen platform keeps Qt from looking for one.
  # Files the drivers write go to memory where it can, as a save's flush to disk would be most of
  # the time of a run.
  tmp=/dev/shm; [ -d "$tmp" ] && [ -w "$tmp" ] || tmp=$SCRATCH
  # libFuzzer cuts seeds at max_len: the templates of the seed corpus must stay whole zip files.
  max_len=4096; [ "$name" = template_reader ] && max_len=16384
  if TMPDIR=$tmp QT_QPA_PLATFORM=offscreen "$BUILD/bin/${name}_fuzz" -max_total_time="$SECONDS_EACH" \
    -timeout=10 -rss_limit_mb=2048 -max_len="$max_len" -print_final_stats=1 \
    -artifact_prefix="$ARTIFACTS/$name-" "$SCRATCH/$name" "fuzz/corpus/$name" >"$log" 2>&1; then
    echo "fuzz $name: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') runs in ${SECONDS_EACH} s, no failure"
  else
    echo "fuzz $name: FAILED (log: $log, input: $ARTIFACTS/$name-*)"
    grep -E 'property failed|ERROR: |SUMMARY: |runtime error' "$log" | head -n 5 | sed 's/^/  /'
    status=1
  fi
done
exit "$status"
