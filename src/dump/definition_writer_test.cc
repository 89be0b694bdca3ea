// The data lines of the definition writer: the quick copy of plain records
// writes the bytes the general path writes.
#include "dump/definition_writer.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace brixnel
