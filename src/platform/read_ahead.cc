#include "platform/read_ahead.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "common/invariant.h"
#include "platform/start_thread.h"

namespace brixnel {

std::unique_ptr<ByteSource> ReadAhead::WrapIfWorth(
    std::unique_ptr<ByteSource> source, std::optional<Scan> scan) {
  const uint64_t size = source->expected_size();
  if (size == ByteSource::kUnknownSize || size < kWorthFrom) return source;
  return Wrap(std::move(source), scan);
}

std::unique_ptr<ByteSource> ReadAhead::Wrap(std::unique_ptr<ByteSource> source,
                                            std::optional<Scan> scan) {
  std::unique_ptr<ReadAhead> ahead(new (std::nothrow)
                                       ReadAhead(std::move(source), scan));
  // A failed allocation constructs nothing: `source` is still whole.
  if (ahead == nullptr) return source;
  for (Block& block : ahead->blocks_) {
    block.memory.reset(
        new (std::nothrow) char[LentBytes::kHeadroom + kBlockSize +
                                LentBytes::kTailroom]);
    if (block.memory == nullptr) return std::move(ahead->source_);
    if (scan && scan->mark != nullptr) {
      block.marks.reset(new (std::nothrow) uint64_t[kMarkWords]);
      if (block.marks == nullptr) return std::move(ahead->source_);
    }
  }
  ReadAhead* self = ahead.get();
  // Without threads to mark, the reader marks every block.
  for (std::thread& marker : ahead->markers_) {
    if (scan && scan->mark != nullptr &&
        StartThread(&marker, [self] { self->MarkAhead(); })) {
      ++ahead->markers_started_;
    }
  }
  if (!StartThread(&ahead->thread_, [self] { self->Run(); })) {
    return std::move(ahead->source_);  // the destructor ends the markers
  }
  return ahead;
}

ReadAhead::ReadAhead(std::unique_ptr<ByteSource> source,
                     std::optional<Scan> scan)
    : source_(std::move(source)),
      expected_size_(source_->expected_size()),
      scan_(scan) {}

void ReadAhead::ScanBlock(Block* block) {
  BRIXNEL_ASSERT(block->sequence == next_to_scan_ && !block->scanned);
  const char* bytes = block->bytes();
  const void* stop = std::memchr(bytes, scan_->stop, block->size);
  block->stop =
      stop != nullptr
          ? static_cast<size_t>(static_cast<const char*>(stop) - bytes)
          : block->size;
  if (!scan_->sum) return;
  if (!stopped_) checksum_.Update(bytes, block->stop);
  stopped_ = stopped_ || stop != nullptr;
  block->sum = checksum_.Value();
}

void ReadAhead::ScanOutsideLock(Block* block,
                                std::unique_lock<std::mutex>* lock) {
  lock->unlock();
  ScanBlock(block);
  lock->lock();
  block->scanned = true;
  ++next_to_scan_;
}

ReadAhead::~ReadAhead() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  freed_.notify_one();
  to_mark_.notify_all();
  if (thread_.joinable()) thread_.join();
  for (std::thread& marker : markers_) {
    if (marker.joinable()) marker.join();
  }
}

ReadAhead::Block* ReadAhead::PendingMarking() {
  for (size_t i = 0; i < ready_; ++i) {
    const size_t index = (taking_ + i) % kBlocks;
    Block& block = blocks_[index];
    if (lent_ && index == taking_) continue;  // the reader's
    if (block.size > 0 && block.marking == Block::Marking::kNotYet) {
      return &block;
    }
  }
  return nullptr;
}

void ReadAhead::MarkOutsideLock(Block* block,
                                std::unique_lock<std::mutex>* lock) {
  BRIXNEL_ASSERT(block->marking == Block::Marking::kNotYet);
  block->marking = Block::Marking::kUnderWay;
  lock->unlock();
  scan_->mark(block->bytes(), block->size, block->marks.get());
  lock->lock();
  block->marking = Block::Marking::kDone;
}

void ReadAhead::MarkAhead() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    to_mark_.wait(lock,
                  [this] { return stop_ || PendingMarking() != nullptr; });
    if (stop_) return;
    MarkOutsideLock(PendingMarking(), &lock);
    read_.notify_one();  // the reader may wait for this block's marks
  }
}

ReadAhead::Block* ReadAhead::PendingScan() {
  if (!scan_ || next_to_scan_ == blocks_read_) return nullptr;
  const size_t index = static_cast<size_t>(next_to_scan_ % kBlocks);
  Block& block = blocks_[index];
  BRIXNEL_ASSERT(block.sequence == next_to_scan_ && !block.scanned);
  // The reader scans the block it holds; the end holds nothing to scan.
  if ((lent_ && index == taking_) || block.size == 0) return nullptr;
  return &block;
}

