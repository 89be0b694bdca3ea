#include "tables/table_writer.h"

#include <cstring>
#include <utility>

namespace brixnel {

TableBlocks::TableBlocks(const char* name, size_t record_size,
                         std::string_view terminator, FileSystem* fs)
    : name_(name),
      record_size_(record_size),
      terminator_(terminator),
      fs_(fs) {}

Status TableBlocks::Create() {
  if (sink_ != nullptr) return Status::Ok();
  FileSystem::OpenedTable table = fs_->OpenTable(name_);
  if (table.sink == nullptr) {
    return Error::About(MessageId::kCannotWrite, name_);
  }
  sink_ = std::move(table.sink);
  // Emptying a large file costs the platform about as much as writing it
  // did, so it is done behind while the first records are made. The sink is
  // the task's until Emptied() has waited for it.
  if (table.old_size >= kEmptyBehindFrom) {
    CuttableSink* sink = sink_.get();
    emptying_ = BackgroundTask::Start([sink] { return sink->Cut(0); });
  }
  if (emptying_ == nullptr && !sink_->Cut(0)) {
    sink_.reset();  // the file is left as it was
    return Error::About(MessageId::kCannotWrite, name_);
  }
  created_ = true;
  if (buffer_ == nullptr) buffer_.reset(new char[capacity_]);
  return Status::Ok();
}

Status TableBlocks::Flush() {
  BRIXNEL_ASSERT(used_ <= capacity_);
  if (capacity_ < kFirstBlockSize) {
    std::unique_ptr<char[]> block(new char[kFirstBlockSize]);
    std::memcpy(block.get(), buffer_.get(), used_);
    buffer_ = std::move(block);
    capacity_ = kFirstBlockSize;
    return Status::Ok();
  }
  if (behind_ == nullptr) {
    // A table of one block needs neither a thread nor large blocks.
    if (Status written = WriteGathered(); !written.ok()) return written;
    if (!tried_behind_) StartWritingBehind();
    return Status::Ok();
  }
  if (Status settled = Settle(); !settled.ok()) return settled;
  BRIXNEL_ASSERT(capacity_ == kBlockSize && spare_ != nullptr);
  behind_->Start(buffer_.get(), used_);
  handed_ = used_;
  buffer_.swap(spare_);
  used_ = 0;
  return Status::Ok();
}

void TableBlocks::StartWritingBehind() {
  tried_behind_ = true;
  // Where memory or a thread is short, the writer goes on with its first
  // block, written here each time it fills.
  BlocksBehind made = BlocksBehind::Create(sink_.get(), kBlockSize);
  if (made.writer == nullptr) return;
  buffer_ = std::move(made.filling);
  spare_ = std::move(made.spare);
  behind_ = std::move(made.writer);
  capacity_ = kBlockSize;
}

Status TableBlocks::Settle() {
  if (behind_ != nullptr && behind_->in_flight()) {
    (void)Count(behind_->Wait(), handed_);
  }
  // The records gathered after a failed block are never written.
  if (!failure_.ok()) used_ = 0;
  return failure_;
}

Status TableBlocks::Emptied() {
  if (emptying_ != nullptr) {
    const bool emptied = emptying_->Wait();
    emptying_.reset();
    // The table could not be created after all: the file is left as it
    // was, and nothing more is written to it.
    if (!emptied && failure_.ok()) {
      failure_ = Error::About(MessageId::kCannotWrite, name_);
    }
  }
  return failure_;
}

Status TableBlocks::WriteGathered() {
  BRIXNEL_ASSERT(used_ <= capacity_);
  if (Status emptied = Emptied(); !emptied.ok()) {
    used_ = 0;
    return emptied;
  }
  const size_t size = used_;
  used_ = 0;
  if (size == 0) return Status::Ok();
  return Count(sink_->Write(buffer_.get(), size), size);
}

Status TableBlocks::Count(size_t taken, size_t asked) {
  written_ += taken;
  if (taken == asked) return Status::Ok();
  if (failure_.ok()) failure_ = WriteError();
  // Records come first and the terminator last, and no terminator is longer
  // than a record, so rounding down to whole records also drops a partial
  // terminator.
  (void)sink_->Cut(written_ - written_ % record_size_);
  return failure_;
}

Status TableBlocks::WriteError() const {
  return Error::About(MessageId::kErrorWriting, name_);
}

Status TableBlocks::Suspend() {
  // A table that could not be emptied is the pass's error, whatever else
  // the pass met after the header that created it.
  if (Status emptied = Emptied(); !emptied.ok()) return emptied;
  // Without a thread, a failed write has been reported where it happened.
  if (behind_ == nullptr) return Status::Ok();
  Status written = Settle();
  // A few records gathered since the last block stay gathered, to be
  // written with the terminator in one write, as a table written in one go
  // would be; more are written now.
  const bool keep = used_ + terminator_.size() <= kStartBlockSize;
  if (written.ok() && !keep) written = WriteGathered();
  behind_.reset();  // its thread ends; the sink stays open
  spare_.reset();
  // Room for what is kept and the terminator, which is all that may follow.
  BRIXNEL_ASSERT(used_ + terminator_.size() <= kStartBlockSize);
  std::unique_ptr<char[]> block(new char[kStartBlockSize]);
  std::memcpy(block.get(), buffer_.get(), used_);
  buffer_ = std::move(block);
  capacity_ = kStartBlockSize;
  return written;
}

Status TableBlocks::Finish() {
  // Every table that was started ends with its terminator, whichever
  // section closes the file: a consumer finds the end of the table by it.
  if (sink_ == nullptr) return Status::Ok();
  const std::string_view terminator = terminator_;
  if (used_ + terminator.size() > capacity_) {
    if (Status flushed = Flush(); !flushed.ok()) {
      (void)Close();
      return flushed;
    }
  }
  BRIXNEL_ASSERT(used_ + terminator.size() <= capacity_);
  std::memcpy(buffer_.get() + used_, terminator.data(), terminator.size());
  used_ += terminator.size();
  return Close();
}

Status TableBlocks::Abandon() {
  Status earlier = Settle();
  (void)Close();
  return earlier;
}

Status TableBlocks::Close() {
  if (sink_ == nullptr) return Status::Ok();
  Status written = Emptied();
  if (written.ok()) written = Settle();
  if (written.ok()) written = WriteGathered();
  behind_.reset();  // its thread ends before the sink is closed
  const bool closed = sink_->Close();
  sink_.reset();
  if (written.ok() && !closed) return WriteError();
  return written;
}

}  // namespace brixnel
