#!/usr/bin/env bash
# Runs the Linux and the Windows program (through Wine) on the same definition
# files and fails unless both give the same exit status, the same message (with
# CR LF line ends on Windows) and the same tables, byte for byte. Given the two
# brixdump programs as well, it dumps every pair of tables that both made and
# fails unless the texts are the same but for the line ends (CR LF on Windows).
# usage: compare-platforms.sh LINUX_EXE WINDOWS_EXE GENERATOR [LINUX_DUMP WINDOWS_DUMP]
set -euo pipefail
linux_exe=$1 windows_exe=$2 generator=$3
linux_dump=${4:-} windows_dump=${5:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in" "$work/linux" "$work/windows"
cp fuzz/corpus/*.DAT "$work/in/"
"$generator" "$work/in" 300 7

# Runs the Windows program on $1 through Wine, setting windows_status. The
# program never writes to standard error and never ends with status 1 without
# a message, so a run that does either failed in Wine itself (a client that
# lost its server, say): such a run is tried again, three times in all.
run_windows() {
  local attempt
  for attempt in 1 2 3; do
    rm -f "$work/windows"/*.lmp
    set +e
    (cd "$work/windows" && wine "$windows_exe" "Z:$1" > ../windows.out 2> ../windows.err)
    windows_status=$?
    set -e
    if [ ! -s "$work/windows.err" ] && { [ "$windows_status" = 0 ] || [ -s "$work/windows.out" ]; }; then
      return 0
    fi
    echo "$(basename "$1"): Wine failed on attempt $attempt (status $windows_status):"
    cat "$work/windows.err"
    wineserver -p 2> /dev/null || true  # restarts the server if it went away
  done
  echo "$(basename "$1"): Wine failed three times"
  exit 1
}

# Dumps the Windows tables through Wine into windows.dump. brixdump succeeds
# on every pair of tables brixnel made, so a run that fails or writes to
# standard error failed in Wine itself and is tried again, three times in all.
dump_windows() {
  local attempt
  for attempt in 1 2 3; do
    set +e
    (cd "$work/windows" && wine "$windows_dump" > ../windows.dump 2> ../windows.err)
    local status=$?
    set -e
    if [ "$status" = 0 ] && [ ! -s "$work/windows.err" ]; then
      return 0
    fi
    echo "$1: Wine failed to dump on attempt $attempt (status $status):"
    cat "$work/windows.err"
    wineserver -p 2> /dev/null || true
  done
  echo "$1: brixdump failed three times on Windows"
  exit 1
}

checked=0
dumped=0
for file in "$work"/in/*.DAT; do
  rm -f "$work/linux"/*.lmp
  set +e
  (cd "$work/linux" && "$linux_exe" "$file" > ../linux.out)
  linux_status=$?
  set -e
  run_windows "$file"
  name=$(basename "$file")
  if [ "$linux_status" != "$windows_status" ]; then
    echo "$name: status $linux_status on Linux, $windows_status on Windows"; exit 1
  fi
  if ! cmp -s <(sed 's/$/\r/' "$work/linux.out" | sed "s|$file|Z:$file|") "$work/windows.out"; then
    echo "$name: messages differ"; cat "$work/linux.out" "$work/windows.out"; exit 1
  fi
  for table in switches.lmp animated.lmp; do
    if [ -e "$work/linux/$table" ] || [ -e "$work/windows/$table" ]; then
      if ! cmp -s "$work/linux/$table" "$work/windows/$table"; then
        echo "$name: $table differs"; exit 1
      fi
    fi
  done
  checked=$((checked + 1))
  if [ -n "$linux_dump" ] && [ "$linux_status" = 0 ] &&
     { [ -e "$work/linux/switches.lmp" ] || [ -e "$work/linux/animated.lmp" ]; }; then
    (cd "$work/linux" && "$linux_dump" > ../linux.dump)
    dump_windows "$name"
    if ! cmp -s <(sed 's/$/\r/' "$work/linux.dump") "$work/windows.dump"; then
      echo "$name: the dumps differ"; exit 1
    fi
    dumped=$((dumped + 1))
  fi
done
echo "compared $checked definition files: identical outcomes on Linux and Windows"
if [ -n "$linux_dump" ]; then
  echo "dumped $dumped pairs of tables: identical texts on Linux and Windows"
fi
