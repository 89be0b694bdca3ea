# bash completion for brixnel and brixdump. Installed under both names where
# bash-completion looks for a command's completion
# (share/bash-completion/completions/NAME); either copy defines both.

# Prints the warning identifiers that the program $1 takes after --allow=,
# one a line, as it lists them itself when refusing an unknown one, so that the
# completion knows every warning of the installed program.
_brixnel_warnings() {
  "$1" --check --allow= /dev/null/brixnel-completion 2> /dev/null < /dev/null |
    sed -n 's/.*; the warnings are //p' | tr -s ', ' '\n\n'
}

# Adds to COMPREPLY the folders and the files starting with $1 whose names
# end in one of the suffixes $2...
_brixnel_files() {
  local cur=$1 file suffix
  shift
  compopt -o filenames 2> /dev/null
  while IFS= read -r file; do
    if [ -d "$file" ]; then
      COMPREPLY+=("$file")
      continue
    fi
    for suffix in "$@"; do
      [[ $file == *"$suffix" ]] && { COMPREPLY+=("$file"); break; }
    done
  done < <(compgen -f -- "$cur")
}

_brixnel() {
  COMPREPLY=()
  local cur=${COMP_WORDS[COMP_CWORD]} prev= before=
  ((COMP_CWORD >= 1)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
  ((COMP_CWORD >= 2)) && before=${COMP_WORDS[COMP_CWORD - 2]}

  # --allow=ID,ID: with "=" among the word breaks (bash's default) the line
  # "--allow=long-name,ex" is the words "--allow", "=" and "long-name,ex".
  local allow= prefix= in_allow=
  if [[ $cur == --allow=* ]]; then
    in_allow=1 prefix=--allow= allow=${cur#--allow=}
  elif [[ $cur == = && $prev == --allow ]]; then
    in_allow=1
  elif [[ $prev == = && $before == --allow ]]; then
    in_allow=1 allow=$cur
  fi
  if [ -n "$in_allow" ]; then
    local done=${allow%"${allow##*,}"}
    local IFS=$'\n'
    # shellcheck disable=SC2207
    COMPREPLY=($(compgen -P "$prefix$done" -W "$(_brixnel_warnings "${COMP_WORDS[0]}")" \
      -- "${allow##*,}"))
    compopt -o nospace 2> /dev/null
    return 0
  fi

  if ((COMP_CWORD == 1)); then
    if [[ $cur == -* ]]; then
      COMPREPLY=($(compgen -W '--check --help --version' -- "$cur"))
    else
      _brixnel_files "$cur" .DAT .dat
    fi
  elif [ "${COMP_WORDS[1]}" = --check ]; then
    if [[ $cur == -* ]]; then
      COMPREPLY=($(compgen -W '--allow=' -- "$cur"))
      compopt -o nospace 2> /dev/null
    else
      _brixnel_files "$cur" .DAT .dat
    fi
  fi
  return 0
}

_brixdump() {
  COMPREPLY=()
  local cur=${COMP_WORDS[COMP_CWORD]} prev=
  ((COMP_CWORD >= 1)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
  case $prev in
    --switches | --animated) _brixnel_files "$cur" .lmp; return 0 ;;
    -o | --output) compopt -o filenames 2> /dev/null; COMPREPLY=($(compgen -f -- "$cur")); return 0 ;;
  esac
  COMPREPLY=($(compgen -W '--lenient --switches --animated -o --output --help --version' -- "$cur"))
  return 0
}

complete -F _brixnel brixnel
complete -F _brixdump brixdump
