# The Windows programs, hardened and stripped in their zip, what the zip
# holds, and links that resolve in it.
source "$(dirname "$0")/../lib.sh"

cmake -S . -B build-mingw -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DBRIXNEL_TESTS=OFF
cmake --build build-mingw
rm -rf build-mingw/brixnel-*.zip build-mingw/zip-check
(cd build-mingw && cpack > /dev/null && ls brixnel-*.zip)
python3 .ci/check-zip.py build-mingw/brixnel-*.zip build-mingw/zip-check
bash .ci/check-programs.sh pe build-mingw/zip-check/*/bin/*.exe
python3 .ci/check-links.py build-mingw/zip-check
