#!/usr/bin/env bash
# Sets up everything on a Debian 12 machine (packages, build) and starts the
# launcher on the service's portal; "scripts/run.sh ostro" starts the capturer alone.
#
# With no real service configured, it first starts, on 127.0.0.1 only:
#   - the demo web service (ostro-demo-service), written into the web-API override
#     file webapi.ini beside the capturer, so the login dialog accepts the demo account;
#   - nginx with its RTMP module, where the demo rooms publish.
#   - the demo portal pages of the same service, written into portal.ini beside the
#     launcher, so the launcher offers the demo rooms.
# A real service is configured when webapi.ini beside the capturer names a base_url
# that is not on this machine; the program is then started alone (the launcher on
# the portal that portal.ini names).
# Everything the script started stops when the program it started exits (with the
# launcher: when it and the capturers it started have exited).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=${OSTRO_BUILD_DIR:-$ROOT/build}
BIN="$BUILD_DIR/bin"

PROGRAM=Tamsel
if [ "${1:-}" = ostro ]; then
  PROGRAM=ostro
  shift
fi

bash "$ROOT/scripts/install-deps.sh"
bash "$ROOT/scripts/build.sh"

for program in ostro "$PROGRAM"; do
  if [ ! -x "$BIN/$program" ]; then
    echo "$program was not built (see the build output above)." >&2
    exit 1
  fi
done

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

# res.ini is read from the working folder: run from the program folder.
if uses_real_service; then
  cd "$BIN"
  exec "./$PROGRAM" "$@"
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

STATE_DIR=$(mktemp -d /tmp/ostro-run.XXXXXX)
STARTED_PIDS=()
stop_everything() {
  local pid
  for pid in "${STARTED_PIDS[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${STARTED_PIDS[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$STATE_DIR"
}
trap stop_everything EXIT
trap 'exit 130' INT TERM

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

"$BIN/ostro-demo-service" --port "$HTTP_PORT" --rtmp-port "$RTMP_PORT" \
  --settings "$OVERRIDE_FILE" --write-settings >"$STATE_DIR/demo-service.log" 2>&1 &
STARTED_PIDS+=($!)
if ! wait_for_port "$HTTP_PORT"; then
  echo "the demo web service did not start:" >&2
  cat "$STATE_DIR/demo-service.log" >&2 || true
  exit 1
fi

# The launcher's portal: the demo pages, unless portal.ini names a portal elsewhere.
PORTAL_FILE="$BIN/portal.ini"
if [ ! -f "$PORTAL_FILE" ] || grep -Eq '^address=https?://(127\.0\.0\.1|localhost)(:|/|$)' "$PORTAL_FILE"; then
  printf '[portal]\naddress=http://127.0.0.1:%s\n' "$HTTP_PORT" >"$PORTAL_FILE"
fi

if [ "$PROGRAM" = ostro ]; then
  cat <<INFO
Demo web service: http://127.0.0.1:$HTTP_PORT/webapi/  (written into $OVERRIDE_FILE)
RTMP server:      rtmp://127.0.0.1:$RTMP_PORT/live/
Log in with the demo account: user $DEMO_USER, password $DEMO_PASSWORD.
Press start, choose "Morning Market Review", then watch the live stream with:
  ffplay rtmp://127.0.0.1:$RTMP_PORT/live/$DEMO_ROOM_KEY
With recording switched on in the settings, the capturer writes its recording into
the recording folder shown there.
INFO
else
  cat <<INFO
Demo portal:      http://127.0.0.1:$HTTP_PORT/SoftIndex.aspx  (written into $PORTAL_FILE)
RTMP server:      rtmp://127.0.0.1:$RTMP_PORT/live/
In the launcher, press 进入课堂 beside "Morning Market Review", then 我要讲课 in the
title bar: the capturer starts, logged in with the demo account. Press start there,
choose "Morning Market Review", then watch the live stream with:
  ffplay rtmp://127.0.0.1:$RTMP_PORT/live/$DEMO_ROOM_KEY
INFO
fi

# Capturers the launcher started run in sessions of their own; the servers stay
# until the last of them has exited.
running_capturers() {
  local exe
  for exe in /proc/[0-9]*/exe; do
    [ "$(readlink "$exe" 2>/dev/null)" = "$BIN/ostro" ] && return 0
  done
  return 1
}

cd "$BIN"
set +e
"./$PROGRAM" "$@"
status=$?
set -e
if [ "$PROGRAM" = Tamsel ]; then
  while running_capturers; do
    sleep 1
  done
fi
exit $status
