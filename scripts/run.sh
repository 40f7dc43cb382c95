#!/usr/bin/env bash
# Sets up everything on a Debian 12 machine (packages, build) and starts the
# launcher on the service's portal; "scripts/run.sh ostro" starts the capturer alone.
# Safe to run every day: it builds only the programs, keeps the user's settings,
# and leaves no file of its own behind.
#
# With no real service configured, it first starts, on 127.0.0.1 only:
#   - the demo web service (ostro-demo-service), whose address and signing salt go
#     into a web-API file of this run only (OSTRO_WEBAPI_INI), so the login dialog
#     accepts the demo account;
#   - nginx with its RTMP module, where the demo rooms publish;
#   - the demo portal pages of the same service, named by a portal file of this run
#     only (TAMSEL_PORTAL_INI), so the launcher offers the demo rooms.
# The shared webapi.ini and portal.ini beside the programs are never written, so a
# run that ends leaves nothing pointing at its dead ports, and two runs at the same
# time each keep their own servers.
# A real service is configured when webapi.ini beside the capturer names a base_url
# that is not on this machine; the program is then started alone (the launcher on
# the portal that portal.ini names).
# Everything the script started stops when the program it started exits (with the
# launcher: when it and the capturers it started have exited).
#
# The terminal shows warnings and errors; the whole output of the programs goes to
# build/bin/logs/run-*.log. OSTRO_LOG_CONSOLE=all shows everything in the terminal.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=${OSTRO_BUILD_DIR:-$ROOT/build}
BIN="$BUILD_DIR/bin"
# Run logs kept in build/bin/logs; older ones are removed.
KEPT_RUN_LOGS=20
# How long a sound server we started may take to answer, in tenths of a second.
SOUND_SERVER_WAIT_TENTHS=50

PROGRAM=Tamsel
if [ "${1:-}" = ostro ]; then
  PROGRAM=ostro
  shift
fi

# Written after a successful build of the programs: a later run with no source
# file newer than it and every program in place has nothing to install or build.
BUILD_DONE="$BUILD_DIR/run-build.done"
nothing_changed() {
  [ -f "$BUILD_DONE" ] || return 1
  local program
  for program in ostro Tamsel ostro-demo-service; do
    [ -x "$BIN/$program" ] || return 1
  done
  [ -z "$(find "$ROOT" \( -path "$ROOT/.git" -o -path "$ROOT/build*" -o -path "$BUILD_DIR" \) -prune \
            -o -newer "$BUILD_DONE" -print -quit)" ]
}

# Only the programs and what they read at run time; configuring again is left to
# the build itself, which does it when a build file changed.
build_programs() {
  local build_log="$BUILD_DIR/run-build.log"
  mkdir -p "$BUILD_DIR"
  echo "Building the programs (output in $build_log)..."
  # Stamped before the build, so a file changed while it runs counts next time.
  touch "$BUILD_DONE.new"
  if { [ -f "$BUILD_DIR/CMakeCache.txt" ] \
       || cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo; } >"$build_log" 2>&1 \
     && cmake --build "$BUILD_DIR" --target ostro_programs -j "$(nproc)" >>"$build_log" 2>&1; then
    mv "$BUILD_DONE.new" "$BUILD_DONE"
    return 0
  fi
  tail -n 40 "$build_log" >&2
  echo "The build failed; the whole output is in $build_log." >&2
  return 1
}
if ! nothing_changed; then
  rm -f "$BUILD_DONE"
  bash "$ROOT/scripts/install-deps.sh"
  build_programs
fi

for program in ostro "$PROGRAM"; do
  if [ ! -x "$BIN/$program" ]; then
    echo "$program was not built (see $BUILD_DIR/run-build.log)." >&2
    exit 1
  fi
done
# The delivered defaults fill what the user's setting.ini lacks, never more.
cmake -DFROM="$ROOT/resources/setting.ini" -DTO="$BIN/setting.ini" -P "$ROOT/resources/DeliverSettings.cmake"

