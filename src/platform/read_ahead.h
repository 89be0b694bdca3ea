#ifndef BRIXNEL_PLATFORM_READ_AHEAD_H_
#define BRIXNEL_PLATFORM_READ_AHEAD_H_

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "common/checksum.h"
#include "files/byte_stream.h"

namespace brixnel {

// Reads a source ahead of its reader, on a thread of its own, so that the
// reader's work on one block overlaps the read of the next: on a file in
// the page cache a read costs the kernel about as long as scanning the
// bytes costs the reader. The reader sees the bytes of the source in the
// same order, and a failed read where the source failed, after every byte
// read before it; the source is read at most a few blocks ahead of what the
// reader has taken.
class ReadAhead : public LendingSource {
 public:
  // Bytes asked of the source per read, and blocks read ahead.
  static constexpr size_t kBlockSize = 128 * 1024;
  static constexpr size_t kBlocks = 6;
  static constexpr size_t kMarkWords = kBlockSize / 64;
  // A thread that has filled every block sleeps until this many are free
  // again: waking a thread costs the waker about as much as scanning a few
  // KiB, so it is woken once per several blocks, not once per block.
  static constexpr size_t kRefillAt = kBlocks / 2;
  // Sources of at least this many bytes are worth reading ahead: below it,
  // starting the thread costs more than the overlap gains.
  static constexpr uint64_t kWorthFrom = 1024 * 1024;

  // What is done with each block before it is lent, so that the reader
  // need not: finds the first `stop` byte in the block and, with `sum`,
  // sums the bytes of the source before its first `stop` byte (see
  // LentBytes). The thread scans the blocks in order when it has read every
  // block it may (it would sleep otherwise), and the reader scans a block
  // that comes to it unscanned. On a file the reader is slow on, the usual
  // kind, the thread does nearly all; on one it is quick on (NUL bytes
  // only) the reader does most, rather than wait for a thread that both
  // reads and scans. Scanning on the thread whenever the reader was two
  // blocks behind made that file 1.3 times as slow, and four blocks 1.05
  // times; the large file is as fast either way (alternating runs on tmpfs
  // and ext4, medians of 21 and 15).
  //
  // With `mark`, each block is also marked: mark(bytes, size, marks) sets
  // the bits of the words at `marks` (one bit per byte, (size + 63) / 64
  // words) for the block's bytes, as the borrower's own function says
  // (LentBytes::marks). That is work of the borrower's, done ahead: unlike
  // the scan, it needs no order, so kMarkers threads of their own mark
  // blocks as soon as they are read, each its own block, and the reader
  // marks a block that comes to it unmarked. One thread that scanned and
  // marked left the check waiting for it, busy for 145-173 ms of a check of
  // the large file. On tmpfs, two copies of each build in the same
  // alternating rounds: one such thread 187 and 201 ms against 252 and
  // 259 ms with no marks; in another run, two markers 166 and 144 ms
  // against 219 and 209 ms with one.
  using MarkFunction = void (*)(const char* bytes, size_t size,
                                uint64_t* marks);
  static constexpr size_t kMarkers = 2;
  struct Scan {
    char stop;
    bool sum;
    MarkFunction mark = nullptr;
  };

  // Returns a source that reads `source` ahead, or `source` itself if no
  // thread, or no memory for the blocks, can be had; with `scan`, each
  // block is scanned so before it is lent, and the source is read through
  // Lend() only (Read() would hand blocks back unscanned, out of the order
  // the scan keeps).
  static std::unique_ptr<ByteSource> Wrap(
      std::unique_ptr<ByteSource> source,
      std::optional<Scan> scan = std::nullopt);
  // Wrap() for a source that expects to hold kWorthFrom bytes or more;
  // returns any other source itself.
  static std::unique_ptr<ByteSource> WrapIfWorth(
      std::unique_ptr<ByteSource> source,
      std::optional<Scan> scan = std::nullopt);
  // Ends the threads, after the read or marking they are in, and releases
  // the source.
  ~ReadAhead() override;
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  FileResult<size_t> Read(char* buffer, size_t capacity) override;
  // Lends each block as it was read, in place.
  FileResult<LentBytes> Lend() override;
  uint64_t expected_size() const override { return expected_size_; }

