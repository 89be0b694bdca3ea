# Without GoogleTest the programs still build and the test command fails
# loudly.
source "$(dirname "$0")/../lib.sh"

nogtest=$(mktemp -d)
trap 'rm -rf "$nogtest"' EXIT
cmake -S . -B "$nogtest/auto" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON > "$nogtest/auto.log" 2>&1
grep -q "the tests are off" "$nogtest/auto.log" || { cat "$nogtest/auto.log"; exit 1; }
if cmake -S . -B "$nogtest/on" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DBRIXNEL_TESTS=ON > "$nogtest/on.log" 2>&1; then
  echo "configuring the tests without GoogleTest succeeded"; exit 1
fi
echo "configured without tests, and refused -DBRIXNEL_TESTS=ON"
