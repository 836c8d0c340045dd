#!/usr/bin/env bash
# Builds the libFuzzer targets (clang-19, AddressSanitizer, UBSan) and runs them:
#   scripts/fuzz.sh TARGET [SECONDS]   one target for SECONDS (default 600)
#   scripts/fuzz.sh all [SECONDS]      every target for SECONDS each, as many at once as cores
# Targets: server_line config_patch host cursor_query token_reply api_body (fuzz/*.cpp).
# New inputs go to build-fuzz/corpus/TARGET (fuzz/corpus/TARGET holds the seeds); a crash
# leaves its input in build-fuzz/crashes/ and the run fails.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
target=${1:?usage: scripts/fuzz.sh TARGET|all [SECONDS]}
seconds=${2:-600}
all=(server_line config_patch host cursor_query token_reply api_body)
if [ "$target" = all ]; then
  targets=("${all[@]}")
elif [[ " ${all[*]} " == *" $target "* ]]; then
  targets=("$target")
else
  echo "fuzz: unknown target \"$target\" (one of: ${all[*]}, all)" >&2
  exit 2
fi

scripts/setup.sh
dir=build-fuzz
scripts/build.sh "$dir" -DCMAKE_CXX_COMPILER=clang++-19 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DOVMCP_FUZZ=ON -DOVMCP_TESTS=OFF -- --target "${targets[@]/#/fuzz_}"
mkdir -p "$dir/crashes" "$dir/logs"

run() {
  local t=$1
  mkdir -p "$dir/corpus/$t"
  local dict=()
  [ "$t" != host ] && dict=(-dict=fuzz/json.dict)
  # The first folder takes new inputs; the seeds are only read.
  if "$dir/fuzz/fuzz_$t" "${dict[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$dir/crashes/$t-" "$dir/corpus/$t" "fuzz/corpus/$t" \
      >"$dir/logs/$t.log" 2>&1; then
    echo "fuzz: $t: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$dir/logs/$t.log" | grep -o '[0-9]*$') runs in ${seconds}s, nothing found"
  else
    echo "fuzz: $t FAILED (log: $dir/logs/$t.log)" >&2
    grep -E -A25 'ERROR:|runtime error|deadly signal|Test unit written' "$dir/logs/$t.log" | head -60 >&2
    return 1
  fi
}

status=0
pids=()
for t in "${targets[@]}"; do
  run "$t" &
  pids+=($!)
  # At most one target per core at a time.
  if ((${#pids[@]} >= $(nproc))); then
    wait "${pids[0]}" || status=1
    pids=("${pids[@]:1}")
  fi
done
for p in "${pids[@]}"; do wait "$p" || status=1; done
exit $status