 private:
  // One read of the source: its bytes, with the margins a borrower may
  // write around them, or how it ended.
  struct Block {
    std::unique_ptr<char[]> memory;  // kHeadroom, kBlockSize, kTailroom
    // With a Scan's mark: kMarkWords, and how far their marking is.
    std::unique_ptr<uint64_t[]> marks;
    enum class Marking { kNotYet, kUnderWay, kDone } marking = Marking::kNotYet;
    size_t size = 0;
    FileProblem problem = FileProblem::kNone;  // the read failed: why
    // With a Scan: its place among the blocks read, whether it has been
    // scanned, and what that found (see LentBytes).
    uint64_t sequence = 0;
    bool scanned = false;
    size_t stop = 0;
    uint64_t sum = 0;
    char* bytes() const { return memory.get() + LentBytes::kHeadroom; }
  };

  ReadAhead(std::unique_ptr<ByteSource> source, std::optional<Scan> scan);
  // Scans `block`, by whichever thread holds it, once every block before
  // it has been scanned.
  void ScanBlock(Block* block);
  // ScanBlock() with `lock` released, by the thread that holds `block`;
  // then, under the lock again, counts it scanned.
  void ScanOutsideLock(Block* block, std::unique_lock<std::mutex>* lock);
  // Under the lock: the next block to scan, if it is read and the reader
  // does not hold it, else null.
  Block* PendingScan();
  // Under the lock: a block read and not marked yet that the reader does
  // not hold, else null.
  Block* PendingMarking();
  // Marks `block` with `lock` released, by the thread that holds it.
  void MarkOutsideLock(Block* block, std::unique_lock<std::mutex>* lock);
  // A marking thread's loop: marks blocks read, until the reader goes.
  void MarkAhead();
  // What every Read() after the source's end or failure returns.
  FileResult<size_t> Ended() const;
  // Waits under `lock` until blocks_[taking_] is read; returns it, or null
  // if it holds the source's end or failure.
  Block* Ready(std::unique_lock<std::mutex>* lock);
  // The reader has met the end or failure in blocks_[taking_]: every later
  // call returns it.
  void End();
  // Under the lock: the reader is done with blocks_[taking_], which the
  // thread may read into again.
  void Release();
  // The thread's loop: reads into each free block, in turn, until the source
  // ends or fails or the reader goes.
  void Run();

  std::unique_ptr<ByteSource> source_;
  const uint64_t expected_size_;
  const std::optional<Scan> scan_;
  // The Scan's sum so far, and whether the stop byte has been met: used by
  // one thread at a time, in the order of the blocks (see next_to_scan_).
  Checksum checksum_;
  bool stopped_ = false;
  Block blocks_[kBlocks];
  // The reader's side: the block it takes bytes from, how many it took, and
  // whether that block is lent.
  size_t taking_ = 0;
  size_t taken_ = 0;
  bool lent_ = false;
  // The reader has met the source's end (kNone) or failure: what every
  // later Read() returns.
  bool ended_ = false;
  FileProblem problem_ = FileProblem::kNone;
  // Shared with the thread, under mutex_: blocks_[filling_] is the next the
  // thread reads into, and `ready_` blocks from taking_ on are read (a lent
  // block among them); `sleeping_` says the thread waits for kRefillAt free
  // blocks.
  std::mutex mutex_;
  std::condition_variable freed_;    // blocks are free, or the reader goes
  std::condition_variable read_;     // a block is read, or marked
  std::condition_variable to_mark_;  // a block is read, for the markers
  size_t filling_ = 0;
  size_t ready_ = 0;
  bool sleeping_ = false;
  // Blocks read so far; the sequence of the first block not scanned yet
  // (blocks_[next_to_scan_ % kBlocks], if read), and whether the thread is
  // scanning it.
  uint64_t blocks_read_ = 0;
  uint64_t next_to_scan_ = 0;
  bool scanning_ = false;
  bool stop_ = false;
  size_t markers_started_ = 0;  // set before the reading thread starts
  // Last, so that they start after the state they share.
  std::thread markers_[kMarkers];
  std::thread thread_;
};

}  // namespace brixnel

#endif  // BRIXNEL_PLATFORM_READ_AHEAD_H_
