/*
 * ExpandAllMatches splits a word after its last separator, lists that directory, keeps the entries
 * WildcardMatch accepts and sorts them with Before; ExpandFirstMatch takes the head of the result.
 * Where nothing can be expanded, a failed listing included, the result is the word itself, so it
 * is never empty.
 */
#include "driver/wildcard.h"

#include <algorithm>
#include <optional>
#include <string>

namespace brixnel {
namespace {

char Fold(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Orders names ascending with ASCII case folded, ties by their bytes.
bool Before(const std::string& a, const std::string& b) {
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (Fold(a[i]) != Fold(b[i])) return Fold(a[i]) < Fold(b[i]);
  }
  if (a.size() != b.size()) return a.size() < b.size();
  // Reached only by names that differ in case alone; comparing bytes keeps their order independent
  // of the listing.
  return a < b;
}

}  // namespace

bool WildcardMatch(const std::string& pattern, const std::string& name) {
  // Greedy matching with one backtrack point: the last `*` seen.
  size_t p = 0, n = 0;
  std::optional<size_t> star;
  size_t star_name = 0;
  while (n < name.size()) {
    if (p < pattern.size() &&
        (pattern[p] == '?' || Fold(pattern[p]) == Fold(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      star_name = n;
    } else if (star) {
      // The star takes one more character and matching resumes behind it. With "*a*b" on "xabyb",
      // b first matches at index 2 with "yb" left over, so the second star grows until b matches
      // at index 4.
      p = *star + 1;
      n = ++star_name;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::vector<std::string> ExpandAllMatches(const std::string& word,
                                          FileSystem* fs) {
  size_t slash = word.find_last_of("\\/");
  size_t start = slash == std::string::npos ? 0 : slash + 1;
  std::string pattern = word.substr(start);
  if (pattern.find_first_of("*?") == std::string::npos) return {word};
  std::string dir = word.substr(0, start);
  if (dir.find_first_of("*?") != std::string::npos) return {word};

  std::vector<std::string> matches;
  const FileResult<std::vector<std::string>> names = fs->ListDirectory(dir);
  if (names.ok()) {
    for (const std::string& name : names.value()) {
      if (WildcardMatch(pattern, name)) matches.push_back(dir + name);
    }
  }
  if (matches.empty()) return {word};
  std::sort(matches.begin(), matches.end(),
            [start](const std::string& a, const std::string& b) {
              // The directory part is common to both, so only entry names are compared.
              return Before(a.substr(start), b.substr(start));
            });
  return matches;
}

std::string ExpandFirstMatch(const std::string& word, FileSystem* fs) {
  return ExpandAllMatches(word, fs).front();
}

}  // namespace brixnel
