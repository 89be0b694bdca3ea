# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer,
# with the contracts (BRIXNEL_ASSERT) checked and every data line's quick
# split compared with the plain one: ASan cannot see a read that stays in
# the reader's slack, the contracts can.
source "$(dirname "$0")/../lib.sh"

CXX=clang++ cmake -S . -B build-asan -DBRIXNEL_SANITIZE=ON -DBRIXNEL_ASSERTS=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-asan
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure --no-tests=error

# And under ThreadSanitizer: large tables are written behind on a thread.
CXX=clang++ cmake -S . -B build-tsan -DBRIXNEL_TSAN=ON -DBRIXNEL_ASSERTS=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-tsan
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build-tsan --output-on-failure --no-tests=error
