# Installs what the later stages need and is missing: every package of the
# documents' package lists, and the compiler runtime of the installed clang.
source "$(dirname "$0")/../lib.sh"

installed() {
  [ "$(dpkg-query -W -f='${db:Status-Abbrev}' "$1" 2>/dev/null)" = "ii " ]
}
install() {
  [ $# -gt 0 ] || return 0
  echo "installing: $*"
  if [ -z "${apt_updated:-}" ]; then apt-get update -qq; apt_updated=1; fi
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$@"
}

need=()
for package in $(package_lists | cut -f1 | sort -u | while read -r list; do packages_of "$list"; done | sort -u); do
  installed "$package" || need+=("$package")
done
install "${need[@]}"

# The sanitizer and fuzzer runtimes belong to clang's own version
# (libclang-rt-N-dev), whichever clang the machine has.
clang_major=$(clang++ -dumpversion | cut -d. -f1)
for runtime in libclang_rt.fuzzer-x86_64.a libclang_rt.asan-x86_64.a; do
  if [ ! -f "$(clang++ -print-file-name="$runtime")" ]; then
    install "libclang-rt-$clang_major-dev"
    break
  fi
done
echo "clang $clang_major, runtime in $(dirname "$(clang++ -print-file-name=libclang_rt.fuzzer-x86_64.a)")"
