#ifndef BRIXNEL_COMMON_ERROR_H_
#define BRIXNEL_COMMON_ERROR_H_

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace brixnel {

// Every message the program can end a run with. Each has a template with one
// conversion: %d for a line number of the definition file, %s for a path
// (or, for kText, the whole text).
enum class MessageId {
  kUnclosedSection,  // "Unclosed section delimiter in line %d, missing ]\n"
  kBadSection,       // "Bad or duplicate section header in line %d, ..."
  kNoNumber,         // "Bad syntax, line %d does not begin with a number\n"
  kMissingSecond,    // "Bad syntax on line %d, missing second token\n"
  kMissingThird,     // "Bad syntax on line %d, missing third token\n"
  kNumberRange,      // "Bad syntax on line %d, number out of range\n"
  kCannotRead,       // "Cannot open %s for reading\n"
  kCannotWrite,      // "Cannot open %s for writing\n"
  kErrorReading,     // "Error reading %s\n"
  kErrorWriting,     // "Error writing %s\n"
  kText,             // "%s\n": a message given as free text (brixdump's)
};

// Returns the printf-style template of `id`, ending in "\n".
const char* MessageTemplate(MessageId id);

// A fatal error as a value: which message, and the value of its conversion.
struct Error {
  MessageId id;
  int64_t line = 0;     // for the %d messages
  std::string subject;  // for the %s messages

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
};

// Returns the full text of `error`: its template with the conversion filled,
// the control bytes of a %s (below 0x20, and 0x7F) written as \xNN, so that
// every message is one line.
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
