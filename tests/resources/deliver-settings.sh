#!/usr/bin/env bash
# The delivered setting.ini meets a setting.ini the capturer has written: every
# value the user has is kept as it is, and only missing keys and groups are added.
# Each case is run twice, as the build's configure step runs at every build.
#   deliver-settings.sh DeliverSettings.cmake delivered-setting.ini
set -euo pipefail
SCRIPT=$1
DELIVERED=$2
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
failures=0

deliver() {
  cmake -DFROM="$DELIVERED" -DTO="$WORK/setting.ini" -P "$SCRIPT"
}
value_of() {  # group key: the value of the key in the group, matched without case
  awk -v g="$1" -v k="$2" '
    /^\[/ { in_group = (tolower($0) == "[" tolower(g) "]"); next }
    in_group { i = index($0, "="); if (i > 0 && tolower(substr($0, 1, i - 1)) == tolower(k)) { print substr($0, i + 1); exit } }
  ' "$WORK/setting.ini"
}
count_of() {  # key: how many lines set it, in any spelling
  grep -ci "^$1=" "$WORK/setting.ini" || true
}
expect() {  # description expected actual
  if [ "$2" != "$3" ]; then
    echo "FAIL: $1: expected '$2', got '$3'" >&2
    failures=$((failures + 1))
  fi
}

# No file yet: the delivered one, exactly.
rm -f "$WORK/setting.ini"
deliver
cmp -s "$DELIVERED" "$WORK/setting.ini" || { echo "FAIL: a first delivery is not the delivered file" >&2; failures=$((failures + 1)); }

# A file the capturer wrote: recording on, a record folder with a semicolon and
# brackets, the skin's colour, keys spelt in other cases, groups missing.
cat >"$WORK/setting.ini" <<'INI'
[General]
mystery=1

[Language]
QM=zh.qm

[Video_Save]
save_enabled=true
save_path=/home/lecturer/录像;[2026]

[Theme]
WindowBGColor=@Variant(\0\0\0\x43\x1\xff\xff\x64\x64\xb2\xb2\xe2\xe2\0\0)
INI
for run in 1 2; do
  deliver
  expect "recording switch (run $run)" true "$(value_of Video_Save save_enabled)"
  expect "record folder (run $run)" '/home/lecturer/录像;[2026]' "$(value_of Video_Save save_path)"
  expect "language in another spelling (run $run)" zh.qm "$(value_of language qm)"
  expect "language key not doubled (run $run)" 1 "$(count_of qm)"
  expect "skin colour (run $run)" '@Variant(\0\0\0\x43\x1\xff\xff\x64\x64\xb2\xb2\xe2\xe2\0\0)' "$(value_of Theme WindowBGColor)"
  expect "unknown key kept (run $run)" 1 "$(value_of General mystery)"
  expect "missing group added (run $run)" veryfast "$(value_of x264 preset)"
  expect "missing group added once (run $run)" 1 "$(count_of preset)"
done

# A key missing from a group the user has goes into that group.
printf '[audio]\nformat=MP3\n' >"$WORK/setting.ini"
deliver
expect "user's audio format" MP3 "$(value_of audio format)"
expect "missing audio key filled" 44100 "$(value_of audio sample_rate)"
expect "one audio group" 1 "$(grep -c '^\[audio\]' "$WORK/setting.ini")"

# A file that lacks nothing is left byte for byte.
deliver
cp "$WORK/setting.ini" "$WORK/before"
touch -d '2020-01-01' "$WORK/setting.ini"
deliver
cmp -s "$WORK/before" "$WORK/setting.ini" || { echo "FAIL: a complete file was changed" >&2; failures=$((failures + 1)); }
[ "$(stat -c %Y "$WORK/setting.ini")" -lt 1600000000 ] || { echo "FAIL: a complete file was rewritten" >&2; failures=$((failures + 1)); }

[ "$failures" -eq 0 ] && echo "all cases passed"
exit $((failures > 0))
