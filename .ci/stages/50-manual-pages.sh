# The manual pages render without warnings in groff and in mandoc (its
# style notes included, such as lines over 80 bytes).
source "$(dirname "$0")/../lib.sh"

failed=0
for page in doc/*.1; do
  out=$(groff -man -Tutf8 -ww -z "$page" 2>&1)
  [ -z "$out" ] || { echo "groff -ww $page:"; echo "$out"; failed=1; }
  out=$(mandoc -Tlint -W all "$page" 2>&1) || true
  [ -z "$out" ] || { echo "mandoc -Tlint $page:"; echo "$out"; failed=1; }
done
[ $failed = 1 ] || echo "groff -ww and mandoc -Tlint -W all: no warnings for $(echo doc/*.1)"
exit $failed
