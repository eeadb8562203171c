#!/usr/bin/env bash
# Builds the fuzz targets with clang in build-fuzz/ and runs them.
#
#   scripts/fuzz.sh [--time SECONDS] [--jobs N] [--known TARGET]... [TARGET...]
#
# Every named target (default: all, from fuzz/corpus/) runs for SECONDS (default 20), N at a
# time (default: the number of processors). A target starts from its seeds in
# fuzz/corpus/<target>/ and keeps what it finds in build-fuzz/corpus/<target>/, so a later run
# goes on from there. A crash, a leak, a sanitizer finding or an input that takes longer than
# KORVA_FUZZ_TIMEOUT seconds (default 10) fails the target: the input is kept as
# build-fuzz/artifacts/<target>-crash-… (or timeout-…, leak-…) and the log is
# build-fuzz/logs/<target>.log. Exits non-zero when a target failed, except a target named with
# --known: one whose finding is a fault already reported and not yet fixed. Its findings are
# still shown; once it passes, the script says so and it should leave the known list.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=20
jobs=$(nproc)
targets=()
known=()
while [ $# -gt 0 ]; do
  case "$1" in
    --time) seconds=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --known) known+=("$2"); shift 2 ;;
    -*) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done
if [ ${#targets[@]} -eq 0 ]; then
  for dir in fuzz/corpus/*/; do
    targets+=("$(basename "$dir")")
  done
fi

./scripts/deps.sh fuzz
if [ ! -f build-fuzz/CMakeCache.txt ]; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKORVA_FUZZ=ON -DKORVA_BUILD_TESTS=OFF -DKORVA_BUILD_BENCH=OFF
fi
cmake --build build-fuzz --target "${targets[@]}" -- -j"$(nproc)"

symbolizer=/usr/lib/llvm-14/bin/llvm-symbolizer
export ASAN_OPTIONS="external_symbolizer_path=$symbolizer:detect_leaks=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:external_symbolizer_path=$symbolizer"
mkdir -p build-fuzz/logs build-fuzz/artifacts

run() {
  local target=$1
  mkdir -p "build-fuzz/corpus/$target"
  if "build-fuzz/fuzz/$target" -max_total_time="$seconds" -timeout="${KORVA_FUZZ_TIMEOUT:-10}" \
      -artifact_prefix="build-fuzz/artifacts/$target-" -print_final_stats=1 \
      "build-fuzz/corpus/$target" "fuzz/corpus/$target" \
      > "build-fuzz/logs/$target.log" 2>&1; then
    echo "fuzz.sh: $target: ok ($(grep -o 'stat::number_of_executed_units: *[0-9]*' \
      "build-fuzz/logs/$target.log" | grep -o '[0-9]*$') inputs)"
  else
    echo "fuzz.sh: $target: FAILED, see build-fuzz/logs/$target.log" >&2
    tail -n 60 "build-fuzz/logs/$target.log" >&2
    return 1
  fi
}

is_known() {
  local k
  for k in "${known[@]}"; do [ "$k" = "$1" ] && return 0; done
  return 1
}

running=()
status_dir=$(mktemp -d)
trap 'rm -rf "$status_dir"' EXIT
for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
    wait -n || true
  done
  (run "$target" || touch "$status_dir/$target") &
  running+=($!)
done
wait "${running[@]}" || true

failed=()
for target in "${targets[@]}"; do
  if [ -e "$status_dir/$target" ]; then
    if is_known "$target"; then
      echo "fuzz.sh: $target: failed as known (a reported fault not yet fixed); not counted" >&2
    else
      failed+=("$target")
    fi
  elif is_known "$target"; then
    echo "fuzz.sh: $target: passes now; take it off the known list" >&2
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz.sh: failed: ${failed[*]}" >&2
  exit 1
fi
echo "fuzz.sh: ${#targets[@]} targets ran ${seconds} s each; no finding beyond the known ones"
