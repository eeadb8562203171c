#!/usr/bin/env bash
# The CI steps after ./test, each in a build folder of its own:
#  1. the model's tests under AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/, a
#     Debug build, so assertions fire too); any finding fails its test;
#  2. a short run of every fuzz target (build-fuzz/, clang), see scripts/fuzz.sh.
# Installs what it needs through scripts/deps.sh. KORVA_FUZZ_SECONDS sets the time per target.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/deps.sh fuzz

# The areas that run quickly under the sanitizers (with their runs in other time zones); the
# agent's tests and the benchmarks are left to ./test.
model_areas=(protocol config sessions alerts reports update shell)
areas=("${model_areas[@]}" ui)

if [ ! -f build-asan/CMakeCache.txt ]; then
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVA_SANITIZE=ON \
    -DKORVA_BUILD_BENCH=OFF
fi
cmake --build build-asan --target "${areas[@]/#/tst_}" -- -j"$(nproc)"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
labels=$(IFS='|'; echo "${model_areas[*]}")
status=0
ctest --test-dir build-asan --output-on-failure --timeout 600 -L "^($labels)\$" || status=1
# The window tests under ASan and UBSan, leak checking off for now: what Qt's platform plugins
# keep until exit has not been sorted from our own leaks yet.
ASAN_OPTIONS="${ASAN_OPTIONS/detect_leaks=1/detect_leaks=0}" \
  ctest --test-dir build-asan --output-on-failure --timeout 600 -L '^ui$' || status=1
echo "ci-extra.sh: sanitizer build and tests done after $SECONDS s"

# A finding reported and not yet fixed can be named with --known TARGET (see the README).
./scripts/fuzz.sh --time "${KORVA_FUZZ_SECONDS:-20}" || status=1
echo "ci-extra.sh: fuzz build and runs done after $SECONDS s"
exit $status
