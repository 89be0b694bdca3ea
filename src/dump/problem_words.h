#ifndef BRIXNEL_DUMP_PROBLEM_WORDS_H_
#define BRIXNEL_DUMP_PROBLEM_WORDS_H_

#include <optional>
#include <string>

#include "files/file_system.h"

namespace brixnel {

// Returns brixdump's own words for `problem` ("no such file", "permission
// denied", ...), the same on every platform; none for kNone.
std::optional<const char*> ProblemWords(FileProblem problem);

// Returns "START" followed by ": WORDS" for `problem`, or `start` alone for
// kNone: "cannot open old.lmp for reading: no such file".
std::string WithProblem(const std::string& start, FileProblem problem);

}  // namespace brixnel

#endif  // BRIXNEL_DUMP_PROBLEM_WORDS_H_