# Everything this run starts is stopped, by process id (or, for the user's
# services, by unit), when the run ends, also on failure or Ctrl+C.
STATE_DIR=$(mktemp -d /tmp/ostro-run.XXXXXX)
chmod 700 "$STATE_DIR"
STARTED_PIDS=()
STARTED_UNITS=()
stop_everything() {
  local pid
  remove_demo_input
  for pid in "${STARTED_PIDS[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${STARTED_PIDS[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  if [ ${#STARTED_UNITS[@]} -gt 0 ]; then
    systemctl --user stop "${STARTED_UNITS[@]}" >/dev/null 2>&1 || true
  fi
  rm -rf "$STATE_DIR"
}
trap stop_everything EXIT
trap 'exit 130' INT TERM

# Publishing captures the microphone through the user's sound server. On a
# desktop without one, the run starts the user's own PulseAudio (or PipeWire's
# Pulse service), as the desktop session would have done; it runs for the whole
# run and stops with it. A server that was already running is left alone.
# pactl without autospawn: a server the sound library spawned for a question would
# end by itself after its idle time, in the middle of the run.
ask_sound_server() {
  PULSE_BINARY=/bin/false pactl "$@"
}
sound_server_answers() {
  ask_sound_server info >/dev/null 2>&1
}
# PipeWire's Pulse service, through the user's service manager; the units that
# were not active before are stopped (with their services) when the run ends.
start_pipewire_pulse() {
  local unit
  for unit in pipewire.socket pipewire-pulse.socket; do
    systemctl --user --quiet is-active "$unit" || STARTED_UNITS+=("$unit" "${unit%.socket}.service")
  done
  systemctl --user start pipewire.socket pipewire-pulse.socket >/dev/null 2>&1 || true
}
# The user's PulseAudio, with the user's own configuration, as a process of this
# run: it never ends for being idle (the capturer connects only at its first
# start), and it ends with the run. As root, without XDG_RUNTIME_DIR, PulseAudio
# and its clients agree on a place in root's home.
start_pulseaudio() {
  pulseaudio --daemonize=no --exit-idle-time=-1 </dev/null >"$STATE_DIR/sound-server.log" 2>&1 &
  STARTED_PIDS+=($!)
}
start_sound_server() {
  if command -v systemctl >/dev/null && systemctl --user cat pipewire-pulse.socket >/dev/null 2>&1; then
    start_pipewire_pulse
  elif command -v pulseaudio >/dev/null; then
    start_pulseaudio
  else
    return 1
  fi
  for _ in $(seq 1 "$SOUND_SERVER_WAIT_TENTHS"); do
    sound_server_answers && return 0
    sleep 0.1
  done
  if [ -s "$STATE_DIR/sound-server.log" ]; then
    tail -n 5 "$STATE_DIR/sound-server.log" >&2
  fi
  return 1
}
# The demo's input on a server of this run that has no microphone: the monitor of
# a silent sink of its own. Without rewinds the sink renders in step with the
# clock; PulseAudio's own fallback sink renders two seconds ahead while nothing
# plays, and its monitor then hands over its sound in two-second bursts.
DEMO_INPUT_SINK=ostro_demo_silence
add_demo_input() {
  local properties="sink_properties='device.description=\"Demo silence\"'"
  local module
  module=$(ask_sound_server load-module module-null-sink sink_name="$DEMO_INPUT_SINK" norewinds=1 "$properties" 2>/dev/null)     || module=$(ask_sound_server load-module module-null-sink sink_name="$DEMO_INPUT_SINK" "$properties" 2>/dev/null)     || return 1
  DEMO_INPUT_MODULE=$module
  ask_sound_server set-default-source "$DEMO_INPUT_SINK.monitor" >/dev/null 2>&1
}
remove_demo_input() {
  if [ -n "${DEMO_INPUT_MODULE:-}" ]; then
    ask_sound_server unload-module "$DEMO_INPUT_MODULE" >/dev/null 2>&1 || true
  fi
}
has_microphone() {
  ask_sound_server list short sources 2>/dev/null | awk '{print $2}' | grep -qv '\.monitor$'
}
check_sound() {
  command -v pactl >/dev/null || return 0
  local started_here=no
  if ! sound_server_answers; then
    if ! start_sound_server; then
      echo "Warning: no sound server is running, so publishing cannot capture the microphone." >&2
      echo "         Start PulseAudio (pulseaudio --start --exit-idle-time=-1) or PipeWire's Pulse service." >&2
      return 0
    fi
    started_here=yes
  fi
  has_microphone && return 0
  if [ "$started_here" = yes ] && add_demo_input; then
    echo "Warning: no microphone found; the demo publishes silence. Plug one in before a real lecture." >&2
  else
    echo "Warning: no microphone found; plug one in before publishing." >&2
  fi
}
if [ -n "${DISPLAY:-}" ]; then
  check_sound
