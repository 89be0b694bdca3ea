# The same statuses, messages, tables and dumps on Linux and on Windows
# (needs the builds of 10-readme-commands and 75-windows-package).
source "$(dirname "$0")/../lib.sh"
start_wine

bash .ci/compare-platforms.sh "$PWD/build/brixnel" "$PWD/build-mingw/brixnel.exe" \
  "$PWD/build/generate_definitions" "$PWD/build/brixdump" "$PWD/build-mingw/brixdump.exe"
# brixdump through links while runs alternate, the Windows programs under Wine.
python3 tests/robustness/robustness.py "$PWD/build/brixnel" --only links \
  --windows "$PWD/build-mingw/brixnel.exe" "$PWD/build-mingw/brixdump.exe"
