# Installation into a prefix, and the Linux packages with lintian.
source "$(dirname "$0")/../lib.sh"

[ -f build/CMakeCache.txt ] || cmake -S . -B build > /dev/null
cmake --build build
rm -rf build/install-check
cmake --install build --prefix build/install-check > /dev/null
for f in bin/brixnel bin/brixdump share/man/man1/brixnel.1.gz share/man/man1/brixdump.1.gz \
         share/doc/brixnel/example.DAT \
         share/doc/brixnel/copyright share/doc/brixnel/changelog.gz share/doc/brixnel/LICENSE; do
  [ -f "build/install-check/$f" ] || { echo "not installed: $f"; exit 1; }
done
(cd build && cpack > /dev/null && ls brixnel-*.tar.gz brixnel_*.deb)
tarball_files=$(tar tzf build/brixnel-*.tar.gz)
grep -q '/share/doc/brixnel/LICENSE$' <<< "$tarball_files" || { echo "no LICENSE in the .tar.gz"; exit 1; }
echo "lintian:"
lintian --fail-on error,warning --info build/brixnel_*.deb
