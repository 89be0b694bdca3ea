#include "scanner/line_reader.h"

#include <algorithm>
#include <cstring>

namespace brixnel {

LineReader::LineReader(ByteSource* source, size_t block_size)
    : source_(source),
      capacity_(std::max(block_size, kWindow) + kWindow),
      buffer_(new char[capacity_]),
      pos_(buffer_.get()),
      end_(buffer_.get()) {}

bool LineReader::Fill() {
  char* base = buffer_.get();
  size_t kept = static_cast<size_t>(end_ - pos_);
  std::memmove(base, pos_, kept);
  pos_ = base;
  char* end = base + kept;
  while (!exhausted_ && static_cast<size_t>(end - base) < kWindow) {
    size_t got = 0;
    if (!source_->Read(end, capacity_ - static_cast<size_t>(end - base),
                       &got)) {
      end_ = end;
      return false;
    }
    if (got == 0) {
      exhausted_ = true;
      break;
    }
    // 0x1A is the end-of-text mark: nothing after it is input.
    if (void* mark = std::memchr(end, 0x1A, got)) {
      end = static_cast<char*>(mark);
      exhausted_ = true;
      break;
    }
    end += got;
  }
  end_ = end;
  return true;
}

LineReader::Result LineReader::Next(std::string_view* text) {
  if (static_cast<size_t>(end_ - pos_) < kWindow && !exhausted_) {
    if (!Fill()) return Result::kError;
  }
  size_t avail = static_cast<size_t>(end_ - pos_);
  if (avail == 0) return Result::kEnd;

  const char* start = pos_;
  size_t limit = std::min(avail, kWindow);
  const char* lf = static_cast<const char*>(std::memchr(start, '\n', limit));
  if (lf != nullptr) {
    size_t n = static_cast<size_t>(lf - start);  // bytes before the LF
    if (n > 0 && lf[-1] == '\r') {
      // CR LF reads as LF: n-1 bytes and the LF make n <= 255.
      *text = std::string_view(start, n - 1);
      pos_ = lf + 1;
      return Result::kPiece;
    }
    if (n < kMaxPiece) {
      *text = std::string_view(start, n);
      pos_ = lf + 1;
      return Result::kPiece;
    }
    // A bare LF as the 256th byte: it starts the next piece.
  }
  // No line end within reach: the piece is 255 bytes, or what is left. A CR
  // at its end is not followed by LF (there is none within the window), so
  // it stays.
  size_t n = std::min(avail, kMaxPiece);
  *text = std::string_view(start, n);
  pos_ = start + n;
  return Result::kPiece;
}

}  // namespace brixnel
