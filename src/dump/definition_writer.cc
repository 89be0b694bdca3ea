#include "dump/definition_writer.h"

#include <cstring>
#include <utility>

#include "common/name_field.h"

namespace brixnel {
namespace {

constexpr char kColumnGap[] = "  ";
constexpr size_t kColumnGapSize = sizeof kColumnGap - 1;
// After a second name that ends in CR: a CR right before the line end would
// make a CR LF pair and vanish.
constexpr char kCrRemark[] = " ; the second name ends in CR";

// Writes the decimal digits of `value` at `out`; returns their count.
size_t WriteNumber(uint32_t value, char* out) {
  char digits[10];
  size_t n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  for (size_t i = 0; i < n; ++i) out[i] = digits[n - 1 - i];
  return n;
}

}  // namespace

DefinitionWriter::DefinitionWriter(ByteSink* out, std::string out_name,
                                   std::string_view line_end)
    : out_(out),
      out_name_(std::move(out_name)),
      line_end_(line_end),
      buffer_(new char[kBlockSize]) {}

char* DefinitionWriter::Room(size_t size) {
  if (used_ + size > kBlockSize) WriteOut();
  char* room = buffer_.get() + used_;
  used_ += size;
  return room;
}

void DefinitionWriter::Append(std::string_view text) {
  // Remarks may be longer than one Room(); they are written in parts.
  while (!text.empty()) {
    size_t n = text.size() < 256 ? text.size() : 256;
    std::memcpy(Room(n), text.data(), n);
    text.remove_prefix(n);
  }
}

void DefinitionWriter::WriteRemark(std::string_view text) {
  Append("; ");
  Append(text);
  Append(line_end_);
}

void DefinitionWriter::WriteHeader(SectionKind section) {
  switch (section) {
    case SectionKind::Switches:
      Append("[SWITCHES]");
      break;
    case SectionKind::Flats:
      Append("[FLATS]");
      break;
    case SectionKind::Textures:
      Append("[TEXTURES]");
      break;
    case SectionKind::None:
      return;
  }
  Append(line_end_);
}

void DefinitionWriter::WriteDataLine(const TableRecord& record,
                                     int number_width) {
  // Room for the longest line: 10 digits, two gaps, two names, the CR
  // remark and a line end; used_ is then set to what the line took.
  char* at =
      Room(10 + 2 * kColumnGapSize + 2 * kNameFieldSize + sizeof kCrRemark + 2);
  size_t digits = WriteNumber(record.number, at);
  at += digits;
  for (size_t i = digits; i < static_cast<size_t>(number_width); ++i) {
    *at++ = ' ';
  }
  std::memcpy(at, kColumnGap, kColumnGapSize);
  at += kColumnGapSize;
  std::memcpy(at, record.first.data(), record.first.size());
  at += record.first.size();
  for (size_t i = record.first.size(); i < kNameFieldSize; ++i) *at++ = ' ';
  std::memcpy(at, kColumnGap, kColumnGapSize);
  at += kColumnGapSize;
  std::memcpy(at, record.second.data(), record.second.size());
  at += record.second.size();
  if (record.second.back() == '\r') {
    std::memcpy(at, kCrRemark, sizeof kCrRemark - 1);
    at += sizeof kCrRemark - 1;
  }
  std::memcpy(at, line_end_.data(), line_end_.size());
  at += line_end_.size();
  used_ = static_cast<size_t>(at - buffer_.get());
}

void DefinitionWriter::WriteOut() {
  if (used_ > 0 && !failed_) {
    failed_ = out_->Write(buffer_.get(), used_) != used_;
  }
  used_ = 0;
}

Status DefinitionWriter::Flush() {
  WriteOut();
  if (failed_) return Error::Text("error writing " + out_name_);
  return Status::Ok();
}

}  // namespace brixnel
