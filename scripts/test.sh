#!/usr/bin/env bash
# Installs what is needed, builds, and runs the whole test suite in a private
# headless session (X server, audio server). Exit status is CTest's.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=${OSTRO_BUILD_DIR:-$ROOT/build}

bash "$ROOT/scripts/install-deps.sh"
bash "$ROOT/scripts/build.sh"

source "$ROOT/scripts/headless-session.sh"

cd "$BUILD_DIR"
set +e
ctest --output-on-failure "$@"
status=$?
set -e
exit $status
