#!/usr/bin/env bash
# Builds the fuzz targets with clang, AddressSanitizer and UndefinedBehaviorSanitizer and runs
# each for a bounded time on a copy of its seed corpus (fuzz/corpus/<name>): found inputs go to
# a scratch folder, never into the tree. Skipped, with a line saying so, where clang has no
# libFuzzer.
#   scripts/fuzz.sh [seconds per target, default 20] [target name ...]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-20}
shift || true

probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char *, unsigned long) { return 0; }' > "$probe/probe.cpp"
if ! command -v clang++ >/dev/null || ! clang++ -fsanitize=fuzzer "$probe/probe.cpp" -o "$probe/probe" 2>/dev/null; then
  echo "fuzz: skipped: clang++ with libFuzzer is not available (scripts/install-deps.sh installs it)"
  exit 0
fi

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DKEMRUL_SANITIZE=ON -DKEMRUL_BUILD_FUZZ=ON \
  -DKEMRUL_BUILD_UI=OFF -DKEMRUL_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target fuzz_all

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in fuzz/*_fuzz.cpp; do t=$(basename "$f" _fuzz.cpp); targets+=("$t"); done
fi

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
failed=()
for t in "${targets[@]}"; do
  work="$probe/$t"
  mkdir -p "$work"
  log="$probe/$t.log"
  if build-fuzz/fuzz/fuzz_"$t" "$work" "fuzz/corpus/$t" -max_total_time="$seconds" -timeout=10 \
       -rss_limit_mb=2048 -artifact_prefix="$probe/$t-" >"$log" 2>&1; then
    echo "fuzz: $t: $(grep -E '^Done [0-9]+ runs' "$log" || tail -1 "$log")"
  else
    echo "fuzz: $t: FAILED"
    tail -40 "$log"
    for a in "$probe/$t"-*; do [ -e "$a" ] && cp "$a" "build-fuzz/" && echo "fuzz: input kept in build-fuzz/$(basename "$a")"; done
    failed+=("$t")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: failed: ${failed[*]}" >&2
  exit 1
fi
