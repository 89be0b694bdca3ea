/*
 * Turns a file problem into fixed English words and joins them to the start of a message.
 * WithProblem() takes its words from ProblemWords() and adds the colon only when there are some.
 */
#include "dump/problem_words.h"

namespace brixnel {

std::optional<const char*> ProblemWords(FileProblem problem) {
  // Fixed words rather than the platform's text, so that a message reads
  // the same on Linux and Windows.
  switch (problem) {
    case FileProblem::kNone:
      return std::nullopt;
    case FileProblem::kNotFound:
      return "no such file";
    case FileProblem::kPermission:
      return "permission denied";
    case FileProblem::kIsDirectory:
      return "is a directory";
    case FileProblem::kNotRegular:
      return "not a regular file";
    case FileProblem::kLinkLoop:
      return "too many levels of links";
    case FileProblem::kIo:
      return "input/output error";
    case FileProblem::kChanged:
      return "changed while it was read";
    case FileProblem::kReadOnly:
      return "read-only file system";
    case FileProblem::kNoDirectory:
      return "no such directory";
    case FileProblem::kIsInput:
      return "is one of the tables";
  }
  // Reached only by a value that none of the cases names: it gets the words of kIo, so that a
  // problem is not mistaken for kNone.
  return "input/output error";
}

std::string WithProblem(const std::string& start, FileProblem problem) {
  const std::optional<const char*> words = ProblemWords(problem);
  return words ? start + ": " + *words : start;
}

}  // namespace brixnel
