#!/usr/bin/env bash
# The suite's guard for the lecturer's own files. Once the programs have run,
# build/bin holds the lecturer's settings (recording on, into a folder of theirs,
# another language) and remembered login; no test may start from them or write
# there, nor into the record folder they name or the programs' places in the home.
#
#   lecturer-files.sh plant DELIVERED_SETTINGS BIN_DIR WORK_DIR
#     Before the tests: saves the real setting.ini and user.ini aside (putting back
#     first what a run that was interrupted left saved), plants a lecturer's in
#     their place and notes what build/bin and the home places hold.
#   lecturer-files.sh check DELIVERED_SETTINGS BIN_DIR WORK_DIR
#     After the tests: the planted files are byte for byte as planted, build/bin
#     and the home places hold what they held, the record folder is empty; then
#     the real files go back, whatever the outcome.
set -uo pipefail
MODE=$1
DELIVERED_SETTINGS=$2
BIN=$3
mkdir -p "$4"
WORK=$(cd "$4" && pwd)   # absolute: the planted settings name a folder in it
SAVED="$WORK/saved"          # the lecturer's real files while the tests run
PLANTED="$WORK/planted"      # what was planted, to compare with afterwards
RECORD="$WORK/record"        # the record folder the planted settings name
LECTURER_FILES=(setting.ini user.ini)
ABSENT=.absent               # beside a saved name: the file did not exist
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# A file's content, or every entry below a folder, by path, with the content of
# each file, or that it is absent.
fingerprint() {  # file or folder
  if [ -f "$1" ]; then
    echo "$1 f $(sha1sum <"$1" | cut -d' ' -f1)"
    return
  fi
  if [ ! -d "$1" ]; then
    echo "absent $1"
    return
  fi
  (cd "$1" && {
    find . -mindepth 1 ! -type f -printf '%p %y %l\n'
    find . -type f -exec sha1sum {} + | sed -E 's/^([0-9a-f]+)  (.*)$/\2 f \1/'
  }) | LC_ALL=C sort | sed "s|^\./|$1/|"
}

# Where the programs write in the lecturer's home: the password key, the
# launcher's cookies (and those of a test program named after itself), the
# folders Qt's file dialog remembers, the default record folder.
home_fingerprint() {
  local config=${XDG_CONFIG_HOME:-$HOME/.config} data=${XDG_DATA_HOME:-$HOME/.local/share} place
  for place in "$config/ostro" "$data/Tamsel" "$HOME/.Tamsel" "$config/QtProject.conf" "$HOME/record" \
               "$data"/tst_* "$HOME"/.tst_*; do
    [ -e "$place" ] && fingerprint "$place"
  done
  return 0
}

# Puts the real files back: a saved one replaces the planted one, one that did
# not exist is removed. Each file is moved back on its own, so a restore that is
# interrupted can be done again.
restore() {
  [ -d "$SAVED" ] || return 0
  local name
  for name in "${LECTURER_FILES[@]}"; do
    if [ -e "$SAVED/$name$ABSENT" ]; then
      rm -f "$BIN/$name" && rm -f "$SAVED/$name$ABSENT" || return 1
    elif [ -e "$SAVED/$name" ]; then
      mv -f "$SAVED/$name" "$BIN/$name" || return 1
    fi
  done
  rm -rf "$SAVED"
}

# Copies of the real files (or marks of their absence), made whole before they
# count as saved: a run interrupted while saving left the real files in place.
save_aside() {
  local name
  rm -rf "$SAVED.new"
  mkdir -p "$SAVED.new" || return 1
  for name in "${LECTURER_FILES[@]}"; do
    if [ -e "$BIN/$name" ]; then
      cp -p "$BIN/$name" "$SAVED.new/$name" || return 1
    else
      touch "$SAVED.new/$name$ABSENT" || return 1
    fi
  done
  mv "$SAVED.new" "$SAVED"
}

# A lecturer's settings: the delivered ones with recording switched on into a
# folder of this test's own, and the Chinese catalogue as language.
lecturer_settings() {
  sed -e "s|^qm=.*|qm=zh.qm|" \
      -e "s|^save_enabled=.*|save_enabled=true|" \
      -e "s|^save_path=.*|save_path=$RECORD|" "$DELIVERED_SETTINGS"
}

# A remembered login of the demo account, its password in the older form.
lecturer_login() {
  printf '[General]\nuserid=13800000000\npassword=%s\nremenber=*\n' "$(printf demo1234 | base64)"
}

plant() {
  restore || { fail "the real files saved by an interrupted run could not be put back from $SAVED"; return; }
  rm -rf "$PLANTED" "$RECORD"
  save_aside || { fail "the real files could not be saved aside into $SAVED"; return; }
  mkdir -p "$PLANTED" "$RECORD"
  lecturer_settings >"$PLANTED/setting.ini"
  lecturer_login >"$PLANTED/user.ini"
  local line
  for line in "qm=zh.qm" "save_enabled=true" "save_path=$RECORD"; do
    grep -qxF "$line" "$PLANTED/setting.ini" || fail "the delivered setting.ini has no key to change into $line"
  done
  cp "$PLANTED/setting.ini" "$PLANTED/user.ini" "$BIN/" || fail "the lecturer's files could not be planted"
  fingerprint "$BIN" >"$WORK/bin-before"
  home_fingerprint >"$WORK/home-before"
}

# What changed between a fingerprint before and after, or nothing.
changes() {  # before after
  diff "$1" "$2" | sed -n 's/^</  was: /p; s/^>/  now: /p'
}

check() {
  local name found
  [ -d "$SAVED" ] || { fail "nothing was planted (no $SAVED)"; return; }
  for name in "${LECTURER_FILES[@]}"; do
    cmp -s "$PLANTED/$name" "$BIN/$name" || fail "the tests changed or removed the lecturer's $name"
  done
  if [ ! -d "$RECORD" ]; then
    fail "the tests removed the lecturer's record folder $RECORD"
  else
    found=$(find "$RECORD" -mindepth 1)
    [ -z "$found" ] || fail "the tests wrote into the lecturer's record folder:"$'\n'"$found"
  fi
  fingerprint "$BIN" >"$WORK/bin-after"
  found=$(changes "$WORK/bin-before" "$WORK/bin-after")
  [ -z "$found" ] || fail "the tests changed build/bin:"$'\n'"$found"
  home_fingerprint >"$WORK/home-after"
  found=$(changes "$WORK/home-before" "$WORK/home-after")
  [ -z "$found" ] || fail "the tests wrote into the programs' places in the home:"$'\n'"$found"
}

case "$MODE" in
  plant)
    plant
    [ "$failures" -eq 0 ] || restore
    [ "$failures" -eq 0 ] && echo "a lecturer's setting.ini and user.ini are planted in $BIN; the real ones wait in $SAVED" ;;
  check)
    check
    restore || fail "the real files could not be put back; they wait in $SAVED"
    rm -rf "$PLANTED" "$RECORD" "$WORK"/bin-* "$WORK"/home-*
    [ "$failures" -eq 0 ] && echo "the tests left the lecturer's files, build/bin and the record folder as they were" ;;
  *)
    echo "usage: $0 plant|check DELIVERED_SETTINGS BIN_DIR WORK_DIR" >&2
    exit 2 ;;
esac
exit $((failures > 0))
