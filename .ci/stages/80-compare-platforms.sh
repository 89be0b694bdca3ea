# The same statuses, messages, tables and dumps on Linux and on Windows.
# Builds what it compares where the earlier stages (10-readme-commands,
# 75-windows-package) have not.
source "$(dirname "$0")/../lib.sh"

[ -f build/CMakeCache.txt ] || cmake -S . -B build -DBRIXNEL_TESTS=ON > /dev/null
cmake --build build --target brixnel brixdump generate_definitions
[ -f build-mingw/CMakeCache.txt ] ||
  cmake -S . -B build-mingw -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DBRIXNEL_TESTS=OFF > /dev/null
cmake --build build-mingw --target brixnel brixdump
start_wine

bash .ci/compare-platforms.sh "$PWD/build/brixnel" "$PWD/build-mingw/brixnel.exe" \
  "$PWD/build/generate_definitions" "$PWD/build/brixdump" "$PWD/build-mingw/brixdump.exe"
# brixdump through links while runs alternate, the Windows programs under Wine.
python3 tests/robustness/robustness.py "$PWD/build/brixnel" --only links \
  --windows "$PWD/build-mingw/brixnel.exe" "$PWD/build-mingw/brixdump.exe"
