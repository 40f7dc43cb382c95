#!/usr/bin/env bash
# scripts/run.sh's sound server on a desktop where none runs: the server the run
# starts still answers a minute later (PulseAudio's idle exit would end a server
# nobody uses after about 20 s) and it ends with the run; a server that was
# running before the run is left alone. The run starts a stand-in for the
# capturer, which asks the server at its start and again a minute later.
# None of these desktops has a microphone: on a server the run started, the stand-in
# waits until the server has gone idle, as a lecturer's capturer before its Start,
# then records the default input with the capturer's own audio capture (the probe),
# which must record steadily and without a fault; the run says that the demo
# publishes silence. The server that was there before gets no input of the run's.
# Four runs at the same time, each with a home of its own:
#   - a user with a runtime folder (XDG_RUNTIME_DIR), as nobody when the test runs as root;
#   - a session without XDG_RUNTIME_DIR, as root's;
#   - a user whose service manager offers PipeWire's Pulse service (a stand-in
#     systemctl, whose service is a PulseAudio): the units the run started are stopped;
#   - a server already running.
#   run-sound-server.sh SOURCE_ROOT CAPTURE_PROBE
set -uo pipefail
ROOT=$1
CAPTURE_PROBE=$2
HOLD_SECONDS=60         # what the runs promise: the server is still there a minute later
SHORT_HOLD_SECONDS=2    # the run beside a server that was already there
IDLE_SECONDS=7          # a server suspends its idle sinks after 5 s
CAPTURE_SECONDS=15
RUN_LIMIT_SECONDS=240   # a run that never ends fails the test instead of hanging it
SKIPPED=77

for tool in pulseaudio pactl setpriv; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit $SKIPPED; }
done
[ -x "$CAPTURE_PROBE" ] || { echo "the capture probe $CAPTURE_PROBE was not built" >&2; exit 1; }
if [ -S /var/run/pulse/native ]; then
  echo "SKIP: a system-wide sound server runs here, which every client finds"
  exit $SKIPPED
fi

