# The page: builds build-web/brixnel.html (warnings as errors) twice, in two
# directories, and compares the bytes; builds the native programs of the same
# source; runs tests/web/ in headless Chromium against them; makes the
# page's picture (build-web/web.png; doc/web.png is a copy of it).
source "$(dirname "$0")/../lib.sh"

emcmake cmake -S . -B build-web > /dev/null
cmake --build build-web
size=$(stat -c %s build-web/brixnel.html)
echo "brixnel.html: $size bytes, $(gzip -9c build-web/brixnel.html | wc -c) gzipped"
[ "$size" -le 409600 ] || { echo "brixnel.html is over 400 KB"; exit 1; }

again=$(mktemp -d)
trap 'rm -rf "$again"' EXIT
emcmake cmake -S . -B "$again/build" > /dev/null
cmake --build "$again/build" > /dev/null
cmp build-web/brixnel.html "$again/build/brixnel.html"
echo "two builds made the same brixnel.html"

cmake -S . -B build-web-native -DBRIXNEL_TESTS=ON > /dev/null
cmake --build build-web-native --target brixnel brixdump generate_definitions > /dev/null

/usr/bin/python3 tests/web/test_web.py build-web/brixnel.html build-web-native \
  --scratch "$again"
/usr/bin/python3 tests/web/screenshot.py build-web/brixnel.html build-web/web.png
echo "page picture: build-web/web.png"
