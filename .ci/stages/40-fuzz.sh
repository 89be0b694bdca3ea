# Fuzzing the whole conversion for 60 seconds, and brixdump for 60.
source "$(dirname "$0")/../lib.sh"

CXX=clang++ cmake -S . -B build-fuzz -DBRIXNEL_FUZZ=ON -DBRIXNEL_ASSERTS=ON -DBRIXNEL_TESTS=OFF
cmake --build build-fuzz
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
mkdir "$corpus/convert" "$corpus/dump"
cp fuzz/corpus/* "$corpus/convert/"
cp fuzz/dump_corpus/* "$corpus/dump/"
./build-fuzz/brixnel_fuzzer -max_total_time=60 -dict=fuzz/brixnel.dict \
  -print_final_stats=1 "$corpus/convert"
./build-fuzz/brixdump_fuzzer -max_total_time=60 -print_final_stats=1 "$corpus/dump"
