#!/usr/bin/env bash
# Sourced by the test and benchmark scripts: starts a private X server (Xvfb, with
# openbox as window manager) and a private PulseAudio with a null sink playing a
# 1 kHz sine, exports DISPLAY, XDG_RUNTIME_DIR and PULSE_SERVER, and stops both
# by process id when the calling script exits, also on failure.

SESSION_DIR=$(mktemp -d /tmp/ostro-session.XXXXXX)
chmod 700 "$SESSION_DIR"
SESSION_PIDS=()

stop_headless_session() {
  local pid
  for pid in "${SESSION_PIDS[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${SESSION_PIDS[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$SESSION_DIR"
}
trap stop_headless_session EXIT

export XDG_RUNTIME_DIR="$SESSION_DIR/xdg"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"

# X server: let Xvfb choose a free display and tell us its number.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$SESSION_DIR/display" 2>"$SESSION_DIR/xvfb.log" &
SESSION_PIDS+=($!)
for _ in $(seq 1 100); do
  [ -s "$SESSION_DIR/display" ] && break
  sleep 0.1
done
if [ ! -s "$SESSION_DIR/display" ]; then
  echo "Xvfb did not start:" >&2
  cat "$SESSION_DIR/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$(head -n1 "$SESSION_DIR/display")"
# Its log goes to the session's folder, not the user's cache.
XDG_CACHE_HOME="$SESSION_DIR/cache" openbox --sm-disable >/dev/null 2>&1 &
SESSION_PIDS+=($!)

# Audio server: private, anonymous socket, a null sink whose monitor is the default
# source (norewinds=1 keeps the monitor at real time) and a sine playing into it.
PA_DIR="$SESSION_DIR/pulse"
mkdir -p "$PA_DIR"
(
  export HOME="$PA_DIR" PULSE_RUNTIME_PATH="$PA_DIR/run" PULSE_STATE_PATH="$PA_DIR/state"
  exec pulseaudio --daemonize=no -n --exit-idle-time=-1 --disallow-exit --disable-shm=yes \
    --load="module-native-protocol-unix auth-anonymous=1 socket=$PA_DIR/native" \
    --load="module-null-sink sink_name=vsink rate=44100 channels=2 norewinds=1" \
    --load="module-sine sink=vsink frequency=1000" >"$SESSION_DIR/pulse.log" 2>&1
) &
SESSION_PIDS+=($!)
export PULSE_SERVER="unix:$PA_DIR/native"
for _ in $(seq 1 100); do
  pactl info >/dev/null 2>&1 && break
  sleep 0.1
done
if pactl info >/dev/null 2>&1; then
  pactl set-default-source vsink.monitor
  export OSTRO_TEST_AUDIO_SERVER=1
else
  echo "warning: the private audio server did not start; audio capture tests will be skipped" >&2
  cat "$SESSION_DIR/pulse.log" >&2 || true
fi