fi

# The programs' whole output goes to this run's log; the terminal gets the
# warnings and errors (the capturer's "[warn]"/"[error]" lines, Qt's warnings).
mkdir -p "$BIN/logs"
RUN_LOG="$BIN/logs/run-$(date +%Y%m%d-%H%M%S)-$$.log"
{ ls -1t "$BIN"/logs/run-*.log 2>/dev/null || true; } | tail -n +"$KEPT_RUN_LOGS" | xargs -r rm -f
export QT_MESSAGE_PATTERN=${QT_MESSAGE_PATTERN:-"[%{time MM-dd hh:mm:ss}][%{type}] %{message}"}
show_in_terminal() {
  if [ -n "${OSTRO_LOG_CONSOLE:-}" ]; then
    cat
  else
    grep --line-buffered -E '\]\[(warn|error|warning|critical|fatal)\]' || true
  fi
}

# A mark in the environment of the program this run starts, inherited by the
# capturers the launcher starts: the run waits for the processes carrying it,
# whatever happens to the program files in the meantime (a rebuild replaces them).
RUN_MARK="OSTRO_RUN=$$-$(date +%s%N)"
marked_processes_running() {
  grep -qsFxz "$RUN_MARK" /proc/[0-9]*/environ
}

# Starts the program from its folder (res.ini is read from the working folder)
# and waits for it and, with the launcher, for the capturers it started.
run_program() {
  cd "$BIN"
  echo "The programs' log: $RUN_LOG"
  local status=0
  env "$RUN_MARK" "./$PROGRAM" "$@" > >(tee -a "$RUN_LOG" | show_in_terminal) 2>&1 || status=$?
  if [ "$PROGRAM" = Tamsel ]; then
    while marked_processes_running; do
      sleep 1
    done
  fi
  return $status
}

OVERRIDE_FILE="$BIN/webapi.ini"
DEMO_USER=13800000000
DEMO_PASSWORD=demo1234
DEMO_ROOM_KEY=demo-room-101

uses_real_service() {
  [ -f "$OVERRIDE_FILE" ] || return 1
  local url
  url=$(sed -n 's/^base_url=//p' "$OVERRIDE_FILE" | head -n1)
  [ -n "$url" ] || return 1
  case "$url" in
    http://127.0.0.1:*|http://localhost:*|https://127.0.0.1:*|https://localhost:*) return 1 ;;
  esac
  return 0
}

if uses_real_service; then
  status=0
  run_program "$@" || status=$?
  exit $status
fi

if [ ! -x "$BIN/ostro-demo-service" ]; then
  echo "No real service is configured in $OVERRIDE_FILE and the demo web service was not built." >&2
  exit 1
fi
NGINX=$(command -v nginx || echo /usr/sbin/nginx)
RTMP_MODULE=/usr/lib/nginx/modules/ngx_rtmp_module.so
if [ ! -x "$NGINX" ] || [ ! -f "$RTMP_MODULE" ]; then
  echo "nginx with its RTMP module is missing (packages nginx-light and libnginx-mod-rtmp)." >&2
  exit 1
