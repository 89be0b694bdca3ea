/*
 * Checks a table that arrives in pieces of any size and passes its good records to a visitor.
 * Feed() finds the records and the terminator, Record() decodes one record, and Name() checks each
 * of its names. The first failure stays in problem_ and makes later calls of Feed() and End()
 * return false. End() has to follow the last piece, since a missing terminator, a cut record and
 * bytes after the terminator are reported only there; by then the visitor has already seen the
 * records before the failure.
 */
#include "dump/table_reader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/coding.h"
#include "common/name_field.h"

namespace brixnel {
namespace {

constexpr char kCutShort[] =
    "; tables of failed or interrupted runs end so: convert the definition "
    "file again";

// Returns true for the bytes a name token cannot hold: the token delimiters,
// the line end and the end-of-file mark (NUL ends the name, see Name()).
bool IsForbiddenInName(unsigned char c) {
  return c == ' ' || c == '\t' || c == ',' || c == '\n' || c == 0x1A;
}

std::string ByteText(unsigned char c) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", c);
  return text;
}

// Counts decimal digits, at least one: 0 gives 1, 65535 gives 5.
int Digits(uint32_t value) {
  int digits = 1;
  while (value >= 10) {
    value /= 10;
    ++digits;
  }
  return digits;
}

}  // namespace

TableReader::TableReader(TableKind kind, std::string name,
                         RecordVisitor* visitor)
    : kind_(kind),
      name_(std::move(name)),
      visitor_(visitor),
      record_size_(kind == TableKind::kSwitches ? kSwitchRecordSize
                                                : kAnimatedRecordSize),
      terminator_(kind == TableKind::kSwitches ? kSwitchTerminatorRecord
                                               : kAnimatedTerminatorBytes),
      terminator_size_(kind == TableKind::kSwitches ? kSwitchTerminatorSize
                                                    : kAnimatedTerminatorSize) {
}

// Keeps only the first reason. Records are numbered from 1, while offset_ is the byte where the
// current record starts, so both are right only until Record() advances them.
bool TableReader::Fail(const std::string& reason) {
  if (problem_.empty()) {
    problem_ = name_ + ": record " + std::to_string(records_ + 1) +
               " at byte " + std::to_string(offset_) + ": " + reason;
  }
  return false;
}

bool TableReader::Name(const char* field, const char* which,
                       std::string_view* name) {
  size_t length = 0;
  while (length < kNameFieldSize && field[length] != '\0') ++length;
  // Tested before the padding, so a field with a zero byte first is called empty even if other
  // bytes follow.
  if (length == 0) return Fail(std::string(which) + " name is empty");
  for (size_t i = 0; i < length; ++i) {
    auto c = static_cast<unsigned char>(field[i]);
    if (IsForbiddenInName(c)) {
      return Fail(std::string(which) + " name holds the byte " + ByteText(c) +
                  ", which a name in a definition file cannot hold");
    }
  }
  // In "AB", zero, "C" the length is 2, and this loop stops at the "C".
  for (size_t i = length; i < kNameFieldSize; ++i) {
    if (field[i] != '\0') {
      return Fail(std::string(which) + " name holds the byte " +
                  ByteText(static_cast<unsigned char>(field[i])) +
                  " after the zero byte that ends it");
    }
  }
  *name = std::string_view(field, length);
  return true;
}

bool TableReader::Record(const char* data) {
  TableRecord record;
  if (kind_ == TableKind::kSwitches) {
    record.section = SectionKind::Switches;
    if (!Name(data + kSwitchFirstNameOffset, "first", &record.first) ||
        !Name(data + kSwitchSecondNameOffset, "second", &record.second)) {
      return false;
    }
    // Sixteen bits give at most 65535, so the range test of the other branch is not needed here.
    record.number = DecodeFixed16(data + kSwitchNumberOffset);
  } else {
    char kind = data[kAnimatedKindOffset];
    if (kind != kAnimatedKindFlat && kind != kAnimatedKindTexture) {
      return Fail("kind " + std::to_string(static_cast<unsigned char>(kind)) +
                  " is neither 0 ([FLATS]) nor 1 ([TEXTURES])");
    }
    record.section =
        kind == kAnimatedKindFlat ? SectionKind::Flats : SectionKind::Textures;
    if (!Name(data + kAnimatedFirstNameOffset, "first", &record.first) ||
        !Name(data + kAnimatedSecondNameOffset, "second", &record.second)) {
      return false;
    }
    record.number = DecodeFixed32(data + kAnimatedNumberOffset);
    if (record.number > 0x7FFFFFFFu) {
      // Data lines begin with a digit: no negative number can be written.
      return Fail("number " +
                  std::to_string(static_cast<int32_t>(record.number)) +
                  " cannot be written in a definition file");
    }
  }
  number_digits_ = std::max(number_digits_, Digits(record.number));
  // The names in the record point into the caller's piece or into pending_, so a visitor that
  // keeps them past this call must copy them.
  if (visitor_ != nullptr) visitor_->OnRecord(record);
  ++records_;
  offset_ += record_size_;
  return true;
}

bool TableReader::Feed(const char* data, size_t size) {
  if (!problem_.empty()) return false;
  const char* end = data + size;
  while (data < end) {
    if (ended_) {
      // Only counted here: Feed() still returns true, and End() turns the count into a failure.
      after_end_ += static_cast<uint64_t>(end - data);
      return true;
    }
    // At a record's start the terminator is recognised by its own bytes
    // (4 for the animated table, a whole record for the switches table),
    // and a record by all of its bytes.
    if (pending_size_ == 0 && static_cast<size_t>(end - data) >= record_size_) {
      if (IsTerminator(data)) {
        ended_ = true;
        data += terminator_size_;
      } else if (Record(data)) {
        data += record_size_;
      } else {
        return false;
      }
      continue;
    }
    // A record cut across pieces is gathered in pending_: first as much as
    // the terminator takes, then the rest of the record.
    size_t want =
        pending_size_ < terminator_size_ ? terminator_size_ : record_size_;
    // With 2 bytes held and a 4-byte terminator, at most 2 more are taken, so bytes after a
    // terminator are not drawn into pending_.
    size_t take =
        std::min(want - pending_size_, static_cast<size_t>(end - data));
    std::memcpy(pending_ + pending_size_, data, take);
    pending_size_ += take;
    data += take;
    if (pending_size_ < want) continue;
    // Tested only at exactly the terminator's size. A longer pending record has already failed
    // this test; where both sizes are equal, a record that is no terminator goes on to Record()
    // below.
    if (pending_size_ == terminator_size_ && IsTerminator(pending_)) {
      ended_ = true;
      pending_size_ = 0;
      continue;
    }
    if (pending_size_ < record_size_) continue;
    // Clears the count but not the bytes, which Record() still reads.
    pending_size_ = 0;
    if (!Record(pending_)) return false;
  }
  return true;
}

bool TableReader::End() {
  if (!problem_.empty()) return false;
  // Comes before the test of ended_, which is also false for a cut record, so that the message can
  // give the number of bytes left over.
  if (pending_size_ > 0) {
    return Fail("the table ends " + std::to_string(pending_size_) +
                " bytes into a record, without its terminator" + kCutShort);
  }
  if (!ended_) {
    return Fail(std::string("the table ends without its terminator") +
                kCutShort);
  }
  if (after_end_ > 0) {
    return Fail(std::to_string(after_end_) +
                " bytes follow the terminator, which ends the table");
  }
  return true;
}

}  // namespace brixnel
