# The Windows programs, hardened and stripped in their zip, what the zip
# holds, and links that resolve in it.
source "$(dirname "$0")/../lib.sh"

# The page, built by emcmake, ships beside the programs.
emcmake cmake -S . -B build-web > /dev/null
cmake --build build-web > /dev/null
cmake -S . -B build-mingw -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DBRIXNEL_TESTS=OFF \
  -DBRIXNEL_WEB_PAGE="$PWD/build-web/brixnel.html"
cmake --build build-mingw
rm -rf build-mingw/brixnel-*.zip build-mingw/zip-check
(cd build-mingw && cpack > /dev/null && ls brixnel-*.zip)
python3 .ci/check-zip.py build-mingw/brixnel-*.zip build-mingw/zip-check
bash .ci/check-programs.sh pe build-mingw/zip-check/*/bin/*.exe
python3 .ci/check-links.py build-mingw/zip-check
cmp build-web/brixnel.html build-mingw/zip-check/*/bin/brixnel.html
echo "the zip holds the page as built, beside the programs"
