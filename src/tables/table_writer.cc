#include "tables/table_writer.h"

#include <cstring>

namespace brixnel {

TableWriter::TableWriter(const TableFormat& format, FileSystem* fs)
    : format_(format), fs_(fs) {}

Status TableWriter::OnHeader(SectionKind section) {
  // The animated table's sections share it: only its first header starts
  // it, so later [FLATS] or [TEXTURES] sections add to it instead of
  // truncating it. [SWITCHES] may stand once only.
  if (!Handles(section) || sink_ != nullptr) return Status::Ok();
  sink_ = fs_->CreateTable(format_.name);
  if (sink_ == nullptr) {
    return Error::About(MessageId::kCannotWrite, format_.name);
  }
  created_ = true;
  if (buffer_ == nullptr) buffer_.reset(new char[kBlockSize]);
  return Status::Ok();
}

bool TableWriter::Flush() {
  size_t taken = sink_->Write(buffer_.get(), used_);
  bool whole = taken == used_;
  written_ += taken;
  used_ = 0;
  // Records come first and the terminator last, and no terminator is longer
  // than a record, so rounding down to whole records also drops a partial
  // terminator.
  if (!whole) (void)sink_->Cut(written_ - written_ % format_.record_size);
  return whole;
}

Status TableWriter::WriteError() const {
  return Error::About(MessageId::kErrorWriting, format_.name);
}

Status TableWriter::Finish() {
  // Every table that was started ends with its terminator, whichever
  // section closes the file: a consumer finds the end of the table by it.
  if (sink_ == nullptr) return Status::Ok();
  const std::string_view terminator = format_.terminator;
  if (used_ + terminator.size() > kBlockSize && !Flush()) {
    Abandon();
    return WriteError();
  }
  std::memcpy(buffer_.get() + used_, terminator.data(), terminator.size());
  used_ += terminator.size();
  return Close();
}

Status TableWriter::Close() {
  if (sink_ == nullptr) return Status::Ok();
  bool written = used_ == 0 || Flush();
  bool closed = sink_->Close();
  sink_.reset();
  if (!written || !closed) return WriteError();
  return Status::Ok();
}

}  // namespace brixnel
