#!/usr/bin/env bash
# Builds the tree with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan/ and runs the tests there in a private headless session.
# Extra arguments go to ctest (for example -L engine).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
export OSTRO_BUILD_DIR=${OSTRO_BUILD_DIR:-$ROOT/build-asan}

bash "$ROOT/scripts/install-deps.sh"
bash "$ROOT/scripts/build.sh" -DOSTRO_SANITIZE=ON

# The leak options are those the build gives its own sanitized tools
# (OSTRO_BUILD_TOOL_ENV in CMakeLists.txt). The system libraries have no frame
# pointers: only the slow unwinder gives a leak's stack the library frames that
# the suppressions name. Undefined behaviour fails the test instead of being
# printed and passed over, except where a test means it (ubsan.supp).
export LSAN_OPTIONS="suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0:fast_unwind_on_malloc=0"
export UBSAN_OPTIONS="suppressions=$ROOT/scripts/ubsan.supp:print_stacktrace=1:halt_on_error=1"
source "$ROOT/scripts/headless-session.sh"

cd "$OSTRO_BUILD_DIR"
set +e
ctest --output-on-failure "$@"
status=$?
set -e
exit $status
