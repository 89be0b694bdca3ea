#include "scanner/plain_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace brixnel {
namespace {

using namespace std::string_literals;

// The offsets MarkPlainDataLines() marks in `bytes`.
std::vector<size_t> Marked(const std::string& bytes) {
  std::vector<uint64_t> marks((bytes.size() + 63) / 64, ~uint64_t{0});
  MarkPlainDataLines(bytes.data(), bytes.size(), marks.data());
  std::vector<size_t> marked;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if ((marks[i / 64] >> (i % 64) & 1) != 0) marked.push_back(i);
  }
  return marked;
}

TEST(PlainLineTest, MarksTheDataLinesACheckHasNothingToSayAbout) {
  // Each line stands after an LF and before 64 more bytes.
  const std::string before = "[FLATS]\n";
  const std::string after = "\n" + std::string(64, ';');
  const struct {
    std::string line;
    bool marked;
  } cases[] = {
      {"1 LEVERA1 LEVERA2", true},
      {"65535 A B\r", true},  // CR LF
      {"12\tA,B \t", true},   // any delimiters, trailing blanks
      {"007 A B", true},      // leading zeros
      {"0 A B", false},       // a switch numbered 0
      {"65536 A B", false},   // past a switch number
      {"123456 A B", false},
      {"1 A A", false},  // the same name twice
      {"1 A A\r", false},
      {"1 ABCDEFGHI B", false},  // a name longer than its field
      {"1 A B ; remark", false},
      {"1 A B extra", false},
      {"1 A;B C", false},
      {"1 A", false},  // two tokens: the split fails
      {"1", false},
      {"1x A B", false},
      {" 1 A B", false},  // a leading blank
      {"1 A\x01 B", false},
      {"1 A\xC3\xA9 B", false},
      {"1 A B\0"s, false},  // a NUL
      // A CR that ends no line is a name's byte to the split; the look at
      // each piece of the line, which a mark does not spare, reports it.
      {"1 A\rB C", true},
      {"1 " + std::string(8, 'A') + " " + std::string(8, 'B'), true},
      {"1 " + std::string(8, 'A') + " " + std::string(8, 'B') + "      ", true},
      // 32 bytes with its blanks: left to the check's own look.
      {"1  " + std::string(8, 'A') + "   " + std::string(8, 'B') +
           std::string(10, ' '),
       false},
      {"1 A B C", false},
      {"\x1A", false},
      {"", false},
  };
  for (const auto& c : cases) {
    const std::vector<size_t> expected =
        c.marked ? std::vector<size_t>{before.size()} : std::vector<size_t>{};
    EXPECT_EQ(expected, Marked(before + c.line + after))
        << "\"" << c.line << "\"";
  }
}

// Whether a check, reading `raw` (a line without its LF) as a data line of
// any section, has nothing to split or report about it: the plain rules,
// a byte at a time.
bool NothingToSay(std::string_view raw) {
  if (raw.size() >= 32 || raw.find('\0') != std::string_view::npos) {
    return false;
  }
  std::string_view text = raw;
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
    text.remove_suffix(1);
  }
  size_t remark = 0;
  if (text.empty() || text[0] < '0' || text[0] > '9' ||
      !IsPlainDataLineBytewise(text, &remark) ||
      remark != std::string_view::npos) {
    return false;
  }
  std::vector<std::string_view> tokens;
  for (size_t at = 0; at < text.size();) {
    const size_t end = std::min(text.find_first_of(" \t,", at), text.size());
    if (end > at) tokens.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return tokens.size() == 3 && tokens[0].size() <= 5 &&
         std::stoi(std::string(tokens[0])) >= 1 &&
         std::stoi(std::string(tokens[0])) <= 65535 && tokens[1] != tokens[2];
}

TEST(PlainLineTest, MarksOnlyLinesTheRulesFindNothingIn) {
  std::mt19937 random(20261226);
  const char alphabet[] = "0123456789AB \t,\r;#\x01\x1A\xC3";
  int marked = 0, plain = 0;
  for (int round = 0; round < 200; ++round) {
    std::string bytes;
    std::vector<size_t> starts;
    while (bytes.size() < 4000) {
      bytes += '\n';
      starts.push_back(bytes.size());
      // Mostly lines that are nearly plain.
      std::string line = std::to_string(random() % 70000) + " A" +
                         std::to_string(random() % 3) + " A" +
                         std::to_string(random() % 3);
      for (int edits = static_cast<int>(random() % 4); edits > 0; --edits) {
        const size_t at = random() % (line.size() + 1);
        if (random() % 2 == 0 && at < line.size()) {
          line.erase(at, 1);
        } else {
          line.insert(at, 1, alphabet[random() % (sizeof alphabet - 1)]);
        }
      }
      if (random() % 8 == 0) line += '\0';
      bytes += line;
    }
    const std::vector<size_t> marks = Marked(bytes);
    for (size_t start : starts) {
      const std::string_view raw(bytes.data() + start,
                                 bytes.find('\n', start) - start);
      const bool expected = NothingToSay(raw);
      const bool got =
          std::find(marks.begin(), marks.end(), start) != marks.end();
      if (got) {
        EXPECT_TRUE(expected) << "\"" << raw << "\"";
      }
      marked += got;
      plain += expected;
    }
  }
  // Nearly every plain line away from the ends is marked.
  EXPECT_GT(marked, plain * 9 / 10);
}

TEST(PlainLineTest, MarksOnlyLinesSeenWholeWithinTheBytes) {
  const std::string line = "1 A B\n";
  std::string bytes;
  for (int i = 0; i < 40; ++i) bytes += line;
  // Not the first line, which may continue one before the bytes, nor the
  // last ones, within 64 bytes of the end.
  std::vector<size_t> expected;
  for (size_t at = line.size(); at + 64 <= bytes.size(); at += line.size()) {
    expected.push_back(at);
  }
  // A line cut off by the end of the bytes is not marked either.
  EXPECT_EQ(expected, Marked(bytes + "2 C"));
  EXPECT_EQ(std::vector<size_t>{}, Marked(line + line));
  EXPECT_EQ(std::vector<size_t>{}, Marked(""));
}

}  // namespace
}  // namespace brixnel
