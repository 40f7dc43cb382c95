#!/usr/bin/env bash
# Builds everything and runs every benchmark program (build/bench/bench_*) inside a
# private headless session (X server, audio server), one after the other, printing
# their figures. Benchmarks print numbers; they never pass or fail on them.
# Usage: scripts/bench.sh [name-filter]   (e.g. scripts/bench.sh rgb_to_i420)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=${OSTRO_BUILD_DIR:-$ROOT/build}
FILTER=${1:-}

bash "$ROOT/scripts/install-deps.sh"
bash "$ROOT/scripts/build.sh"

source "$ROOT/scripts/headless-session.sh"

status=0
found=0
for program in "$BUILD_DIR"/bench/bench_*; do
  [ -x "$program" ] && [ -f "$program" ] || continue
  name=$(basename "$program")
  if [ -n "$FILTER" ] && [[ "$name" != *"$FILTER"* ]]; then
    continue
  fi
  found=1
  echo "=== $name"
  # Each benchmark runs from its own folder so its settings file stays its own.
  if ! (cd "$BUILD_DIR/bench" && "$program"); then
    echo "=== $name failed" >&2
    status=1
  fi
done
if [ "$found" = 0 ]; then
  echo "no benchmark programs found in $BUILD_DIR/bench" >&2
fi
exit $status
