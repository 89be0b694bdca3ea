/*
 * Builds the scanner's errors, holds the check's copy of the read loop and splits data lines byte
 * by byte. The quick split in the header hands that slow split the lines it does not take, and
 * where contracts are checked both run on each line and must agree. They work on text_, which the
 * loop sets when it reports a data line.
 */
#include "scanner/scanner.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/one_line.h"
#include "common/text_bytes.h"
#include "scanner/byte_words.h"
#include "scanner/trim.h"

namespace brixnel {

void LineScanner::ReportDataLinesOf(const bool (&reported)[4]) {
  std::memcpy(reported_, reported, sizeof reported_);
  // The loop sets this flag only at a header, so without this the section being read would keep
  // the old choice.
  skip_data_ = !reported_[static_cast<int>(kind_)];
}

LineScanner::Result LineScanner::Fail(MessageId id) {
  // Set before kError is returned, because error() dereferences it untested.
  error_ = Error::AtLine(id, line_number_);
  return Result::kError;
}

Status LineScanner::ConsumeRest() {
  if (reader_.ConsumeRest() == LineReader::Result::kError) {
    return Error::About(MessageId::kErrorReading, path_);
  }
  return Status::Ok();
}

// A check's loop is made here once; a run's is inlined where it runs.
template LineScanner::Result LineScanner::Scan<true>();

// The quick split (scanner.h) handles lines of fewer than 64 bytes and reads
// up to 80 bytes from the line's start, which the reader allows.
static_assert(LineReader::kSlack >= 64 + 16, "the fast split reads 80 bytes");

Status LineScanner::SplitError(MessageId id) const {
  return Error::AtLine(id, line_number_);
}

#if defined(BRIXNEL_ASSERTS_ENABLED)
void LineScanner::CompareWithPlainSplit(const Status& quick,
                                        const DataLine& data) const {
  DataLine plain_data;
  const Status plain = SplitLongDataLine(&plain_data);
  const char* differs = nullptr;
  if (quick.ok() != plain.ok()) {
    differs = "one split fails, the other not";
  } else if (!quick.ok()) {
    // Neither split fills its output when it fails, so only the errors can be compared.
    if (FormatMessage(quick.error()) != FormatMessage(plain.error())) {
      differs = "the errors differ";
    }
  } else if (data.number != plain_data.number ||
             data.first != plain_data.first ||
             data.second != plain_data.second) {
    differs = "the fields differ";
  }
  if (differs == nullptr) return;
  std::string line;
  AppendOneLine(&line, text_);
  std::fprintf(stderr,
               "the quick split and the plain split differ on line %lld "
               "(%s): \"%s\"\n",
               static_cast<long long>(line_number_), differs, line.c_str());
  std::fflush(stderr);
  std::abort();
}
#endif

Status LineScanner::SplitLongDataLine(DataLine* out) const {
  const char* pos = text_.data();
  const char* end = pos + text_.size();
  std::string_view first = NextToken(&pos, end);
  int64_t number = 0;
  for (char c : first) {
    // The token's other bytes are ignored: "12x" gives 12.
    if (!IsDigit(c)) break;
    number = number * 10 + (c - '0');
    // Tested after each digit, so the 64-bit product cannot overflow however many digits follow:
    // 2147483647 passes, 2147483648 fails.
    if (number > INT32_MAX) {
      return Error::AtLine(MessageId::kNumberRange, line_number_);
    }
  }
  std::string_view second = NextToken(&pos, end);
  if (second.empty()) {
    return Error::AtLine(MessageId::kMissingSecond, line_number_);
  }
  std::string_view third = NextToken(&pos, end);
  if (third.empty()) {
    return Error::AtLine(MessageId::kMissingThird, line_number_);
  }
  // Reached only with both names found, so a failed split leaves *out untouched.
  out->number = static_cast<int32_t>(number);
  out->first = MakeNameField(second);
  out->second = MakeNameField(third);
  return Status::Ok();
}

}  // namespace brixnel
