#!/usr/bin/env bash
# scripts/run.sh as a user runs it, twice at the same time: "run.sh ostro" and then
# "run.sh". Each run's demo servers are its own and answer while its program runs;
# the shared webapi.ini, portal.ini and setting.ini are never written; a run that
# ends stops only its own servers and removes its own files; the launcher's run
# waits for a capturer it started (a process carrying its mark) before it stops.
# The runs use a build folder of the test's own (the built programs with the
# delivered files, marked as built) and a home of their own, so they never read
# the lecturer's settings nor write into build/bin or the lecturer's home.
# Needs the headless session's X display.
#   run-script.sh SOURCE_ROOT PROGRAMS_DIR DELIVERED_DIR
set -uo pipefail
ROOT=$1
PROGRAMS=$2
DELIVERED=$3
WAIT_TENTHS=1200   # two minutes: a loaded machine starts the programs slowly
WORK=$(mktemp -d)
BUILD_DIR="$WORK/build"
BIN="$BUILD_DIR/bin"
PIDS=()
cleanup() {
  local pid
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null; done
  rm -rf "$WORK"
}
trap cleanup EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

[ -n "${DISPLAY:-}" ] || { echo "needs an X display (run inside scripts/headless-session.sh)" >&2; exit 1; }

# The build folder: the programs as built (the launcher's publish folder is a link
# to the capturer beside it) and the delivered files. Marked as built after every
# source file, so the runs build nothing.
mkdir -p "$BIN"
for program in ostro Tamsel ostro-demo-service libostro_camera.so publish; do
  [ -e "$PROGRAMS/$program" ] || { echo "$PROGRAMS/$program is missing: build the programs first" >&2; exit 1; }
  cp -a "$PROGRAMS/$program" "$BIN/"
done
cp -a "$DELIVERED/." "$BIN/"
touch -d '+1 day' "$BUILD_DIR/run-build.done"
export OSTRO_BUILD_DIR="$BUILD_DIR"
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" XDG_DATA_HOME="$WORK/home/.local/share"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"

fingerprint() {  # a shared file's content, or that it is absent
  if [ -f "$1" ]; then sha1sum <"$1"; else echo absent; fi
}
shared_before="$(fingerprint "$BIN/webapi.ini") $(fingerprint "$BIN/portal.ini") $(fingerprint "$BIN/setting.ini")"

wait_for_window() {  # class run-pid: the id of a visible window of that class
  local window
  for _ in $(seq 1 "$WAIT_TENTHS"); do
    window=$(xdotool search --onlyvisible --class "$1" 2>/dev/null | head -n1)
    [ -n "$window" ] && { echo "$window"; return 0; }
    kill -0 "$2" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
environment_of() {  # pid name: the value of the variable in the process's environment
  tr '\0' '\n' <"/proc/$1/environ" | sed -n "s/^$2=//p" | head -n1
}
port_of() {  # ini file key: the port of the address the key names
  sed -n "s/^$2=https\?:\/\/127\.0\.0\.1:\([0-9]*\).*/\1/p" "$1" | head -n1
}
answers() {  # port: something listens there
  (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}
close_window() {  # window: closed as a user closes it, with the window manager's Alt+F4
  xdotool windowactivate --sync "$1" key --clearmodifiers alt+F4 2>/dev/null
}
wait_until_gone() {  # pid
  for _ in $(seq 1 300); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.1
  done
  return 1
}

# First run: the capturer alone.
bash "$ROOT/scripts/run.sh" ostro >"$WORK/capturer-run.log" 2>&1 &
capturer_run=$!
PIDS+=("$capturer_run")
capturer_window=$(wait_for_window ostro "$capturer_run") || { cat "$WORK/capturer-run.log" >&2; fail "no capturer window"; exit 1; }
capturer=$(xdotool getwindowpid "$capturer_window")
capturer_api=$(environment_of "$capturer" OSTRO_WEBAPI_INI)
[ -f "$capturer_api" ] || fail "the capturer's run has no web-API file of its own ($capturer_api)"
capturer_port=$(port_of "$capturer_api" base_url)
answers "$capturer_port" || fail "the capturer's demo service does not answer"

# Second run, while the first still runs: the launcher.
bash "$ROOT/scripts/run.sh" >"$WORK/launcher-run.log" 2>&1 &
launcher_run=$!
PIDS+=("$launcher_run")
launcher_window=$(wait_for_window Tamsel "$launcher_run") || { cat "$WORK/launcher-run.log" >&2; fail "no launcher window"; exit 1; }
launcher=$(xdotool getwindowpid "$launcher_window")
launcher_api=$(environment_of "$launcher" OSTRO_WEBAPI_INI)
launcher_portal=$(environment_of "$launcher" TAMSEL_PORTAL_INI)
[ -f "$launcher_portal" ] || fail "the launcher's run has no portal file of its own"
portal_port=$(port_of "$launcher_portal" address)
[ "$launcher_api" != "$capturer_api" ] || fail "both runs share one web-API file"
[ "$portal_port" != "$capturer_port" ] || fail "both runs share one demo service"
answers "$portal_port" || fail "the launcher's portal does not answer"
grep -q ":$capturer_port/" "$capturer_api" || fail "the second run changed the first run's web-API file"

# The first run ends with its capturer: its servers and file go, the second's stay.
close_window "$capturer_window"
wait_until_gone "$capturer_run" || fail "the capturer's run did not end with the capturer"
[ ! -e "$capturer_api" ] || fail "the capturer's run left its web-API file behind"
answers "$capturer_port" && fail "the capturer's demo service still runs"
answers "$portal_port" || fail "the end of the first run stopped the second run's portal"

# A capturer the launcher started carries the launcher's mark; the launcher's run
# keeps its servers for it after the launcher has gone.
mark=$(tr '\0' '\n' <"/proc/$launcher/environ" | grep '^OSTRO_RUN=' | head -n1)
[ -n "$mark" ] || fail "the launcher carries no run mark"
setsid env "$mark" sleep 300 &
stand_in=$!
PIDS+=("$stand_in")
close_window "$launcher_window"
wait_until_gone "$launcher" || fail "the launcher did not close"
sleep 2   # the run checks its marked processes every second
kill -0 "$launcher_run" 2>/dev/null || fail "the launcher's run ended under a running capturer"
answers "$portal_port" || fail "the portal stopped under a running capturer"
kill "$stand_in"
wait "$stand_in" 2>/dev/null
wait_until_gone "$launcher_run" || fail "the launcher's run did not end after its last capturer"
answers "$portal_port" && fail "the launcher's demo service still runs"
[ ! -e "$launcher_portal" ] || fail "the launcher's run left its portal file behind"

shared_after="$(fingerprint "$BIN/webapi.ini") $(fingerprint "$BIN/portal.ini") $(fingerprint "$BIN/setting.ini")"
[ "$shared_before" = "$shared_after" ] || fail "a run wrote the shared webapi.ini, portal.ini or setting.ini"

[ "$failures" -eq 0 ] && echo "both runs kept to themselves"
exit $((failures > 0))
