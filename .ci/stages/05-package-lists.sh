# Checks the package lists of README.md and CONTRIBUTING.md: each is one
# complete apt-get line, and every tool and header that the list's commands
# use belongs to a package that the line installs (the package itself, or one
# it depends on, directly or not). Essential packages are always there.
source "$(dirname "$0")/../lib.sh"

# What each list's commands use: a name is a program (looked up in /usr/bin,
# then on PATH), a path is a file (/bin/zsh, where its package puts it and
# dpkg knows it); "list:NAME" adds what list NAME installs
# (the README's test list comes on top of its build list).
declare -A uses=(
  [build]="g++ cmake make"
  [test]="list:build /usr/include/gtest/gtest.h"
  [robustness]="strace python3"
  [sanitizers]="cmake make clang++ runtime:libclang_rt.asan-x86_64.a runtime:libclang_rt.ubsan_standalone-x86_64.a runtime:libclang_rt.tsan-x86_64.a /usr/include/gtest/gtest.h"
  [fuzzing]="cmake make clang++ runtime:libclang_rt.fuzzer-x86_64.a"
  [benchmarks]="g++ cmake make cc /usr/include/benchmark/benchmark.h /usr/bin/time python3"
  [windows]="emcc cmake make x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-gcc-posix wine wineserver wineboot /usr/lib/wine/wine64 /usr/src/googletest/CMakeLists.txt mandoc"
  [packaging]="emcc g++ cmake make strip objcopy lintian dpkg-buildflags dpkg-shlibdeps file git python3 /usr/share/bash-completion/bash_completion /bin/zsh"
  [manual-pages]="mandoc groff"
  [format]="clang-format git"
  [web]="emcc emcmake node /usr/bin/chromium /usr/bin/chromedriver /usr/bin/python3 /usr/lib/python3/dist-packages/selenium/__init__.py g++ cmake make /usr/include/gtest/gtest.h"
)

failed=0
fail() { echo "$*"; failed=1; }

# The package that owns FILE, following links that no package owns (the
# alternatives under /etc/alternatives, say).
owner() {
  local path=$1 found
  for _ in 1 2 3 4 5 6; do
    found=$(dpkg -S "$path" 2>/dev/null | head -n1 | sed 's/: .*//; s/,.*//; s/:[a-z0-9]*$//') || true
    if [ -n "$found" ]; then echo "$found"; return 0; fi
    [ -L "$path" ] || return 1
    local target
    target=$(readlink "$path")
    case $target in /*) path=$target ;; *) path=$(dirname "$path")/$target ;; esac
  done
  return 1
}

# Every package that installing PACKAGE... brings along, themselves included.
closure() {
  apt-cache depends --recurse --installed --no-recommends --no-suggests \
    --no-conflicts --no-breaks --no-replaces --no-enhances "$@" 2>/dev/null |
    grep -v '^ ' | sed 's/:[a-z0-9]*$//' | sort -u
}

lists=$(package_lists | cut -f1)
for list in "${!uses[@]}"; do
  grep -qx "$list" <<< "$lists" || fail "no <!-- packages: $list --> list in README.md or CONTRIBUTING.md"
done

while IFS=$'\t' read -r list command; do
  case $command in
    "apt-get install --no-install-recommends "?*) ;;
    *) fail "list $list is not one 'apt-get install --no-install-recommends PACKAGE...' line: $command"; continue ;;
  esac
  [ -n "${uses[$list]:-}" ] || { fail "list $list: this stage does not know what its commands use"; continue; }
  packages=$(packages_of "$list")
  items=()
  for item in ${uses[$list]}; do
    case $item in
      list:*) packages+=$'\n'$(packages_of "${item#list:}") ;;
      *) items+=("$item") ;;
    esac
  done
  for package in $packages; do
    apt-cache show "$package" > /dev/null 2>&1 || fail "list $list: no package $package"
  done
  # shellcheck disable=SC2086
  brought=$(closure $packages)
  for item in "${items[@]}"; do
    case $item in
      /*) path=$item ;;
      runtime:*) path=$(clang++ -print-file-name="${item#runtime:}") ;;
      *) if [ -e "/usr/bin/$item" ]; then path=/usr/bin/$item; else path=$(command -v "$item" || echo "$item"); fi ;;
    esac
    if ! package=$(owner "$path"); then
      fail "list $list: $item ($path) belongs to no installed package"
      continue
    fi
    if grep -qx "$package" <<< "$brought"; then
      echo "$list: $item from $package"
    elif [ "$(dpkg-query -W -f='${Essential}' "$package")" = yes ]; then
      echo "$list: $item from $package (essential)"
    else
      fail "list $list: $item comes from package $package, which '$command' does not install"
    fi
  done
done < <(package_lists)
exit $failed
