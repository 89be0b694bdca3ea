#!/usr/bin/env bash
# Checks the installed bash and zsh completions of brixnel and brixdump
# under PREFIX (PREFIX/bin holds the programs): bash-completion's own loader
# finds them in PREFIX/share, `complete -p` names their functions, and the
# functions complete options, the --allow= warnings (the same as the table
# of doc/check.md lists), definition files and tables; the zsh completion
# likewise (check-zsh-completions.zsh).
#   check-completions.sh PREFIX
set -euo pipefail
prefix=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
docs=$(cd "$here/../doc" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/maps"
touch "$work/defs.DAT" "$work/old.dat" "$work/notes.txt" "$work/switches.lmp" "$work/animated.lmp"
cd "$work"

# bash-completion reads DIR/bash-completion/completions for each DIR of
# XDG_DATA_DIRS (by default /usr/local/share and /usr/share).
export PATH="$prefix/bin:$PATH" BASH_COMPLETION_USER_DIR="$work/none" XDG_DATA_DIRS="$prefix/share"
# shellcheck disable=SC1091
source /usr/share/bash-completion/bash_completion
failed=0
for program in brixnel brixdump; do
  [ "$(command -v $program)" = "$prefix/bin/$program" ] || { echo "$program is not $prefix/bin's"; exit 1; }
  __load_completion $program || { echo "bash-completion found no completion for $program"; failed=1; }
  echo "$(complete -p $program)"
done

# Completes the words given (the last one the word at the cursor, with "="
# a word of its own as bash splits it) and prints the candidates, sorted,
# one a line.
candidates() {
  local COMP_WORDS=("$@") COMP_CWORD=$(($# - 1)) COMPREPLY=()
  local function
  function=$(complete -p "$1" | sed 's/.*-F \([^ ]*\) .*/\1/')
  "$function" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" | sort
}
expect() {
  local want=$1 got
  shift
  got=$(candidates "$@" | tr '\n' ' ')
  if [ "$got" = "$want " ]; then
    echo "ok: $* -> $want"
  else
    echo "FAILED: $* -> '$got', expected '$want'"
    failed=1
  fi
}

warnings=$(sed -n 's/^| `\([a-z-]*\)` |.*/\1/p' "$docs/check.md" | sort | tr '\n' ' ')
[ -n "$warnings" ] || { echo "doc/check.md's table lists no warnings"; exit 1; }
expect "${warnings% }" brixnel --check --allow =
expect "long-name,extra-tokens" brixnel --check --allow = long-name,ex
expect "--allow=lone-cr --allow=long-line --allow=long-name" brixnel --check --allow=lo
expect "--check" brixnel --ch
expect "--allow=" brixnel --check --al
expect "defs.DAT maps old.dat" brixnel ""
expect "defs.DAT maps old.dat" brixnel --check --allow=long-name ""
expect "--lenient" brixdump --le
expect "animated.lmp maps switches.lmp" brixdump --switches ""
expect "animated.lmp" brixdump --lenient --animated a
expect "defs.DAT" brixdump -o d

zsh -n "$prefix/share/zsh/vendor-completions/_brixnel" || { echo "zsh cannot parse _brixnel"; failed=1; }
timeout 120 zsh -f "$here/check-zsh-completions.zsh" "$prefix" "$docs" || failed=1
exit $failed
