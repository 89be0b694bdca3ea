#!/usr/bin/env zsh
# Checks the installed zsh completion of brixnel and brixdump under PREFIX
# (PREFIX/bin holds the programs): compinit finds it in
# PREFIX/share/zsh/vendor-completions and registers it for both names, and
# completing in an interactive zsh (on a terminal of its own, through the
# zpty module) offers the options, the --allow= warnings (those that the
# table of doc/check.md lists), definition files and tables. Run by
# check-completions.sh, in the folder of its test files.
#   zsh -f check-zsh-completions.zsh PREFIX DOCS
emulate -R zsh
setopt err_exit no_unset pipe_fail
prefix=$1 docs=$2
work=$(mktemp -d)
trap 'zpty -d shell 2> /dev/null; rm -rf $work' EXIT
integer failed=0

# The shell under test reads only this start-up file: the completion on
# fpath, compinit, and a compadd that also writes each match it adds (not
# those it is only asked to compute, with -O, -A or -D) to $work/matches.
mkdir $work/home
cat > $work/home/.zshenv <<EOF
unsetopt global_rcs
path=($prefix/bin \$path)
fpath=($prefix/share/zsh/vendor-completions \$fpath)
autoload -Uz compinit && compinit -u -D
unsetopt auto_list auto_menu list_beep beep
compadd() {
  if [[ \${@[1,(i)(-|--)]} == *-(O|A|D)\\ * ]]; then
    builtin compadd "\$@"
    return
  fi
  local -a matches
  builtin compadd -A matches "\$@"
  (( \$#matches == 0 )) || print -rl -- \$matches >> $work/matches
  builtin compadd "\$@"
}
print -r -- "registered: \$_comps[brixnel] \$_comps[brixdump]" > $work/registered
EOF

zmodload zsh/zpty
zpty shell "ZDOTDIR=$work/home zsh -i"
integer round=0

# Completes the line given, a Tab at its end, and prints what was offered,
# sorted, on one line.
offered() {
  : > $work/matches
  round+=1
  zpty -w -n shell "$1"$'\t\C-u'"print done-\$((1 + $round))"$'\n'
  local out
  zpty -r -m shell out "*done-$((1 + round))*"
  print -r -- ${(j: :)${(ou)${(f)"$(< $work/matches)"}}}
}
expect() {
  local want=$1 got
  got=$(offered $2)
  if [[ $got == $want ]]; then
    print -r -- "ok (zsh): $2 -> $want"
  else
    print -r -- "FAILED (zsh): $2 -> '$got', expected '$want'"
    failed=1
  fi
}

offered '' > /dev/null
print -r -- "$(< $work/registered)"
[[ $(< $work/registered) == 'registered: _brixnel _brixnel' ]] || {
  print "compinit did not register _brixnel for both programs"; exit 1; }

warnings=(${(o)${(f)"$(sed -n 's/^| `\([a-z-]*\)` |.*/\1/p' $docs/check.md)"}})
(( $#warnings )) || { print "doc/check.md's table lists no warnings"; exit 1; }
expect "$warnings" 'brixnel --check --allow='
expect 'extra-tokens' 'brixnel --check --allow=long-name,ex'
expect 'lone-cr long-line long-name' 'brixnel --check --allow=lo'
expect '--check --help --version' 'brixnel -'
expect '--allow=' 'brixnel --check --al'
expect 'defs.DAT maps old.dat' 'brixnel '
expect 'defs.DAT maps old.dat' 'brixnel --check --allow=long-name '
expect '--lenient' 'brixdump --le'
expect '--max-warnings' 'brixdump --max'
expect '--animated --help --lenient --max-warnings --output --switches --version' 'brixdump --'
expect 'animated.lmp maps switches.lmp' 'brixdump --switches '
expect 'animated.lmp' 'brixdump --lenient --animated=a'
expect 'defs.DAT' 'brixdump -o d'
exit $failed
