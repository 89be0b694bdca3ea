#ifndef BRIXNEL_FILES_FILE_RESULT_H_
#define BRIXNEL_FILES_FILE_RESULT_H_

// The outcome of a file call that gives something back: the value, or why
// the call failed. A call that gives nothing back returns the FileProblem
// itself (kNone for success).

#include <type_traits>
#include <utility>

#include "files/file_problem.h"

namespace brixnel {

// A value of type T, or the FileProblem that kept the call from making one.
// Small and without allocation of its own, so that a read returns one per
// block at no cost beyond the value.
template <typename T>
class [[nodiscard]] FileResult {
 public:
  // A success holding `value` (anything that converts to T, such as a
  // pointer to a derived class).
  template <typename U, typename = std::enable_if_t<
                            std::is_convertible<U&&, T>::value &&
                            !std::is_same<std::decay_t<U>, FileProblem>::value>>
  FileResult(U&& value)  // NOLINT: implicit, so that `return value;` works
      : value_(std::forward<U>(value)) {}
  // A failure for `problem`, which is not kNone.
  FileResult(FileProblem problem)  // NOLINT: implicit, as above
      : problem_(problem) {}

  // Returns true when the call succeeded.
  bool ok() const { return problem_ == FileProblem::kNone; }
  // Returns why the call failed (kNone for a success).
  FileProblem problem() const { return problem_; }
  // Returns the value; only valid when ok().
  T& value() & { return value_; }
  const T& value() const& { return value_; }
  T&& value() && { return std::move(value_); }

 private:
  T value_{};
  FileProblem problem_ = FileProblem::kNone;
};

}  // namespace brixnel

#endif  // BRIXNEL_FILES_FILE_RESULT_H_
