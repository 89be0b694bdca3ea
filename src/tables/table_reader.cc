#include "tables/table_reader.h"

#include <algorithm>
#include <cstring>

#include "common/count_text.h"

namespace brixnel {

Status RecordPlace::Problem(std::string_view reason) const {
  return Error::Text(Text() + ": " + std::string(reason));
}

std::string RecordPlace::Text() const {
  return *table + ": record " + std::to_string(index + 1) + " at byte " +
         std::to_string(offset);
}

template <class Table>
TableReader<Table>::TableReader(std::string name, RecordVisitor* visitor,
                                Strictness strictness)
    : name_(std::move(name)),
      visitor_(visitor),
      strictness_(strictness),
      mark_size_(strictness == Strictness::kStrict ? Table::kTerminator.size()
                                                   : Table::kEndMarkSize),
      terminator_matched_(mark_size_) {
  place_.table = &name_;
}

template <class Table>
bool TableReader<Table>::IsEndMark(const char* data) const {
  // Of a size known when compiling, the comparison is a few loads in place,
  // not a call for every record: against one memcmp() of mark_size_ bytes,
  // brixdump of the benchmark's large tables took 0.87 of the time (0.92
  // --lenient; 10 % fewer instructions), in a run where the same build
  // given twice differed by 0.1 % (1.4 %).
  if (strictness_ == Strictness::kStrict) {
    return std::memcmp(data, Table::kTerminator.data(),
                       Table::kTerminator.size()) == 0;
  }
  return std::memcmp(data, Table::kTerminator.data(), Table::kEndMarkSize) == 0;
}

template <class Table>
void TableReader<Table>::AfterMark(const char* data, const char* end) {
  // The terminator's remaining bytes, as far as they are there.
  const std::string_view terminator = Table::kTerminator;
  while (data < end && terminator_matched_ == mark_size_ + after_mark_ &&
         terminator_matched_ < terminator.size()) {
    if (*data == terminator[terminator_matched_]) ++terminator_matched_;
    ++after_mark_;
    ++data;
  }
  after_mark_ += static_cast<uint64_t>(end - data);
}

template <class Table>
Status TableReader<Table>::Fail(std::string_view reason) {
  if (failure_.ok()) failure_ = place_.Problem(reason);
  return failure_;
}

// Inlined into Feed(), so that a record costs no call of its own beyond
// the visitor's: out of line, its frame was set up and taken down for every
// record, and brixdump of the benchmark's large tables took 1.06 times as
// long (5 % more instructions; the same build given twice: within 0.9 %).
template <class Table>
[[gnu::always_inline]] inline Status TableReader<Table>::Record(
    const char* data) {
  if (visitor_ != nullptr) {
    Status status = visitor_->OnRecord(Table::Decode(data), place_);
    if (!status.ok()) {
      failure_ = status;
      return status;
    }
  }
  ++place_.index;
  place_.offset += Table::kRecordSize;
  return Status::Ok();
}

template <class Table>
Status TableReader<Table>::Feed(const char* data, size_t size) {
  if (!failure_.ok()) return failure_;
  const size_t record_size = Table::kRecordSize;
  const char* end = data + size;
  while (data < end) {
    if (ended_) {
      AfterMark(data, end);
      return Status::Ok();
    }
    // At a record's start the end mark is recognised by its own bytes (the
    // whole terminator when reading exactly), and a record by all of its
    // bytes.
    if (pending_size_ == 0 && static_cast<size_t>(end - data) >= record_size) {
      if (IsEndMark(data)) {
        ended_ = true;
        data += mark_size_;
        continue;
      }
      Status status = Record(data);
      if (!status.ok()) return status;
      data += record_size;
      continue;
    }
    // A record cut across pieces is gathered in pending_: first as much as
    // the end mark takes, then the rest of the record.
    size_t want = pending_size_ < mark_size_ ? mark_size_ : record_size;
    size_t take =
        std::min(want - pending_size_, static_cast<size_t>(end - data));
    std::memcpy(pending_ + pending_size_, data, take);
    pending_size_ += take;
    data += take;
    if (pending_size_ < want) continue;
    if (pending_size_ == mark_size_ && IsEndMark(pending_)) {
      ended_ = true;
      pending_size_ = 0;
      continue;
    }
    if (pending_size_ < record_size) continue;
    pending_size_ = 0;
    Status status = Record(pending_);
    if (!status.ok()) return status;
  }
  return Status::Ok();
}

template <class Table>
Status TableReader<Table>::End(TableEnd* end) {
  if (!failure_.ok()) return failure_;
  TableEnd found;
  found.place = place_;
  if (ended_) {
    const uint64_t terminator_size = Table::kTerminator.size();
    if (terminator_matched_ < terminator_size) {
      found.how = TableEnd::How::kOtherMark;
      found.extra = mark_size_ + after_mark_;
    } else if (mark_size_ + after_mark_ > terminator_size) {
      found.how = TableEnd::How::kLongTerminator;
      found.extra = mark_size_ + after_mark_ - terminator_size;
    } else {
      found.how = TableEnd::How::kTerminator;
    }
  } else if (pending_size_ > 0) {
    found.how = TableEnd::How::kCutRecord;
    found.extra = pending_size_;
  } else {
    found.how = TableEnd::How::kNoTerminator;
  }
  if (end != nullptr) *end = found;
  if (strictness_ == Strictness::kLenient) return Status::Ok();
  // Read exactly: the tables of a failed or interrupted run end without
  // their terminator.
  switch (found.how) {
    case TableEnd::How::kTerminator:
      return Status::Ok();
    case TableEnd::How::kLongTerminator:
      return Fail(CountText(found.extra, "byte follows", "bytes follow") +
                  " the terminator, which ends the table");
    case TableEnd::How::kCutRecord:
      return Fail("the table ends " + CountText(found.extra, "byte", "bytes") +
                  " into a record, without its terminator");
    case TableEnd::How::kNoTerminator:
    case TableEnd::How::kOtherMark:
      break;
  }
  return Fail("the table ends without its terminator");
}

template class TableReader<SwitchesTable>;
template class TableReader<AnimatedTable>;

}  // namespace brixnel
