# Installation into a prefix, the Linux packages and the source tarball: what
# each holds, stripped and hardened programs, what the static programs
# bundle, links that resolve in every layout, the completions, lintian, and
# packages that are the same byte for byte when built from the source
# tarball in other directories, at other times and under other umasks.
source "$(dirname "$0")/../lib.sh"

version=$(sed -n 's/^project(brixnel VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
arch=$(uname -m)
# The page, built by emcmake, ships in every package.
emcmake cmake -S . -B build-web > /dev/null
cmake --build build-web > /dev/null
page=$PWD/build-web/brixnel.html
cmake -S . -B build -DBRIXNEL_WEB_PAGE="$page" > /dev/null
cmake --build build
cmp "$page" "build/brixnel-$version.html"
echo "release file build/brixnel-$version.html is the page"
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked" out-ci' EXIT

echo "-- cmake --install into a prefix"
prefix=build/install-check
rm -rf "$prefix"
cmake --install build --prefix "$prefix" > /dev/null
for f in bin/brixnel bin/brixdump share/man/man1/brixnel.1.gz share/man/man1/brixdump.1.gz \
         share/bash-completion/completions/brixnel share/bash-completion/completions/brixdump \
         share/zsh/vendor-completions/_brixnel share/doc/brixnel/README.md share/doc/brixnel/CHANGELOG.md share/doc/brixnel/LICENSE \
         share/doc/brixnel/CONTRIBUTING.md share/doc/brixnel/example.DAT \
         share/doc/brixnel/doc/format.md share/doc/brixnel/doc/messages.md \
         share/doc/brixnel/doc/guarantees.md share/doc/brixnel/doc/brixdump.md \
         share/doc/brixnel/doc/check.md share/doc/brixnel/doc/integration.md \
         share/doc/brixnel/doc/web.md share/doc/brixnel/doc/web.png share/brixnel/brixnel.html; do
  [ -f "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
debian_only=$(cd "$prefix" && find . -path '*lintian*' -o -name 'copyright' -o -name 'changelog*.gz' -o -name '*.md.gz' -o -name README.md -path './README.md')
[ -z "$debian_only" ] || { echo "cmake --install installed package-only files: $debian_only"; exit 1; }
echo "installed into $prefix, without lintian override or Debian files"
python3 .ci/check-links.py "$prefix"
bash .ci/check-completions.sh "$prefix"

echo "-- binary packages"
rm -f build/brixnel-*.tar.gz build/brixnel_*.deb
(cd build && cpack > /dev/null)
tarball=build/brixnel-$version-linux-$arch.tar.gz
deb=$(ls build/brixnel_"$version"-*_*.deb)
ls -l "$tarball" "$deb"
top=brixnel-$version-linux-$arch
contents=$(tar tzf "$tarball")
for f in README.md LICENSE CHANGELOG.md copyright bin/brixnel bin/brixdump \
         share/man/man1/brixnel.1.gz share/man/man1/brixdump.1.gz \
         share/bash-completion/completions/brixnel share/zsh/vendor-completions/_brixnel \
         share/doc/brixnel/example.DAT \
         share/doc/brixnel/doc/format.md share/doc/brixnel/CONTRIBUTING.md \
         share/doc/brixnel/doc/web.png share/brixnel/brixnel.html; do
  grep -qx "$top/$f" <<< "$contents" || { echo "$tarball lacks $top/$f"; exit 1; }
done
others=$(grep -v "^$top/" <<< "$contents" || true)
[ -z "$others" ] || { echo "$tarball has entries outside $top/: $others"; exit 1; }
debian_only=$(grep -E 'lintian|changelog\.Debian|\.md\.gz$' <<< "$contents" || true)
[ -z "$debian_only" ] || { echo "$tarball holds Debian-only files: $debian_only"; exit 1; }
deb_version=$(dpkg-deb -f "$deb" Version)
[[ $deb_version =~ ^$version-[0-9]+$ ]] || { echo "the .deb's version $deb_version has no Debian revision"; exit 1; }
echo "$deb: version $deb_version"

dpkg-deb -x "$deb" "$unpacked/deb"
mkdir "$unpacked/tgz" && tar xzf "$tarball" -C "$unpacked/tgz"
bash .ci/check-programs.sh elf "$unpacked"/deb/usr/bin/* "$unpacked/tgz/$top"/bin/*
for shipped in "$unpacked/deb/usr/share/brixnel/brixnel.html" "$unpacked/tgz/$top/share/brixnel/brixnel.html"; do
  cmp "$page" "$shipped" || { echo "$shipped is not the page"; exit 1; }
done
echo "the .deb and the tarball hold the page as built"
zcat "$unpacked/deb/usr/share/doc/brixnel/changelog.Debian.gz" | head -n1 | grep -q "^brixnel ($deb_version)" ||
  { echo "changelog.Debian.gz does not start with version $deb_version"; exit 1; }

echo "-- what the static programs bundle"
# The source package and version of the Debian package that holds FILE.
source_of() {
  dpkg-query -W -f='${source:Package} (= ${source:Version})' "$(dpkg -S "$1" | head -n1 | cut -d: -f1)"
}
libc=$(realpath "$(g++ -print-file-name=libc.a)")
# The page's emscripten too, since the .deb ships the page.
emscripten=$(dpkg-query -W -f='${source:Package} (= ${source:Version})' emscripten)
want="$(source_of "$libc"), $(source_of "$(g++ -print-file-name=libstdc++.a)"), $emscripten"
got=$(dpkg-deb -f "$deb" Built-Using)
[ "$got" = "$want" ] || { echo "Built-Using is '$got', the build used '$want'"; exit 1; }
echo "Built-Using: $got"
for copyright in "$unpacked/deb/usr/share/doc/brixnel/copyright" "$unpacked/tgz/$top/copyright"; do
  for name in "License: Expat" "LGPL-2.1+" "GPL-3+ with GCC-Runtime-Library-3.1 exception" \
              glibc libstdc++ libgcc Built-Using brixnel.html musl libc++ \
              "Apache-2.0 with LLVM exception" emscripten; do
    grep -qF -- "$name" "$copyright" || { echo "$copyright does not name $name"; exit 1; }
  done
done
echo "the copyright files name glibc, libstdc++, libgcc and the page's libraries with their licences"

echo "-- documents: compressed in the .deb when over 4 KB, links that resolve"
# A picture is compressed already; gzip would only hide it from viewers.
large=$(cd "$unpacked/deb/usr/share/doc/brixnel" && find . -type f ! -name '*.gz' ! -name '*.png' ! -name copyright -size +4k)
[ -z "$large" ] || { echo "documents over 4 KB not compressed in the .deb: $large"; exit 1; }
python3 .ci/check-links.py "$unpacked/deb"
python3 .ci/check-links.py "$unpacked/tgz"
bash .ci/check-completions.sh "$unpacked/deb/usr"

echo "-- lintian --pedantic (overridden tags are explained in the lintian override)"
lintian --pedantic --fail-on error,warning,info,pedantic --info "$deb"
lintian --pedantic --fail-on none --show-overrides "$deb" | grep '^O: ' || true

echo "-- source tarball: the tracked files, whatever else the tree holds"
# A build directory of another name, with packages in it, beside the sources.
mkdir -p out-ci && cp "$deb" out-ci/ && touch out-ci/CMakeCache.txt
rm -f "build/brixnel-$version.tar.gz"
(cd build && cpack --config CPackSourceConfig.cmake > /dev/null)
source_tarball=build/brixnel-$version.tar.gz
tar tzf "$source_tarball" | sed "s,^brixnel-$version/,," | grep -v '^$' | sort > "$unpacked/source.list"
# The tracked files and the folders that hold them.
git ls-files | awk '{ print; while (sub(/\/[^\/]*$/, "")) print $0 "/" }' | sort -u > "$unpacked/tracked.list"
diff "$unpacked/tracked.list" "$unpacked/source.list" ||
  { echo "the source tarball's entries are not the files of git ls-files and their folders"; exit 1; }
echo "$source_tarball: the $(git ls-files | wc -l) files of git ls-files and their folders, nothing else"

echo "-- the packages built again from the source tarball, elsewhere, later and under other umasks"
# One copy under umask 022 in a directory of its own; one under 077, two
# seconds later, built inside the unpacked tree, where it also makes the
# source tarball again (without .git, a build tree beside the sources).
for copy in one two; do
  mask=022 build_dir=$unpacked/one/build
  [ $copy = one ] || { mask=077 build_dir=$unpacked/two/src/out; }
  (umask $mask
   unset SOURCE_DATE_EPOCH
   mkdir -p "$unpacked/$copy/src"
   tar xzf "$source_tarball" -C "$unpacked/$copy/src" --strip-components=1
   cmake -S "$unpacked/$copy/src" -B "$build_dir" -DBRIXNEL_TESTS=OFF -DBRIXNEL_WEB_PAGE="$page" > /dev/null
   cmake --build "$build_dir" > /dev/null
   cd "$build_dir" && cpack > /dev/null
   [ $copy = one ] || cpack --config CPackSourceConfig.cmake > /dev/null)
  for package in "$deb" "$tarball"; do
    cmp "$build_dir/$(basename "$package")" "$package" ||
      { echo "$(basename "$package") built under umask $mask in $build_dir differs from build/'s"; exit 1; }
  done
  [ $copy = two ] || sleep 2
done
cmp "$unpacked/two/src/out/brixnel-$version.tar.gz" "$source_tarball" ||
  { echo "the source tarball made from the unpacked source tarball differs"; exit 1; }
echo "the .deb is the same byte for byte: $(sha256sum "$deb" | cut -d' ' -f1)"
echo "the tarball is the same byte for byte: $(sha256sum "$tarball" | cut -d' ' -f1)"
echo "the source tarball made again from itself is the same: $(sha256sum "$source_tarball" | cut -d' ' -f1)"