fi

# A port on 127.0.0.1 that nothing listens on at the moment.
free_port() {
  local port
  for _ in $(seq 1 200); do
    port=$((20000 + RANDOM % 40000))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      echo "$port"
      return 0
    fi
  done
  echo "no free port found" >&2
  return 1
}

wait_for_port() {
  for _ in $(seq 1 100); do
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

RTMP_PORT=$(free_port)
HTTP_PORT=$(free_port)

# nginx: live publishing only, in a folder of its own, in the foreground of its
# process so that it ends with this script.
mkdir -p "$STATE_DIR/nginx/logs"
{
  echo "load_module $RTMP_MODULE;"
  [ "$(id -u)" -eq 0 ] && echo "user root;"
  echo "pid $STATE_DIR/nginx/nginx.pid;"
  echo "error_log $STATE_DIR/nginx/logs/error.log;"
  echo "events { worker_connections 64; }"
  echo "rtmp { server { listen 127.0.0.1:$RTMP_PORT; chunk_size 4096;"
  echo "  application live { live on; record off; } } }"
} >"$STATE_DIR/nginx/nginx.conf"
"$NGINX" -p "$STATE_DIR/nginx/" -c "$STATE_DIR/nginx/nginx.conf" -g 'daemon off;' &
STARTED_PIDS+=($!)
if ! wait_for_port "$RTMP_PORT"; then
  echo "nginx did not start:" >&2
  cat "$STATE_DIR/nginx/logs/error.log" >&2 || true
  exit 1
fi

# This run's web-API file: the demo service writes its address and a fresh salt.
export OSTRO_WEBAPI_INI="$STATE_DIR/webapi.ini"
"$BIN/ostro-demo-service" --port "$HTTP_PORT" --rtmp-port "$RTMP_PORT" \
  --settings "$OSTRO_WEBAPI_INI" --write-settings >"$STATE_DIR/demo-service.log" 2>&1 &
STARTED_PIDS+=($!)
if ! wait_for_port "$HTTP_PORT"; then
  echo "the demo web service did not start:" >&2
  cat "$STATE_DIR/demo-service.log" >&2 || true
  exit 1
fi

# The launcher's portal: the demo pages, unless portal.ini names a portal elsewhere.
PORTAL_FILE="$BIN/portal.ini"
if [ ! -f "$PORTAL_FILE" ] || grep -Eq '^address=https?://(127\.0\.0\.1|localhost)(:|/|$)' "$PORTAL_FILE"; then
  export TAMSEL_PORTAL_INI="$STATE_DIR/portal.ini"
  printf '[portal]\naddress=http://127.0.0.1:%s\n' "$HTTP_PORT" >"$TAMSEL_PORTAL_INI"
fi

if [ "$PROGRAM" = ostro ]; then
  cat <<INFO
Demo web service: http://127.0.0.1:$HTTP_PORT/webapi/  (for this run only)
RTMP server:      rtmp://127.0.0.1:$RTMP_PORT/live/
Log in with the demo account: user $DEMO_USER, password $DEMO_PASSWORD.
Press start, choose "Morning Market Review", then watch the live stream with:
  ffplay rtmp://127.0.0.1:$RTMP_PORT/live/$DEMO_ROOM_KEY
With recording switched on in the settings, the capturer writes its recording into
the recording folder shown there.
INFO
else
  cat <<INFO
Demo portal:      http://127.0.0.1:$HTTP_PORT/SoftIndex.aspx  (for this run only)
RTMP server:      rtmp://127.0.0.1:$RTMP_PORT/live/
In the launcher, press 进入课堂 beside "Morning Market Review", then 我要讲课 in the
title bar: the capturer starts, logged in with the demo account. Press start there,
choose "Morning Market Review", then watch the live stream with:
  ffplay rtmp://127.0.0.1:$RTMP_PORT/live/$DEMO_ROOM_KEY
INFO
fi

status=0
run_program "$@" || status=$?
exit $status