void ReadAhead::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    if (stop_) return;
    const bool full = ready_ == kBlocks;
    // With every block read, the next block to scan is scanned; otherwise
    // reading comes first.
    Block* pending = full ? PendingScan() : nullptr;
    if (pending != nullptr) {
      scanning_ = true;
      ScanOutsideLock(pending, &lock);
      scanning_ = false;
      read_.notify_one();  // the reader may wait for this block's scan
      continue;
    }
    if (full) {
      sleeping_ = true;
      freed_.wait(lock, [this] {
        return kBlocks - ready_ >= kRefillAt || stop_ ||
               PendingScan() != nullptr;
      });
      sleeping_ = false;
      continue;
    }
    // The block is the thread's alone until it is counted as read.
    const size_t index = filling_;
    Block& block = blocks_[index];
    lock.unlock();
    const FileResult<size_t> read = source_->Read(block.bytes(), kBlockSize);
    BRIXNEL_ASSERT(!read.ok() || read.value() <= kBlockSize);
    block.size = read.ok() ? read.value() : 0;
    block.problem = read.problem();
    block.scanned = false;
    block.marking = Block::Marking::kNotYet;
    lock.lock();
    block.sequence = blocks_read_++;
    filling_ = (index + 1) % kBlocks;
    ++ready_;
    // Cheap when the reader is not waiting: no call into the kernel then.
    read_.notify_one();
    if (markers_started_ > 0) to_mark_.notify_one();
    // Nothing is read after the end or a failure: the reader stops there,
    // and scans what is left itself.
    if (!read.ok() || read.value() == 0) return;
  }
}

FileResult<size_t> ReadAhead::Ended() const {
  if (problem_ != FileProblem::kNone) return problem_;
  return size_t{0};
}

ReadAhead::Block* ReadAhead::Ready(std::unique_lock<std::mutex>* lock) {
  read_.wait(*lock, [this] { return ready_ > 0; });
  Block& block = blocks_[taking_];
  return block.problem == FileProblem::kNone && block.size > 0 ? &block
                                                               : nullptr;
}

void ReadAhead::End() {
  ended_ = true;
  problem_ = blocks_[taking_].problem;
}

void ReadAhead::Release() {
  BRIXNEL_ASSERT(ready_ > 0);
  taken_ = 0;
  lent_ = false;
  taking_ = (taking_ + 1) % kBlocks;
  --ready_;
  if (sleeping_ && kBlocks - ready_ >= kRefillAt) freed_.notify_one();
}

FileResult<LentBytes> ReadAhead::Lend() {
  BRIXNEL_ASSERT(taken_ == 0);  // no Read() before
  if (!ended_) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (lent_) Release();
    if (Block* block = Ready(&lock)) {
      // A scan the thread is in, or a marking under way, is waited for;
      // else the block is the reader's from here on, to scan and mark if
      // it must.
      read_.wait(lock, [this, block] {
        return (!scanning_ || next_to_scan_ != block->sequence) &&
               block->marking != Block::Marking::kUnderWay;
      });
      lent_ = true;
      if (scan_ && !block->scanned) {
        ScanOutsideLock(block, &lock);
        // A thread asleep with every block read may scan the next ones.
        if (sleeping_ && PendingScan() != nullptr) freed_.notify_one();
      }
      if (block->marks != nullptr &&
          block->marking == Block::Marking::kNotYet) {
        MarkOutsideLock(block, &lock);
      }
      LentBytes lent;
      lent.data = block->bytes();
      lent.size = block->size;
      if (scan_) {
        lent.scanned = true;
        lent.summed = scan_->sum;
        lent.stop_byte = scan_->stop;
        lent.stop = block->stop;
        lent.sum = block->sum;
        lent.marks = block->marks.get();
      }
      return lent;
    }
    End();
  }
  if (problem_ != FileProblem::kNone) return problem_;
  return LentBytes{};
}

FileResult<size_t> ReadAhead::Read(char* buffer, size_t capacity) {
  BRIXNEL_ASSERT(!lent_);  // no Lend() before
  BRIXNEL_ASSERT(!scan_);  // a scanned source is only lent
  if (ended_) return Ended();
  if (capacity == 0) return size_t{0};
  size_t got = 0;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    // What was copied is delivered now rather than after a wait.
    if (ready_ == 0 && got > 0) return got;
    const Block* block = Ready(&lock);
    if (block == nullptr) {
      // The end or the failure comes after the bytes before it.
      if (got > 0) return got;
      End();
      return Ended();
    }
    // Blocks from taking_ on are read and left alone by the thread.
    lock.unlock();
    const size_t n = std::min(capacity - got, block->size - taken_);
    std::memcpy(buffer + got, block->bytes() + taken_, n);
    got += n;
    taken_ += n;
    lock.lock();
    if (taken_ == block->size) Release();
    if (got == capacity) return got;
  }
}

}  // namespace brixnel
