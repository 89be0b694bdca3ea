#include "dump/definition_writer.h"

#include <cstring>
#include <utility>

#include "common/coding.h"
#include "common/invariant.h"
#include "common/name_field.h"
#include "common/one_line.h"

namespace brixnel {
namespace {

constexpr uint64_t kLowBits = 0x0101010101010101u;

constexpr char kColumnGap[] = "  ";
constexpr size_t kColumnGapSize = sizeof kColumnGap - 1;

// The trailing remark of a name holding bytes an editor may not keep:
// " ; bytes an editor may change: first name 1=0D 4=E9, second name 9=0D".
constexpr char kBytesRemark[] = " ; bytes an editor may change:";
constexpr char kFirstLabel[] = " first name";
constexpr char kSecondLabel[] = " second name";
// The longest data line: 10 digits, two gaps, two names, and the remark
// with all 18 name bytes in it (" P=XX" each).
constexpr size_t kLongestDataLine =
    10 + 2 * kColumnGapSize + 2 * kNameFieldSize + sizeof kBytesRemark - 1 +
    sizeof kFirstLabel - 1 + 1 + sizeof kSecondLabel - 1 +
    2 * kNameFieldSize * 5;
static_assert(kLongestDataLine <= kMaxLineSize,
              "a data line must stay one piece for brixnel");

// "00" to "99": the decimal digits are written two at a time.
struct DigitPairs {
  char text[200];
};
constexpr DigitPairs MakeDigitPairs() {
  DigitPairs pairs = {};
  for (int i = 0; i < 100; ++i) {
    pairs.text[2 * i] = static_cast<char>('0' + i / 10);
    pairs.text[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}
constexpr DigitPairs kDigitPairs = MakeDigitPairs();

// The bytes of a number column: the digits, then spaces to the 16th byte.
constexpr size_t kNumberColumn = 16;
static_assert(10 + kColumnGapSize <= kNumberColumn,
              "a number column holds 10 digits and a gap");

// Writes the decimal digits of `value` at `out`, followed by spaces up to
// out[kNumberColumn]; out[kNumberColumn, 10 + kNumberColumn) is scratch.
// The digits go right-aligned to out[10], from the last pair back, one
// division per pair, and then move to out[0] at a fixed size. Against one
// digit at a time and a loop of padding spaces: brixdump of the benchmark's
// large tables 0.93 of the time (0.89 --lenient; 6 % fewer instructions).
void WriteNumberColumn(uint32_t value, char* out) {
  char* const end = out + 10;
  std::memset(end, ' ', kNumberColumn);
  char* at = end;
  while (value >= 100) {
    const uint32_t pair = value % 100;
    value /= 100;
    at -= 2;
    std::memcpy(at, kDigitPairs.text + 2 * pair, 2);
  }
  if (value >= 10) {
    at -= 2;
    std::memcpy(at, kDigitPairs.text + 2 * value, 2);
  } else {
    *--at = static_cast<char>('0' + value);
  }
  std::memmove(out, at, kNumberColumn);
}

// Returns the length of the well-formed UTF-8 sequence at name[i], or 0 if
// none starts there.
size_t Utf8Length(std::string_view name, size_t i) {
  auto at = [&](size_t k) { return static_cast<unsigned char>(name[k]); };
  const unsigned char c = at(i);
  size_t length;
  unsigned char low = 0x80, high = 0xBF;  // the bounds of the second byte
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3;
    if (c == 0xE0) low = 0xA0;   // no overlong forms
    if (c == 0xED) high = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  if (i + length > name.size()) return 0;
  if (at(i + 1) < low || at(i + 1) > high) return 0;
  for (size_t k = i + 2; k < i + length; ++k) {
    if (at(k) < 0x80 || at(k) > 0xBF) return 0;
  }
  return length;
}

// Returns true if an editor may show or keep every byte of `name` as it is.
bool IsPlainText(std::string_view name) {
  for (char c : name) {
    auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b >= 0x7F) return false;
  }
  return true;
}

// Stores in positions[] the positions (from 0) of the bytes of `name` that
// an editor may not keep; returns their count.
size_t FindEditorBytes(std::string_view name, size_t positions[]) {
  size_t count = 0;
  for (size_t i = 0; i < name.size();) {
    auto b = static_cast<unsigned char>(name[i]);
    size_t length = b >= 0x80 ? Utf8Length(name, i) : 1;
    if (length == 0 || b < 0x20 || b == 0x7F) {
      positions[count++] = i;
      length = 1;
    }
    i += length;
  }
  return count;
}

// Writes LABEL and " P=XX" for each of the `count` bytes of `name` at
// `positions` at `out`; returns the bytes written.
size_t WriteEditorBytes(std::string_view label, std::string_view name,
                        const size_t positions[], size_t count, char* out) {
  char* at = out;
  std::memcpy(at, label.data(), label.size());
  at += label.size();
  for (size_t k = 0; k < count; ++k) {
    auto b = static_cast<unsigned char>(name[positions[k]]);
    *at++ = ' ';
    *at++ = static_cast<char>('1' + positions[k]);
    *at++ = '=';
    *at++ = kHexDigits[b >> 4];
    *at++ = kHexDigits[b & 15];
  }
  return static_cast<size_t>(at - out);
}

// Writes both names of `record` at `at`, the first padded, and the
// trailing remark on the bytes an editor may not keep if they hold any;
// returns the end of what it wrote. The general path, for records that are
// not plain.
char* WriteNames(const TableRecord& record, char* at) {
  std::memcpy(at, record.first.data(), record.first.size());
  at += record.first.size();
  for (size_t i = record.first.size(); i < kNameFieldSize; ++i) *at++ = ' ';
  std::memcpy(at, kColumnGap, kColumnGapSize);
  at += kColumnGapSize;
  std::memcpy(at, record.second.data(), record.second.size());
  at += record.second.size();
  if (!IsPlainText(record.first) || !IsPlainText(record.second)) {
    size_t first[kNameFieldSize], second[kNameFieldSize];
    const size_t n_first = FindEditorBytes(record.first, first);
    const size_t n_second = FindEditorBytes(record.second, second);
    if (n_first + n_second > 0) {
      std::memcpy(at, kBytesRemark, sizeof kBytesRemark - 1);
      at += sizeof kBytesRemark - 1;
      if (n_first > 0) {
        at += WriteEditorBytes(kFirstLabel, record.first, first, n_first, at);
      }
      if (n_second > 0) {
        if (n_first > 0) *at++ = ',';
        at +=
            WriteEditorBytes(kSecondLabel, record.second, second, n_second, at);
      }
    }
  }
  return at;
}

}  // namespace

DefinitionWriter::DefinitionWriter(ByteSink* out, std::string out_name,
                                   std::string_view line_end)
    : out_(out),
      out_name_(std::move(out_name)),
      line_end_(line_end),
      buffer_(new char[kFirstBlockSize]) {
  BRIXNEL_ASSERT(!line_end_.empty() && line_end_.size() <= 2);
}

char* DefinitionWriter::Room(size_t size) {
  if (used_ + size > capacity_) WriteOut();
  char* room = buffer_.get() + used_;
  used_ += size;
  return room;
}

void DefinitionWriter::Append(std::string_view text) {
  while (!text.empty()) {
    size_t n = text.size() < 256 ? text.size() : 256;
    std::memcpy(Room(n), text.data(), n);
    text.remove_prefix(n);
  }
}

void DefinitionWriter::WriteRemark(std::string_view text) {
  Append("; ");
  Append(text.substr(0, kMaxLineSize - 2));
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

void DefinitionWriter::WriteColumnRemark(int number_width) {
  std::string line = "; number";
  line.resize(static_cast<size_t>(number_width) + kColumnGapSize, ' ');
  line += "first";
  line.resize(line.size() - 5 + kNameFieldSize + kColumnGapSize, ' ');
  line += "second";
  Append(line);
  Append(line_end_);
}

void DefinitionWriter::WriteDataLine(const TableRecord& record,
                                     int number_width) {
  if (!columns_named_) {
    columns_named_ = true;
    WriteColumnRemark(number_width);
  }
  // Room for the longest line and a line end; used_ is then set to what
  // the line took.
  char* const start = Room(kLongestDataLine + 2);
  static_assert(10 + kNumberColumn <= kLongestDataLine + 2,
                "the number column's scratch lies in the room");
  WriteNumberColumn(record.number, start);
  char* at = start + number_width + kColumnGapSize;
  if (record.plain) {
    // Both names lie at the start of their 9-byte fields, zero bytes after
    // them: each field is copied as a word and a byte, the first with its
    // zero bytes as spaces, the second with the line end over them. Against
    // the general path below for every line: brixdump of the benchmark's
    // large tables 0.77 of the time (0.74 --lenient; 31 % fewer
    // instructions).
    const size_t first = record.first.size();
    const uint64_t kept =
        first >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * first)) - 1;
    EncodeFixed64(
        at, DecodeFixed64(record.first.data()) | (kLowBits * ' ' & ~kept));
    at[8] = first == kNameFieldSize ? record.first[8] : ' ';
    at[9] = ' ';
    at[10] = ' ';
    static_assert(kNameFieldSize + kColumnGapSize == 11, "a column of 11");
    at += kNameFieldSize + kColumnGapSize;
    EncodeFixed64(at, DecodeFixed64(record.second.data()));
    at[8] = record.second.data()[8];
    at += record.second.size();
    // Both bytes of a line end's room, whatever its length: against a loop
    // over the line end, 0.93 of the time (2.6 % fewer instructions).
    at[0] = line_end_[0];
    at[1] = line_end_[line_end_.size() - 1];
    used_ = static_cast<size_t>(at + line_end_.size() - buffer_.get());
    return;
  }
  at = WriteNames(record, at);
  std::memcpy(at, line_end_.data(), line_end_.size());
  at += line_end_.size();
  used_ = static_cast<size_t>(at - buffer_.get());
}

void DefinitionWriter::WriteOut() {
  Settle();
  const size_t size = used_;
  used_ = 0;
  if (!failure_.ok() || size == 0) return;
  if (behind_ != nullptr) {
    behind_->Start(buffer_.get(), size);
    handed_ = size;
    buffer_.swap(spare_);
    return;
  }
  WriteHere(buffer_.get(), size);
  if (tried_behind_ || !failure_.ok()) return;
  // A text of one block needs neither a thread nor large blocks. Where
  // memory or a thread is short, the first block goes on, written here.
  tried_behind_ = true;
  BlocksBehind made = BlocksBehind::Create(out_, kBlockSize);
  if (made.writer == nullptr) return;
  buffer_ = std::move(made.filling);
  spare_ = std::move(made.spare);
  behind_ = std::move(made.writer);
  capacity_ = kBlockSize;
}

void DefinitionWriter::Settle() {
  if (behind_ != nullptr && behind_->in_flight()) {
    Count(behind_->Wait(), handed_);
  }
}

void DefinitionWriter::WriteHere(const char* data, size_t size) {
  Count(out_->Write(data, size), size);
}

void DefinitionWriter::Count(size_t taken, size_t asked) {
  if (taken != asked && failure_.ok()) {
    failure_ = Error::Text("error writing " + out_name_);
  }
}

Status DefinitionWriter::Flush() {
  Settle();
  if (failure_.ok() && used_ > 0) WriteHere(buffer_.get(), used_);
  used_ = 0;
  return failure_;
}

}  // namespace brixnel
