#!/usr/bin/env bash
# Prints how an unstripped Linux program is hardened, one line per program:
# the fortified functions it calls (the C library's __NAME_chk checking
# variants, defined in a static program, imported in a dynamic one), whether
# it has stack protection, GNU_RELRO and BIND_NOW.
#   check-hardening.sh FILE...
# With --at-least N, fails unless every FILE calls at least N fortified
# functions and has the other three.
set -euo pipefail
least=
if [ "${1:-}" = --at-least ]; then least=$2; shift 2; fi
failed=0
for file in "$@"; do
  symbols=$(nm "$file" | awk '{ print $NF }' | sed 's/@.*//' | sort -u)
  fortified=$(grep -E '^___?[a-z0-9]+_chk$' <<< "$symbols" | grep -vc '^__stack_chk' || true)
  stack=no relro=no now=no
  grep -qx '__stack_chk_fail' <<< "$symbols" && stack=yes
  readelf -lW "$file" | grep -q GNU_RELRO && relro=yes
  readelf -dW "$file" | grep -Eq '\(FLAGS\) +.*BIND_NOW' && now=yes
  echo "$file: $fortified fortified functions, stack protector $stack, RELRO $relro, BIND_NOW $now"
  if [ -n "$least" ]; then
    [ "$fortified" -ge "$least" ] || { echo "$file: fewer fortified functions than $least"; failed=1; }
    [ "$stack$relro$now" = yesyesyes ] || { echo "$file: not fully hardened"; failed=1; }
  fi
done
exit $failed
