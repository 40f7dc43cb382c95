#!/usr/bin/env bash
# Installs what is needed, builds, and starts the capturer.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=${OSTRO_BUILD_DIR:-$ROOT/build}

bash "$ROOT/scripts/install-deps.sh"
bash "$ROOT/scripts/build.sh"

if [ -x "$BUILD_DIR/bin/ostro" ]; then
  exec "$BUILD_DIR/bin/ostro" "$@"
fi
echo "Built the engine, the widget kit and their tests in $BUILD_DIR."
echo "The capturer's window is not part of this build yet, so there is no program to start;"
echo "scripts/test.sh runs the tests."
