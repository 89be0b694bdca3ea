# The suite cross-built with MinGW-w64 and run through Wine.
source "$(dirname "$0")/../lib.sh"
start_wine

cmake -S /usr/src/googletest -B build-mingw-gtest -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DBUILD_GMOCK=OFF -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$PWD/build-mingw-gtest/prefix" > /dev/null
cmake --build build-mingw-gtest > /dev/null
cmake --install build-mingw-gtest > /dev/null
cmake -S . -B build-mingw-tests -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DBRIXNEL_TESTS=ON \
  -DGTest_DIR="$PWD/build-mingw-gtest/prefix/lib/cmake/GTest"
cmake --build build-mingw-tests
# No test is tried again: every test here is deterministic, so a failure is
# a fault of the program or of the suite, never something to retry past.
ctest --test-dir build-mingw-tests --output-on-failure --no-tests=error
