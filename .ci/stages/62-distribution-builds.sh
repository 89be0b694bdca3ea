# The programs built as a Debian package build makes them (build type None,
# dpkg-buildflags' CPPFLAGS and CXXFLAGS as the compile flags, its LDFLAGS),
# static and dynamic: each must be as hardened as the Release build of the
# same variant, with as many fortified functions. The dynamic variant, the
# one a distribution may prefer, runs the whole suite too, and its .deb
# passes lintian.
source "$(dirname "$0")/../lib.sh"

debian_cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
debian_ldflags=$(dpkg-buildflags --get LDFLAGS)
echo "CXXFLAGS=$debian_cxxflags"
echo "LDFLAGS=$debian_ldflags"
for variant in static dynamic; do
  static=ON tests=OFF
  [ $variant = static ] || { static=OFF; tests=ON; }
  echo "-- $variant: Release, then the Debian-style build"
  (unset CXXFLAGS LDFLAGS
   cmake -S . -B "build-release-$variant" -DCMAKE_BUILD_TYPE=Release \
     -DBRIXNEL_STATIC=$static -DBRIXNEL_TESTS=OFF > /dev/null)
  cmake --build "build-release-$variant" --target brixnel brixdump > /dev/null
  CXXFLAGS=$debian_cxxflags LDFLAGS=$debian_ldflags \
    cmake -S . -B "build-debian-$variant" -DCMAKE_BUILD_TYPE=None \
      -DBRIXNEL_STATIC=$static -DBRIXNEL_TESTS=$tests > /dev/null
  cmake --build "build-debian-$variant" > /dev/null
  for program in brixnel brixdump; do
    release=$(bash .ci/check-hardening.sh "build-release-$variant/$program")
    echo "$release"
    least=$(sed 's/.*: \([0-9]*\) fortified.*/\1/' <<< "$release")
    [ "$least" -gt 0 ] || { echo "the Release build fortifies nothing"; exit 1; }
    bash .ci/check-hardening.sh --at-least "$least" "build-debian-$variant/$program"
  done
  if [ $variant = dynamic ]; then
    readelf -dW build-debian-dynamic/brixnel | grep -q '(NEEDED)' ||
      { echo "the dynamic build needs no shared library"; exit 1; }
    ctest --test-dir build-debian-dynamic --output-on-failure --no-tests=error
    # Its .deb depends on the shared libraries (dpkg-shlibdeps) and bundles
    # nothing.
    rm -f build-debian-dynamic/brixnel_*.deb
    (cd build-debian-dynamic && cpack -G DEB > /dev/null)
    deb=$(ls build-debian-dynamic/brixnel_*.deb)
    depends=$(dpkg-deb -f "$deb" Depends)
    grep -q 'libstdc++6' <<< "$depends" || { echo "$deb depends on '$depends'"; exit 1; }
    [ -z "$(dpkg-deb -f "$deb" Built-Using)" ] || { echo "$deb declares Built-Using"; exit 1; }
    echo "$deb: Depends: $depends"
    lintian --pedantic --fail-on error,warning,info,pedantic --info "$deb"
  fi
done
