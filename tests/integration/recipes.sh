#!/bin/sh
# Runs the build-tool recipes of doc/integration.md, as written there, on
# examples/example.DAT: the grouped-target and the portable make rules, and
# the CMake custom command. For each: a parallel build from clean converts
# once and makes both tables exact, touching the definition file converts
# once more, a second build converts nothing, and the check target passes.
#
# usage: tests/integration/recipes.sh BRIXNEL_EXE
set -eu

exe=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
root=$(cd "$(dirname "$0")/../.." && pwd)
doc=$root/doc/integration.md
work=$(mktemp -d "${TMPDIR:-/tmp}/brixnel-recipes.XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() {
  echo "recipes: $*" >&2
  exit 1
}

# Prints the fenced block that follows "<!-- recipe: NAME -->" in the doc.
recipe() {
  awk -v name="$1" '
    $0 == "<!-- recipe: " name " -->" { found = 1; next }
    found && /^```/ { if (inside) exit; inside = 1; next }
    inside { print }
  ' "$doc"
}

# A brixnel that logs each run, so that runs can be counted.
log=$work/runs.log
cat > "$work/brixnel" <<WRAPPER
#!/bin/sh
echo "\$*" >> "$log"
exec "$exe" "\$@"
WRAPPER
chmod +x "$work/brixnel"
runs() { grep -cv -- '^--check' "$log" 2>/dev/null || true; }

# The tables a plain run makes, to compare with.
mkdir "$work/expected"
(cd "$work/expected" && "$exe" "$root/examples/example.DAT")

# expect_tables DIR: both tables in DIR are the plain run's.
expect_tables() {
  for table in switches.lmp animated.lmp; do
    cmp -s "$1/$table" "$work/expected/$table" || fail "$1/$table differs"
  done
}

# expect_runs N WHAT: brixnel has converted N times in all.
expect_runs() {
  [ "$(runs)" -eq "$1" ] || fail "$2: $(runs) conversions, expected $1"
}

# A later time stamp than any file made so far, at any clock resolution.
touch_later() {
  sleep 1
  touch "$1"
}

for makefile in grouped.mk portable.mk; do
  dir=$work/make-${makefile%.mk}
  mkdir "$dir"
  recipe "$makefile" > "$dir/Makefile"
  [ -s "$dir/Makefile" ] || fail "no recipe $makefile in $doc"
  cp "$root/examples/example.DAT" "$dir/"
  : > "$log"
  make -s -C "$dir" -j2 BRIXNEL="$work/brixnel" >/dev/null
  expect_runs 1 "$makefile from clean"
  expect_tables "$dir"
  touch_later "$dir/example.DAT"
  make -s -C "$dir" -j2 BRIXNEL="$work/brixnel" >/dev/null
  expect_runs 2 "$makefile after touching the definition file"
  expect_tables "$dir"
  for table in switches.lmp animated.lmp; do
    [ "$dir/$table" -nt "$dir/example.DAT" ] || fail "$makefile: old $table"
  done
  make -s -C "$dir" -j2 BRIXNEL="$work/brixnel" >/dev/null
  expect_runs 2 "$makefile, second make"
  make -s -C "$dir" BRIXNEL="$work/brixnel" check >/dev/null ||
    fail "$makefile: check target failed"
  echo "recipes: $makefile: one conversion from clean, one after touch, none after"
done

dir=$work/cmake
mkdir "$dir" "$dir/build"
recipe CMakeLists.txt > "$dir/CMakeLists.txt"
[ -s "$dir/CMakeLists.txt" ] || fail "no recipe CMakeLists.txt in $doc"
cp "$root/examples/example.DAT" "$dir/"
: > "$log"
cmake -S "$dir" -B "$dir/build" -G "Unix Makefiles" \
  -DBRIXNEL="$work/brixnel" >/dev/null
cmake --build "$dir/build" -j2 >/dev/null
expect_runs 1 "CMake from clean"
expect_tables "$dir/build"
touch_later "$dir/example.DAT"
cmake --build "$dir/build" -j2 >/dev/null
expect_runs 2 "CMake after touching the definition file"
expect_tables "$dir/build"
cmake --build "$dir/build" -j2 >/dev/null
expect_runs 2 "CMake, second build"
cmake --build "$dir/build" --target check-definitions >/dev/null ||
  fail "CMake: check target failed"
echo "recipes: CMakeLists.txt: one conversion from clean, one after touch, none after"
