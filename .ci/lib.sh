# Shared by .ci/run and the stage scripts: sourced, never run.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

export CI="${CI:-true}"  # warnings as errors
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(nproc)}"

# Prints one line per "<!-- packages: NAME -->" mark in README.md and
# CONTRIBUTING.md: the name, a tab, and the command on the line below the mark
# without its indentation.
package_lists() {
  awk '
    pending { line = $0; sub(/^    /, "", line); print name "\t" line; pending = 0; next }
    /^ *<!-- packages: [a-z0-9-]+ -->$/ { sub(/^ */, ""); name = $3; pending = 1 }
  ' README.md CONTRIBUTING.md
}

# Prints the packages of the list NAME (the words after
# "apt-get install --no-install-recommends").
packages_of() {
  package_lists | awk -F '\t' -v want="$1" '$1 == want {
    n = split($2, w, " "); for (i = 4; i <= n; i++) print w[i] }'
}

# Starts a Wine server for the Windows stages, in a prefix that they share,
# and stops it when the stage ends. wineboot runs in every stage, its output
# going nowhere, before any test program: with the prefix reused and
# wineboot skipped, ctest's test discovery timed out waiting for the test
# program's output.
start_wine() {
  export HOME="${HOME:-$(mktemp -d)}"
  export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  export WINEPREFIX="${WINEPREFIX:-$PWD/build-wine/prefix}"
  mkdir -p "$WINEPREFIX"
  # A server left running in the prefix (by an interrupted stage) goes first.
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  trap 'wineserver -k 2>/dev/null || true' EXIT
  wineserver -p
  timeout 600 wineboot -i > /dev/null 2>&1 < /dev/null
}

toolchain="$PWD/cmake/mingw-w64-x86_64.cmake"
