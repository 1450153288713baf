#!/usr/bin/env bash
# Installs what is missing, builds and starts the release game as ./run.sh does, fuzzes for a
# short while, then builds with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
# Each phase says how long it took, so that a slow run shows where its time went.
phase_start=$SECONDS
phase() {
  echo "== $1: $((SECONDS - phase_start)) s (${SECONDS} s in all)"
  phase_start=$SECONDS
}
scripts/install-deps --test
phase "installing"

# First what a player builds and starts: the release game built as ./run.sh builds it (in unity
# units) with the benchmarks, then started through ./run.sh. Once more, briefly, started with
# SIGINT ignored, as nohup or a background job of a script starts it: the check must still end
# the game with a SIGINT it hears. Then every source file of the game, its tools and benchmarks
# compiled alone, as no unity unit would show a missing include.
scripts/check-release-game
env --ignore-signal=INT scripts/check-release-game 1
phase "the release game"
scripts/check-own-includes
phase "the include check"

# The tests get SDL_VIDEODRIVER=offscreen and ALSOFT_DRIVERS=null from their registration, as
# when ctest is run by hand.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

if command -v clang++ >/dev/null; then
  # Only what the fuzz programs link is built here, in unity units, to keep the second
  # compiler's pass short.
  BUILD_TARGET=fuzzers scripts/build-dir build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGAME_FUZZ=ON \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1" \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_UNITY_BUILD=ON -DGAME_WERROR=ON
  phase "the fuzz build"
  # The script must fail on every kind of finding before its passing run means anything.
  scripts/check-run-fuzzers
  scripts/run-fuzzers build/fuzz "${FUZZ_SECONDS:-180}"
  phase "fuzzing"
fi

# Unity builds (each folder compiled in a few large units) halve the sanitizer builds' time;
# line tables (-g1) are all a sanitizer's stack needs, and the tests' own code is built at -Og.
scripts/build-dir build/asan -DCMAKE_BUILD_TYPE=Debug -DGAME_SANITIZE=ON -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
  -DGAME_TEST_CXX_FLAGS=-Og -DCMAKE_UNITY_BUILD=ON -DGAME_WERROR=ON
phase "the sanitizer build"
ctest --test-dir build/asan --output-on-failure -j "$(nproc)"
phase "the sanitizer tests"

# Every core test once more under ThreadSanitizer (the log, name pool, pack prefetch, frame
# limiter and thread pool start threads), and the video players whose decode-ahead tasks run on
# the pool; only the core and graphics test programs are built there.
BUILD_TARGET=core_tests scripts/build-dir build/tsan -DCMAKE_BUILD_TYPE=Debug -DGAME_TSAN=ON \
  -DGAME_BENCH=OFF -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DGAME_TEST_CXX_FLAGS=-Og -DCMAKE_UNITY_BUILD=ON \
  -DGAME_WERROR=ON
BUILD_TARGET=graphics_tests scripts/build-dir build/tsan
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
ctest --test-dir build/tsan --output-on-failure -j "$(nproc)" -L '^core_tests$'
ctest --test-dir build/tsan --output-on-failure -j "$(nproc)" -R '^WebMVideoTest\.'
