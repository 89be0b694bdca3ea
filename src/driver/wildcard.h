#ifndef BRIXNEL_DRIVER_WILDCARD_H_
#define BRIXNEL_DRIVER_WILDCARD_H_

#include <string>
#include <vector>

#include "files/file_system.h"

namespace brixnel {

// Returns true if `name` matches `pattern`, in which `*` stands for any run
// of characters and `?` for any one; letters match without regard to ASCII
// case, as file names do on Windows.
bool WildcardMatch(const std::string& pattern, const std::string& name);

// Expands a command-line word the way a shell does before a program starts,
// for platforms whose shell leaves that to the program: when the last path
// component of `word` (after the last `\` or `/`) holds `*` or `?`, returns
// the first matching entry of its directory in `fs` in ascending order
// (ASCII case folded), with the directory part kept as written. A word without
// wildcards, or one that matches nothing, is returned as typed.
std::string ExpandFirstMatch(const std::string& word, FileSystem* fs);

// Like ExpandFirstMatch, but returns every matching entry in ascending order;
// a word without wildcards, or one that matches nothing, is the one element.
std::vector<std::string> ExpandAllMatches(const std::string& word,
                                          FileSystem* fs);

}  // namespace brixnel

#endif  // BRIXNEL_DRIVER_WILDCARD_H_
