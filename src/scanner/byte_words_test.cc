/*
 * Checks the byte tests that work on whole words or vectors against plain loops over single bytes,
 * so that a stray carry or borrow shows as a differing bit. TestWords() feeds the eight-byte
 * checks, while the mask and digit tests make their own input. The generators have fixed seeds, so
 * a failure repeats on the next run.
 */
#include "scanner/byte_words.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace brixnel {
namespace {

// The flag word of `bytes` under `test`, byte by byte.
template <typename Test>
uint64_t FlagsByByte(const char* bytes, Test test) {
  // Only the high bit of a byte is ever set here, so comparing whole words also checks that the
  // other 56 bits are clear.
  uint64_t flags = 0;
  for (int i = 0; i < 8; ++i) {
    if (test(static_cast<unsigned char>(bytes[i])))
      flags |= uint64_t{0x80} << (8 * i);
  }
  return flags;
}

// Every byte value at every position, among random neighbours, and words of
// few distinct bytes, so that neighbouring matches and borrows occur.
std::vector<std::string> TestWords() {
  std::mt19937 rng(42);
  // 0x80, 0xA0 and 0xAC are NUL, space and comma with the high bit added, which a test of the low
  // seven bits alone would confuse with them; '/' and ':' lie just outside the digits.
  const char interesting[] = {0,
                              1,
                              '\t',
                              '\n',
                              ' ',
                              ',',
                              '0',
                              '9',
                              ':',
                              '/',
                              0x7F,
                              static_cast<char>(0x80),
                              static_cast<char>(0xA0),
                              static_cast<char>(0xAC),
                              static_cast<char>(0xFF)};
  std::vector<std::string> words;
  for (int value = 0; value < 256; ++value) {
    for (int at = 0; at < 8; ++at) {
      std::string word(8, '\0');
      for (char& c : word) c = static_cast<char>(rng());
      word[static_cast<size_t>(at)] = static_cast<char>(value);
      words.push_back(word);
    }
  }
  for (int round = 0; round < 20000; ++round) {
    std::string word(8, '\0');
    for (char& c : word) c = interesting[rng() % sizeof interesting];
    words.push_back(word);
  }
  return words;
}

TEST(ByteWordsTest, FlagsMatchTheByteByByteTests) {
  for (const std::string& word : TestWords()) {
    const char* p = word.data();
    uint64_t w = LoadWord(p);
    EXPECT_EQ(FlagsByByte(p, [](unsigned c) { return c == 0; }), ZeroBytes(w));
    EXPECT_EQ(
        FlagsByByte(
            p, [](unsigned c) { return c == ' ' || c == '\t' || c == ','; }),
        DelimiterBytes(w));
    EXPECT_EQ(FlagsByByte(p, [](unsigned c) { return c < '0' || c > '9'; }),
              NonDigitBytes(w));
    uint64_t zeros = ZeroBytes(w);
    unsigned gathered = 0;
    for (int i = 0; i < 8; ++i) {
      // Byte i's flag is bit 8 * i + 7: for byte 2, bit 23 of the flag word becomes bit 2.
      if (zeros >> (8 * i + 7) & 1) gathered |= 1u << i;
    }
    EXPECT_EQ(gathered, GatherFlags(zeros));
    char stored[8];
    StoreWord(stored, w);
    // A wrong byte order in both load and store would cancel out here; the flag positions compared
    // above would show it.
    EXPECT_EQ(word, std::string(stored, 8));
  }
}

TEST(ByteWordsTest, MasksOf32BytesMatchByteByByte) {
  std::mt19937 rng(5);
  const char interesting[] = {'\t',
                              '\n',
                              '\r',
                              ' ',
                              ',',
                              'a',
                              '0',
                              '9',
                              '/',
                              ':',
                              0,
                              static_cast<char>(0x8A),
                              static_cast<char>(0xAC)};
  for (int round = 0; round < 20000; ++round) {
    char bytes[32];
    for (char& c : bytes) {
      // Odd rounds draw from the short list, where matches are dense; even ones from all byte
      // values.
      c = round % 2 ? interesting[rng() % sizeof interesting]
                    : static_cast<char>(rng());
    }
    uint32_t line_feeds = 0, delimiters = 0, non_digits = 0;
    for (int i = 0; i < 32; ++i) {
      if (bytes[i] == '\n') line_feeds |= 1u << i;
      // The digit mask covers 16 bytes, so the upper half stays 0. Bytes above 0x7F count as
      // non-digits whether char is signed or not.
      if (i < 16 && (bytes[i] < '0' || bytes[i] > '9')) non_digits |= 1u << i;
      if (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == ',') {
        delimiters |= 1u << i;
      }
    }
    // The vector and the word versions alike, where both exist.
    EXPECT_EQ(line_feeds, ByteMask32(bytes, '\n'));
    EXPECT_EQ(line_feeds, ByteMask32Words(bytes, '\n'));
    EXPECT_EQ(delimiters, DelimiterMask32(bytes));
    EXPECT_EQ(delimiters, DelimiterMask32Words(bytes));
    EXPECT_EQ(non_digits, NonDigitMask16(bytes));
    EXPECT_EQ(non_digits, NonDigitMask16Words(bytes));
  }
}

TEST(ByteWordsTest, ParsesUpToEightDigits) {
  // Bytes past count must not matter: for "12 45678" with count 2, the shift by 48 bits drops the
  // last six, and 1 * 10 + 2 gives 12.
  struct Case {
    const char* bytes;  // 8 bytes
    unsigned count;
    uint32_t value;
  } cases[] = {
      {"7xxxxxxx", 1, 7},        {"0\t000000", 1, 0},
      {"12 45678", 2, 12},       {"00012,ab", 5, 12},
      {"9999999x", 7, 9999999},  {"12345678", 8, 12345678},
      {"99999999", 8, 99999999}, {"00000001", 8, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.value, ParseDigits(LoadWord(c.bytes), c.count)) << c.bytes;
  }
  std::mt19937 rng(9);
  for (int round = 0; round < 10000; ++round) {
    char bytes[8];
    unsigned count = 1 + rng() % 8;
    uint32_t value = 0;
    for (unsigned i = 0; i < 8; ++i) {
      // Random bytes past count may lie below '0' and borrow in the subtraction, but only from
      // later bytes, which the shift drops.
      bytes[i] = static_cast<char>(i < count ? '0' + rng() % 10 : rng());
      if (i < count) value = value * 10 + static_cast<uint32_t>(bytes[i] - '0');
    }
    EXPECT_EQ(value, ParseDigits(LoadWord(bytes), count));
  }
}

}  // namespace
}  // namespace brixnel
