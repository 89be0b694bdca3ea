#!/usr/bin/env bash
# Checks that packaged programs are stripped and hardened, and fails unless
# each one is.
#   check-programs.sh elf FILE...   a static PIE: ELF type DYN with no program
#                                   interpreter and no shared library needed,
#                                   GNU_RELRO and BIND_NOW, no symbol table, no
#                                   .comment section, and not the C++ runtime's
#                                   demangler (src/platform/terse_terminate.cc
#                                   keeps it out; its texts show it)
#   check-programs.sh pe FILE...    DYNAMIC_BASE, NX_COMPAT and HIGH_ENTROPY_VA
#                                   set, no symbols, no debug sections
set -euo pipefail
kind=$1
shift
failed=0
fail() { echo "$1: $2"; failed=1; }
for file in "$@"; do
  case $kind in
    elf)
      header=$(readelf -h "$file")
      segments=$(readelf -lW "$file")
      dynamic=$(readelf -dW "$file")
      sections=$(readelf -SW "$file")
      grep -Eq 'Type: +DYN ' <<< "$header" || fail "$file" "ELF type is not DYN (no PIE)"
      grep -q 'INTERP' <<< "$segments" && fail "$file" "has a program interpreter (not static)"
      grep -q '(NEEDED)' <<< "$dynamic" && fail "$file" "needs shared libraries (not static)"
      grep -q 'GNU_RELRO' <<< "$segments" || fail "$file" "no GNU_RELRO segment"
      grep -Eq '\(FLAGS\) +.*BIND_NOW' <<< "$dynamic" || fail "$file" "no BIND_NOW"
      grep -q '\.symtab' <<< "$sections" && fail "$file" "not stripped (has .symtab)"
      grep -q '\.comment' <<< "$sections" && fail "$file" "has a .comment section"
      # The demangler's own words, which no text of the programs holds.
      if [ "$(strings "$file" | grep -c 'anonymous namespace')" != 0 ]; then
        fail "$file" "holds the C++ runtime's demangler (see terse_terminate.cc)"
      fi
      ;;
    pe)
      headers=$(x86_64-w64-mingw32-objdump -p "$file")
      for flag in DYNAMIC_BASE NX_COMPAT HIGH_ENTROPY_VA; do
        grep -Eq "^[[:space:]]+$flag\$" <<< "$headers" || fail "$file" "DllCharacteristics lack $flag"
      done
      x86_64-w64-mingw32-objdump -t "$file" | grep -q 'no symbols' || fail "$file" "not stripped (has symbols)"
      x86_64-w64-mingw32-objdump -h "$file" | grep -q '\.debug' && fail "$file" "not stripped (has debug sections)"
      ;;
    *) echo "usage: check-programs.sh elf|pe FILE..." >&2; exit 2 ;;
  esac
  [ $failed = 1 ] || echo "$file: stripped and hardened"
done
exit $failed
