# Every C and C++ file of the tree is laid out as .clang-format says.
source "$(dirname "$0")/../lib.sh"

git ls-files '*.c' '*.cc' '*.h' | xargs clang-format --dry-run -Werror
echo "format: $(git ls-files '*.c' '*.cc' '*.h' | wc -l) files laid out as .clang-format says"
