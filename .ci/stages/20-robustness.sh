# Interrupted, concurrent and changed runs on a real disk.
source "$(dirname "$0")/../lib.sh"

[ -f build/CMakeCache.txt ] || cmake -S . -B build > /dev/null
cmake --build build --target brixnel brixdump
python3 tests/robustness/robustness.py build/brixnel
