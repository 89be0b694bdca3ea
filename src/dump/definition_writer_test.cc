// The definition writer: the quick copy of plain records writes the bytes
// the general path writes, and large texts reach the sink whole or up to
// the write that failed.
#include "dump/definition_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "test_util.h"

namespace brixnel {
namespace {

using namespace std::string_literals;

// Returns the text of a writer given one data line of `record`.
std::string Written(const TableRecord& record, int number_width,
                    const char* line_end) {
  std::string text;
  TextSink sink(&text);
  DefinitionWriter writer(&sink, "standard output", line_end);
  writer.WriteDataLine(record, number_width);
  EXPECT_TRUE(writer.Flush().ok());
  return text;
}

TEST(DefinitionWriterTest, PlainRecordsAreWrittenAsAnyOther) {
  // The fields as a table holds them: the names, then zero bytes.
  const std::string first_field = "ABCDEFGHI";
  const std::string second_field = "abcdefghi";
  const uint32_t numbers[] = {0,     7,       42,         999,
                              65535, 1234567, 2147483647, 4294967295u};
  // The column remark of each width, then its data lines' layout.
  struct Width {
    int width;
    std::string remark;
  };
  const Width widths[] = {{7, "; number first      second"},
                          {10, "; number    first      second"}};
  for (const Width& w : widths) {
    for (const char* line_end : {"\n", "\r\n"}) {
      for (uint32_t number : numbers) {
        const std::string digits = std::to_string(number);
        if (digits.size() > static_cast<size_t>(w.width)) continue;
        for (size_t first = 1; first <= 9; ++first) {
          for (size_t second = 1; second <= 9; ++second) {
            std::string first_bytes =
                first_field.substr(0, first) + std::string(9 - first, '\0');
            std::string second_bytes =
                second_field.substr(0, second) + std::string(9 - second, '\0');
            TableRecord record;
            record.section = SectionKind::Flats;
            record.first = std::string_view(first_bytes.data(), first);
            record.second = std::string_view(second_bytes.data(), second);
            record.number = number;
            const std::string expected =
                w.remark + line_end + digits +
                std::string(static_cast<size_t>(w.width) - digits.size(), ' ') +
                "  " + first_field.substr(0, first) +
                std::string(9 - first, ' ') + "  " +
                second_field.substr(0, second) + line_end;
            EXPECT_EQ(expected, Written(record, w.width, line_end));
            record.plain = true;
            EXPECT_EQ(expected, Written(record, w.width, line_end));
          }
        }
      }
    }
  }
}

TEST(DefinitionWriterTest, PlainLinesFillBlocksLikeAnyOther) {
  // Enough lines to cross the 64 KiB block several times, each as the
  // general path and as the quick copy writes it.
  std::string general, quick;
  TextSink general_sink(&general), quick_sink(&quick);
  DefinitionWriter general_writer(&general_sink, "general", "\r\n");
  DefinitionWriter quick_writer(&quick_sink, "quick", "\r\n");
  const std::string field = "NAME\0\0\0\0\0"s;
  for (uint32_t i = 0; i < 20000; ++i) {
    TableRecord record;
    record.section = SectionKind::Textures;
    record.first = std::string_view(field.data(), 4);
    record.second = std::string_view(field.data(), 4);
    record.number = i * 977;
    general_writer.WriteDataLine(record, 8);
    record.plain = true;
    quick_writer.WriteDataLine(record, 8);
  }
  ASSERT_TRUE(general_writer.Flush().ok());
  ASSERT_TRUE(quick_writer.Flush().ok());
  EXPECT_GT(general.size(), 4u * 64 * 1024);
  EXPECT_EQ(general, quick);
}

// Keeps what it is given up to `limit` bytes; a write that reaches the
// limit is taken short, and any write after that is counted.
class LimitedSink : public ByteSink {
 public:
  explicit LimitedSink(size_t limit) : limit_(limit) {}
  size_t Write(const char* data, size_t size) override {
    if (failed_) ++writes_after_failure_;
    const size_t taken = std::min(size, limit_ - text_.size());
    text_.append(data, taken);
    failed_ = taken < size;
    return taken;
  }
  bool Close() override { return true; }
  const std::string& text() const { return text_; }
  int writes_after_failure() const { return writes_after_failure_; }

 private:
  size_t limit_;
  std::string text_;
  bool failed_ = false;
  int writes_after_failure_ = 0;
};

// Writes `lines` data lines of the same names to `sink`; returns Flush().
Status WriteLines(ByteSink* sink, uint32_t lines) {
  DefinitionWriter writer(sink, "d.DAT", "\r\n");
  const std::string field = "SW1BRCOM\0"s;
  for (uint32_t i = 0; i < lines; ++i) {
    TableRecord record;
    record.section = SectionKind::Switches;
    record.first = std::string_view(field.data(), 8);
    record.second = std::string_view(field.data(), 8);
    record.number = i;
    record.plain = true;
    writer.WriteDataLine(record, 8);
  }
  return writer.Flush();
}

TEST(DefinitionWriterTest, LargeTextsAreWrittenWholeOrUpToTheFailedWrite) {
  // About 4.6 MB: the first block, then blocks written behind.
  constexpr uint32_t kLines = 150000;
  std::string whole;
  TextSink whole_sink(&whole);
  ASSERT_TRUE(WriteLines(&whole_sink, kLines).ok());
  EXPECT_GT(whole.size(), 4u * 1024 * 1024);
  EXPECT_EQ(0u, whole.find("; number  first      second\r\n"
                           "0         SW1BRCOM   SW1BRCOM\r\n"));
  // Limits in the first block, at its end, in a block behind and at the
  // end of the text. A failure leaves a prefix and stops the writing.
  for (size_t limit : {size_t{1000}, size_t{64 * 1024}, size_t{2500000},
                       whole.size() - 1, whole.size()}) {
    SCOPED_TRACE(limit);
    LimitedSink sink(limit);
    const Status status = WriteLines(&sink, kLines);
    if (limit < whole.size()) {
      EXPECT_EQ("error writing d.DAT", MessageOf(status));
    } else {
      EXPECT_TRUE(status.ok());
    }
    EXPECT_EQ(whole.substr(0, limit), sink.text());
    EXPECT_EQ(0, sink.writes_after_failure());
  }
}

}  // namespace
}  // namespace brixnel
