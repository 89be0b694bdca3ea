#ifndef BRIXNEL_COMMON_ERROR_H_
#define BRIXNEL_COMMON_ERROR_H_

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "common/invariant.h"

namespace brixnel {

// Every message the program can end a run with. Each has a template with one
// conversion: %d for a line number of the definition file, %s for a path
// (or, for kText, the whole text). A template holds no line end: the place
// that prints a message adds the console's.
enum class MessageId {
  kUnclosedSection,  // "Unclosed section delimiter in line %d, missing ]"
  kBadSection,       // "Bad or duplicate section header in line %d, ..."
  kNoNumber,         // "Bad syntax, line %d does not begin with a number"
  kMissingSecond,    // "Bad syntax on line %d, missing second token"
  kMissingThird,     // "Bad syntax on line %d, missing third token"
  kNumberRange,      // "Bad syntax on line %d, number out of range"
  kCannotRead,       // "Cannot open %s for reading"
  kCannotWrite,      // "Cannot open %s for writing"
  kErrorReading,     // "Error reading %s"
  kErrorWriting,     // "Error writing %s"
  kText,             // "%s": a message given as free text (brixdump's)
};

// Returns the printf-style template of `id`, without line end.
const char* MessageTemplate(MessageId id);

// A fatal error as a value: which message, and the value of its conversion.
class Error {
 public:
  // Returns an error about line `line` of the definition file.
  static Error AtLine(MessageId id, int64_t line) { return {id, line, {}}; }
  // Returns an error about the file `path`.
  static Error About(MessageId id, std::string path) {
    return {id, 0, std::move(path)};
  }
  // Returns an error whose whole message is `text` (without its line end).
  static Error Text(std::string text) {
    return {MessageId::kText, 0, std::move(text)};
  }

  // Returns true if this is the message `id`.
  bool Is(MessageId id) const { return id_ == id; }
  // Returns true if reading the input failed, as against a fault found in
  // what was read.
  bool IsReadFailure() const { return id_ == MessageId::kErrorReading; }
  // Returns the words of an Error::Text() error as given, control bytes and
  // all; only valid for such an error.
  const std::string& text() const {
    BRIXNEL_ASSERT(id_ == MessageId::kText);
    return subject_;
  }

 private:
  friend std::string FormatMessage(const Error& error);
  Error(MessageId id, int64_t line, std::string subject)
      : id_(id), line_(line), subject_(std::move(subject)) {}

  MessageId id_;
  int64_t line_ = 0;     // for the %d messages
  std::string subject_;  // for the %s messages
};

// Returns the full text of `error`, without line end: its template with the
// conversion filled, the control bytes of a %s (below 0x20, and 0x7F)
// written as \xNN, so that every message is one line.
std::string FormatMessage(const Error& error);

// The outcome of a step: success, or the error that ends the run. A success
// is one null pointer, so that returning one per data line costs nothing.
class [[nodiscard]] Status {
 public:
  Status() = default;
  Status(Error error)  // NOLINT: implicit, so that `return Error...;` works
      : error_(std::make_unique<Error>(std::move(error))) {}
  Status(const Status& other)
      : error_(other.ok() ? nullptr : std::make_unique<Error>(*other.error_)) {}
  Status& operator=(const Status& other) {
    if (this != &other) *this = Status(other);
    return *this;
  }
  Status(Status&&) noexcept = default;
  Status& operator=(Status&&) noexcept = default;

  // Returns a success.
  static Status Ok() { return Status(); }
  // Returns true when no error occurred.
  bool ok() const { return error_ == nullptr; }
  // Returns the error; only valid when !ok().
  const Error& error() const { return *error_; }

 private:
  std::unique_ptr<Error> error_;
};

}  // namespace brixnel

#endif  // BRIXNEL_COMMON_ERROR_H_
