# The README's set-up commands, read from below its ci: marks, as they stand.
source "$(dirname "$0")/../lib.sh"

build_command=$(bash .ci/readme-command build)
test_command=$(bash .ci/readme-command test)
echo "\$ $build_command"
bash -c "set -e; $build_command"
for table in switches.lmp animated.lmp; do
  [ -s "build/$table" ] || { echo "the set-up command left no build/$table"; exit 1; }
done
echo "\$ $test_command"
bash -c "set -e; $test_command"

echo "== the build-tool recipes of doc/integration.md, on the example"
sh tests/integration/recipes.sh build/brixnel
