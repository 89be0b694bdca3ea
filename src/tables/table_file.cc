#include "tables/table_file.h"

#include <utility>

namespace brixnel {

TableFile::TableFile(FileSystem* fs, std::string name)
    : fs_(fs), name_(std::move(name)) {}

Status TableFile::Create() {
  sink_ = fs_->CreateTable(name_);
  if (sink_ == nullptr) return Error::About(MessageId::kCannotWrite, name_);
  if (buffer_ == nullptr) buffer_.reset(new char[kBlockSize]);
  used_ = 0;
  return Status::Ok();
}

bool TableFile::Flush() {
  bool written = sink_->Write(buffer_.get(), used_);
  used_ = 0;
  return written;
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