WORK=$(mktemp -d)
chmod 755 "$WORK"
PIDS=()
cleanup() {
  local pid link
  for pid in "${PIDS[@]}" $(cat "$WORK"/*/units.pid 2>/dev/null); do kill "$pid" 2>/dev/null; done
  for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null; done
  # PulseAudio's own runtime folders of sessions without XDG_RUNTIME_DIR.
  for link in "$WORK"/*/home/.config/pulse/*-runtime; do
    [ -L "$link" ] && rm -rf "$(readlink "$link")"
  done
  rm -rf "$WORK"
}
trap cleanup EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# A build folder whose programs are stand-ins, newer than every source, with a
# web-API file naming a service elsewhere: the run builds nothing, starts no demo
# servers and starts the stand-in capturer at once.
make_case() {  # name owner
  local dir="$WORK/$1" program
  mkdir -p "$dir/build/bin" "$dir/home" "$dir/xdg"
  chmod 700 "$dir/xdg"
  for program in Tamsel ostro-demo-service; do
    printf '#!/bin/sh\nexit 0\n' >"$dir/build/bin/$program"
  done
  cat >"$dir/build/bin/ostro" <<'STAND_IN'
#!/usr/bin/env bash
ask() { PULSE_BINARY=/bin/false pactl info >/dev/null 2>&1 && echo answers || echo silent; }
echo "start $(ask)" >>"$STAND_IN_REPORT"
held=0
if [ "$STAND_IN_CAPTURE_SECONDS" -gt 0 ]; then
  sleep "$STAND_IN_IDLE_SECONDS"
  "$STAND_IN_CAPTURE_PROBE" "$STAND_IN_CAPTURE_SECONDS" >>"$STAND_IN_REPORT" 2>&1
  held=$((STAND_IN_IDLE_SECONDS + STAND_IN_CAPTURE_SECONDS))
fi
if [ "$STAND_IN_HOLD_SECONDS" -gt "$held" ]; then sleep $((STAND_IN_HOLD_SECONDS - held)); fi
echo "later $(ask)" >>"$STAND_IN_REPORT"
STAND_IN
  chmod 755 "$dir/build/bin/"*
  printf '[webapi]\nbase_url=https://lectures.example.org/\n' >"$dir/build/bin/webapi.ini"
  touch -d '+1 day' "$dir/build/run-build.done"
  chown -R "$2" "$dir"
}

# A service manager that offers PipeWire's Pulse service, none of it active: a
# start runs a PulseAudio in its place; starts and stops are written down.
add_service_manager() {  # name
  local dir="$WORK/$1"
  mkdir -p "$dir/stub-bin"
  cat >"$dir/stub-bin/systemctl" <<'SYSTEMCTL'
#!/usr/bin/env bash
units="$(dirname "$0")/../units"
[ "$1" = --user ] || exit 1
shift
[ "$1" = --quiet ] && shift
case "$1" in
  cat) exit 0 ;;
  is-active) exit 3 ;;
  start)
    echo "start ${*:2}" >>"$units"
    setsid pulseaudio --daemonize=no -n --exit-idle-time=-1 --load=module-native-protocol-unix \
      --load=module-null-sink </dev/null >/dev/null 2>&1 &
    echo $! >"$units.pid" ;;
  stop)
    echo "stop ${*:2}" >>"$units"
    pid=$(cat "$units.pid")
    kill "$pid"
    for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done ;;
esac
SYSTEMCTL
  chmod 755 "$dir/stub-bin/systemctl"
}

# The environment of a case's user: only what a desktop session would give. The
# sound is checked on a desktop only (DISPLAY set); a display that cannot exist
# keeps a server published on a real desktop's root window out of the test.
case_environment() {  # name with-runtime-folder hold
  local dir="$WORK/$1" capture_seconds=$CAPTURE_SECONDS
  [ "$1" = already-running ] && capture_seconds=0
  echo PATH="$dir/stub-bin:/usr/local/bin:/usr/bin:/bin" HOME="$dir/home" DISPLAY=:no-display OSTRO_BUILD_DIR="$dir/build" \
       STAND_IN_REPORT="$dir/report" STAND_IN_HOLD_SECONDS="$3" STAND_IN_IDLE_SECONDS="$IDLE_SECONDS" \
       STAND_IN_CAPTURE_SECONDS="$capture_seconds" STAND_IN_CAPTURE_PROBE="$CAPTURE_PROBE"
  [ "$2" = yes ] && echo XDG_RUNTIME_DIR="$dir/xdg"
}
# COMMAND := what runs a program as a case's user in that environment; it ends
# by running the program itself, so a process started with it is that program.
case_command() {  # user name with-runtime-folder hold
  COMMAND=()
  [ "$1" = "$(id -un)" ] || COMMAND=(setpriv --reuid="$1" --regid="$(id -gn "$1")" --clear-groups)
  # shellcheck disable=SC2207  # the environment is words of the form NAME=value
  COMMAND+=(env -i $(case_environment "$2" "$3" "$4"))
}
answers() {  # user name with-runtime-folder
  case_command "$1" "$2" "$3" 0
  "${COMMAND[@]}" PULSE_BINARY=/bin/false pactl info >/dev/null 2>&1
}
start_run() {  # user name with-runtime-folder hold
  case_command "$@"
  "${COMMAND[@]}" timeout "$RUN_LIMIT_SECONDS" bash "$ROOT/scripts/run.sh" ostro >"$WORK/$2/run.log" 2>&1 &
  PIDS+=($!)
}

desktop_user=$(id -un)
[ "$(id -u)" -eq 0 ] && desktop_user=nobody
make_case desktop "$desktop_user"
make_case no-runtime-folder "$(id -un)"
make_case already-running "$(id -un)"
add_service_manager pipewire
make_case pipewire "$(id -un)"

# The server that was there before the run: the user's own, in the runtime folder.
case_command "$(id -un)" already-running yes 0
"${COMMAND[@]}" pulseaudio --daemonize=no -n --exit-idle-time=-1 \
  --load=module-native-protocol-unix --load=module-null-sink >"$WORK/already-running/server.log" 2>&1 &
earlier_server=$!
PIDS+=("$earlier_server")
for _ in $(seq 1 100); do
  answers "$(id -un)" already-running yes && break
  sleep 0.1
done
answers "$(id -un)" already-running yes || { cat "$WORK/already-running/server.log" >&2; fail "the earlier server did not start"; exit 1; }
for name in desktop no-runtime-folder pipewire; do
  answers "$([ $name = desktop ] && echo "$desktop_user" || id -un)" "$name" \
    "$([ $name = desktop ] && echo yes || echo no)" && fail "$name: a server answers before the run"
done

start_run "$desktop_user" desktop yes "$HOLD_SECONDS"
desktop_run=$!
start_run "$(id -un)" no-runtime-folder no "$HOLD_SECONDS"
no_runtime_run=$!
start_run "$(id -un)" pipewire yes "$HOLD_SECONDS"
pipewire_run=$!
start_run "$(id -un)" already-running yes "$SHORT_HOLD_SECONDS"
already_running_run=$!

check_case() {  # user name with-runtime-folder run-pid
  local user=$1 name=$2 runtime=$3 run=$4 report="$WORK/$2/report" failures_before=$failures
  wait "$run" || fail "$name: the run ended with $?"
  grep -qx "start answers" "$report" 2>/dev/null || fail "$name: no server answered the capturer's start"
  grep -qx "later answers" "$report" 2>/dev/null || fail "$name: the server had gone by the capturer's later start"
  grep -q "no sound server" "$WORK/$name/run.log" && fail "$name: the run warned that no sound server runs"
  if [ "$name" = already-running ]; then
    answers "$user" "$name" "$runtime" || fail "$name: the run stopped a server it had not started"
    kill -0 "$earlier_server" 2>/dev/null || fail "$name: the earlier server's process has gone"
    case_command "$user" "$name" "$runtime" 0
    "${COMMAND[@]}" PULSE_BINARY=/bin/false pactl list short modules 2>/dev/null | grep -q ostro_demo \
      && fail "$name: the run left an input of its own in a server it had not started"
  else
    grep -q "^capture ok" "$report" 2>/dev/null \
      || fail "$name: the capture on the run's server after ${IDLE_SECONDS}s of idle: $(grep '^capture' "$report" 2>/dev/null || echo 'no result')"
    grep -q "the demo publishes silence" "$WORK/$name/run.log" || fail "$name: the run did not say that the demo publishes silence"
    answers "$user" "$name" "$runtime" && fail "$name: the server the run started outlived the run"
  fi
  if [ "$failures" -gt "$failures_before" ]; then
    echo "--- $name: the run's output" >&2
    cat "$WORK/$name/run.log" >&2
  fi
}
check_case "$(id -un)" already-running yes "$already_running_run"
check_case "$desktop_user" desktop yes "$desktop_run"
check_case "$(id -un)" no-runtime-folder no "$no_runtime_run"
check_case "$(id -un)" pipewire yes "$pipewire_run"
expected_units="start pipewire.socket pipewire-pulse.socket
stop pipewire.socket pipewire.service pipewire-pulse.socket pipewire-pulse.service"
[ "$(cat "$WORK/pipewire/units" 2>/dev/null)" = "$expected_units" ] \
  || fail "pipewire: the run started or stopped other units: $(cat "$WORK/pipewire/units" 2>/dev/null)"

[ "$failures" -eq 0 ] && echo "each run's sound server lasted the run and went with it; the earlier one stayed"
exit $((failures > 0))
