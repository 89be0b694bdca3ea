# Installation into a prefix, the Linux packages and the source tarball: what
# each holds, stripped and hardened programs, lintian, and a .deb that is the
# same byte for byte when built twice, in two directories at different times.
source "$(dirname "$0")/../lib.sh"

version=$(sed -n 's/^project(brixnel VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
arch=$(uname -m)
[ -f build/CMakeCache.txt ] || cmake -S . -B build > /dev/null
cmake --build build

echo "-- cmake --install into a prefix"
prefix=build/install-check
rm -rf "$prefix"
cmake --install build --prefix "$prefix" > /dev/null
for f in bin/brixnel bin/brixdump share/man/man1/brixnel.1.gz share/man/man1/brixdump.1.gz \
         share/doc/brixnel/README.md share/doc/brixnel/CHANGELOG.md share/doc/brixnel/LICENSE \
         share/doc/brixnel/example.DAT share/doc/brixnel/doc/format.md \
         share/doc/brixnel/doc/messages.md share/doc/brixnel/doc/guarantees.md \
         share/doc/brixnel/doc/brixdump.md share/doc/brixnel/doc/check.md \
         share/doc/brixnel/doc/integration.md; do
  [ -f "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
debian_only=$(cd "$prefix" && find . -path '*lintian*' -o -name 'copyright' -o -name 'changelog*.gz' -o -name README.md -path './README.md')
[ -z "$debian_only" ] || { echo "cmake --install installed package-only files: $debian_only"; exit 1; }
echo "installed into $prefix, without lintian override or Debian files"

echo "-- binary packages"
rm -f build/brixnel-*.tar.gz build/brixnel_*.deb
(cd build && cpack > /dev/null)
tarball=build/brixnel-$version-linux-$arch.tar.gz
deb=$(ls build/brixnel_"$version"-*_*.deb)
ls -l "$tarball" "$deb"
top=brixnel-$version-linux-$arch
contents=$(tar tzf "$tarball")
for f in README.md LICENSE CHANGELOG.md bin/brixnel bin/brixdump share/man/man1/brixnel.1.gz \
         share/man/man1/brixdump.1.gz share/doc/brixnel/example.DAT share/doc/brixnel/doc/format.md; do
  grep -qx "$top/$f" <<< "$contents" || { echo "$tarball lacks $top/$f"; exit 1; }
done
others=$(grep -v "^$top/" <<< "$contents" || true)
[ -z "$others" ] || { echo "$tarball has entries outside $top/: $others"; exit 1; }
debian_only=$(grep -E 'lintian|changelog\.Debian|/copyright$|\.md\.gz$' <<< "$contents" || true)
[ -z "$debian_only" ] || { echo "$tarball holds Debian-only files: $debian_only"; exit 1; }
deb_version=$(dpkg-deb -f "$deb" Version)
[[ $deb_version =~ ^$version-[0-9]+$ ]] || { echo "the .deb's version $deb_version has no Debian revision"; exit 1; }
echo "$deb: version $deb_version"

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked/deb"
mkdir "$unpacked/tgz" && tar xzf "$tarball" -C "$unpacked/tgz"
bash .ci/check-programs.sh elf "$unpacked"/deb/usr/bin/* "$unpacked/tgz/$top"/bin/*
zcat "$unpacked/deb/usr/share/doc/brixnel/changelog.Debian.gz" | head -n1 | grep -q "^brixnel ($deb_version)" ||
  { echo "changelog.Debian.gz does not start with version $deb_version"; exit 1; }

echo "-- lintian --pedantic (overridden tags are explained in packaging/lintian-overrides)"
lintian --pedantic --fail-on error,warning,info,pedantic --info "$deb"
lintian --pedantic --fail-on none --show-overrides "$deb" | grep '^O: ' || true

echo "-- source tarball"
rm -f "build/brixnel-$version.tar.gz"
(cd build && cpack --config CPackSourceConfig.cmake > /dev/null)
sources=$(tar tzf "build/brixnel-$version.tar.gz")
for f in CMakeLists.txt README.md CHANGELOG.md LICENSE doc/brixnel.1 cmake/packaging.cmake .ci/run; do
  grep -qx "brixnel-$version/$f" <<< "$sources" || { echo "the source tarball lacks $f"; exit 1; }
done
unwanted=$(grep -E "^brixnel-$version/(build[^/]*|\\.git)(/|\$)" <<< "$sources" || true)
[ -z "$unwanted" ] || { echo "the source tarball holds build or git files: $(head -n3 <<< "$unwanted")"; exit 1; }
echo "build/brixnel-$version.tar.gz: $(wc -l <<< "$sources") entries"

echo "-- the .deb, built twice in two directories at different times"
for copy in one two; do
  mkdir -p "$unpacked/$copy/src"
  tar xzf "build/brixnel-$version.tar.gz" -C "$unpacked/$copy/src" --strip-components=1
  (unset SOURCE_DATE_EPOCH
   cmake -S "$unpacked/$copy/src" -B "$unpacked/$copy/build" -DBRIXNEL_TESTS=OFF > /dev/null
   cmake --build "$unpacked/$copy/build" > /dev/null
   cd "$unpacked/$copy/build" && cpack -G DEB > /dev/null)
  [ $copy = two ] || sleep 2
done
cmp "$unpacked"/one/build/brixnel_*.deb "$unpacked"/two/build/brixnel_*.deb
cmp "$unpacked"/one/build/brixnel_*.deb "$deb" ||
  { echo "the .deb built from the source tarball differs from build/'s"; exit 1; }
echo "the .deb is the same byte for byte: $(sha256sum "$deb" | cut -d' ' -f1)"
