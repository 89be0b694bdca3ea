#include "tables/table_file.h"

#include <utility>

namespace brixnel {

TableFile::TableFile(FileSystem* fs, std::string name, size_t record_size)
    : fs_(fs), name_(std::move(name)), record_size_(record_size) {}

Status TableFile::Create() {
  sink_ = fs_->CreateTable(name_);
  if (sink_ == nullptr) return Error::About(MessageId::kCannotWrite, name_);
  if (buffer_ == nullptr) buffer_.reset(new char[kBlockSize]);
  used_ = 0;
  written_ = 0;
  return Status::Ok();
}

bool TableFile::Flush() {
  size_t taken = sink_->Write(buffer_.get(), used_);
  bool whole = taken == used_;
  written_ += taken;
  used_ = 0;
  // Records come first and the terminator last, and no terminator is longer
  // than a record, so rounding down to whole records also drops a partial
  // terminator.
  if (!whole) (void)sink_->Cut(written_ - written_ % record_size_);
  return whole;
}

Status TableFile::WriteError() const {
  return Error::About(MessageId::kErrorWriting, name_);
}

Status TableFile::Finish(const char* terminator, size_t size) {
  if (!is_open()) return Status::Ok();
  Status status = Append(terminator, size);
  if (!status.ok()) {
    (void)Close();
    return status;
  }
  return Close();
}

Status TableFile::Close() {
  if (sink_ == nullptr) return Status::Ok();
  bool written = used_ == 0 || Flush();
  bool closed = sink_->Close();
  sink_.reset();
  if (!written || !closed) return WriteError();
  return Status::Ok();
}

}  // namespace brixnel
