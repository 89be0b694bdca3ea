#include "tables/table_reader.h"

#include <algorithm>
#include <cstring>

namespace brixnel {
namespace {

constexpr char kCutShort[] =
    "; tables of failed or interrupted runs end so: convert the definition "
    "file again";

}  // namespace

Status RecordPlace::Problem(std::string_view reason) const {
  return Error::Text(*table + ": record " + std::to_string(index + 1) +
                     " at byte " + std::to_string(offset) + ": " +
                     std::string(reason));
}

TableReader::TableReader(const TableFormat& format, std::string name,
                         RecordVisitor* visitor)
    : format_(format), name_(std::move(name)), visitor_(visitor) {
  place_.table = &name_;
}

bool TableReader::IsTerminator(const char* data) const {
  return std::memcmp(data, format_.terminator.data(),
                     format_.terminator.size()) == 0;
}

Status TableReader::Fail(std::string_view reason) {
  if (failure_.ok()) failure_ = place_.Problem(reason);
  return failure_;
}

Status TableReader::Record(const char* data) {
  if (visitor_ != nullptr) {
    Status status = visitor_->OnRecord(format_.decode(data), place_);
    if (!status.ok()) {
      failure_ = status;
      return status;
    }
  }
  ++place_.index;
  place_.offset += format_.record_size;
  return Status::Ok();
}

Status TableReader::Feed(const char* data, size_t size) {
  if (!failure_.ok()) return failure_;
  const size_t record_size = format_.record_size;
  const size_t terminator_size = format_.terminator.size();
  const char* end = data + size;
  while (data < end) {
    if (ended_) {
      after_end_ += static_cast<uint64_t>(end - data);
      return Status::Ok();
    }
    // At a record's start the terminator is recognised by its own bytes
    // (4 for the animated table, a whole record for the switches table),
    // and a record by all of its bytes.
    if (pending_size_ == 0 && static_cast<size_t>(end - data) >= record_size) {
      if (IsTerminator(data)) {
        ended_ = true;
        data += terminator_size;
        continue;
      }
      Status status = Record(data);
      if (!status.ok()) return status;
      data += record_size;
      continue;
    }
    // A record cut across pieces is gathered in pending_: first as much as
    // the terminator takes, then the rest of the record.
    size_t want =
        pending_size_ < terminator_size ? terminator_size : record_size;
    size_t take =
        std::min(want - pending_size_, static_cast<size_t>(end - data));
    std::memcpy(pending_ + pending_size_, data, take);
    pending_size_ += take;
    data += take;
    if (pending_size_ < want) continue;
    if (pending_size_ == terminator_size && IsTerminator(pending_)) {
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

Status TableReader::End() {
  if (!failure_.ok()) return failure_;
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
  return Status::Ok();
}

}  // namespace brixnel
