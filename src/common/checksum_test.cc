#include "common/checksum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace brixnel {
namespace {

uint64_t ChecksumOf(const std::string& bytes) {
  Checksum checksum;
  checksum.Update(bytes.data(), bytes.size());
  return checksum.Value();
}

std::string RandomBytes(size_t size, std::mt19937* rng) {
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>((*rng)() & 0xFF);
  return bytes;
}

TEST(ChecksumTest, DependsOnlyOnTheBytesNotOnHowTheyArrive) {
  std::mt19937 rng(20261223);
  const std::string input = RandomBytes(1000, &rng);
  const uint64_t whole = ChecksumOf(input);
  // Pieces of every size from 1 byte to more than two stripes, and random
  // cuts, including empty updates.
  for (size_t piece = 1; piece <= 2 * Checksum::kStripe + 3; ++piece) {
    Checksum checksum;
    for (size_t at = 0; at < input.size(); at += piece) {
      checksum.Update(input.data() + at, std::min(piece, input.size() - at));
    }
    EXPECT_EQ(whole, checksum.Value()) << "pieces of " << piece;
  }
  for (int round = 0; round < 200; ++round) {
    Checksum checksum;
    for (size_t at = 0; at < input.size();) {
      size_t piece = std::min<size_t>(rng() % 150, input.size() - at);
      checksum.Update(input.data() + at, piece);
      at += piece;
    }
    EXPECT_EQ(whole, checksum.Value()) << "round " << round;
  }
  // Updates large enough for the wide vectors, where the machine has
  // them, give what small ones give.
  const std::string large = RandomBytes(300000, &rng);
  for (size_t piece : {size_t{1000}, size_t{100000}}) {
    Checksum checksum;
    for (size_t at = 0; at < large.size(); at += piece) {
      checksum.Update(large.data() + at, std::min(piece, large.size() - at));
    }
    EXPECT_EQ(ChecksumOf(large), checksum.Value()) << "pieces of " << piece;
  }
  // Value() does not disturb what follows.
  Checksum checksum;
  checksum.Update(input.data(), 100);
  (void)checksum.Value();
  checksum.Update(input.data() + 100, input.size() - 100);
  EXPECT_EQ(whole, checksum.Value());
}

TEST(ChecksumTest, TellsApartInputsOfEqualLength) {
  const std::string a =
      "[SWITCHES]\r\n1 LEVERA1 LEVERA2\r\n2 PANELRD PANELGN\r\n";
  const std::string b =
      "[SWITCHES]\r\n2 PANELRD PANELGN\r\n1 LEVERA1 LEVERA2\r\n";
  ASSERT_EQ(a.size(), b.size());
  EXPECT_NE(ChecksumOf(a), ChecksumOf(b));
  // Whole stripes swapped, and words swapped within a stripe and within the
  // 16 bytes of one vector.
  std::mt19937 rng(7);
  const std::string s1 = RandomBytes(64, &rng), s2 = RandomBytes(64, &rng);
  EXPECT_NE(ChecksumOf(s1 + s2), ChecksumOf(s2 + s1));
  EXPECT_NE(ChecksumOf(s1),
            ChecksumOf(s1.substr(8, 8) + s1.substr(0, 8) + s1.substr(16)));
  EXPECT_NE(ChecksumOf(s1), ChecksumOf(s1.substr(0, 16) + s1.substr(24, 8) +
                                       s1.substr(16, 8) + s1.substr(32)));
  // Every single-bit change of a 200-byte input, across whole stripes, the
  // carried words and the last partial word, gives a value of its own.
  const std::string base = RandomBytes(200, &rng);
  std::set<uint64_t> seen = {ChecksumOf(base)};
  for (size_t i = 0; i < base.size(); ++i) {
    for (int bit = 0; bit < 8; ++bit) {
      std::string changed = base;
      changed[i] = static_cast<char>(changed[i] ^ (1 << bit));
      EXPECT_TRUE(seen.insert(ChecksumOf(changed)).second)
          << "byte " << i << " bit " << bit;
    }
  }
}

// Definition text of `count` (at most 100) lines of 16 bytes each, so that
// lines four apart sit at the same place of their stripes.
std::string EqualLines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    const std::string two = {static_cast<char>('0' + i / 10),
                             static_cast<char>('0' + i % 10)};
    text += two + " SW" + two + "ON SWOF\r\n";
  }
  return text;
}

TEST(ChecksumTest, TellsApartEveryEditOfOneByteOrOneLine) {
  // Each byte of a text set to each other value, each byte removed, and a
  // byte inserted before each; each pair of lines of a longer text, over a
  // block's end, swapped; and in a text made of one block twice, a byte of
  // one copy changed, or the same byte of the other. Edits that give the
  // same text are counted once; every text gets a value of its own.
  const std::string text = EqualLines(24);
  std::set<std::string> texts = {text};
  for (size_t i = 0; i < text.size(); ++i) {
    for (int value = 0; value < 256; ++value) {
      std::string changed = text;
      changed[i] = static_cast<char>(value);
      texts.insert(changed);
    }
    texts.insert(text.substr(0, i) + text.substr(i + 1));
    texts.insert(text.substr(0, i) + "x" + text.substr(i));
  }
  const std::string longer = EqualLines(80);
  ASSERT_GT(longer.size(), Checksum::kBlock * Checksum::kStripe);
  for (size_t i = 0; i < 80; ++i) {
    for (size_t j = i + 1; j < 80; ++j) {
      std::string swapped = longer;
      swapped.replace(16 * i, 16, longer, 16 * j, 16);
      swapped.replace(16 * j, 16, longer, 16 * i, 16);
      texts.insert(swapped);
    }
  }
  const std::string block = EqualLines(Checksum::kBlock * 4);
  ASSERT_EQ(block.size(), Checksum::kBlock * Checksum::kStripe);
  for (size_t i = 0; i < 2 * block.size(); ++i) {
    std::string changed = block + block;
    changed[i] = '#';
    texts.insert(changed);
  }
  const size_t edits = text.size() * 257 + 80 * 79 / 2 + 2 * block.size();
  ASSERT_GT(texts.size(), edits * 9 / 10);
  std::set<uint64_t> values;
  for (const std::string& t : texts) values.insert(ChecksumOf(t));
  EXPECT_EQ(values.size(), texts.size());
}

TEST(ChecksumTest, WordsAndVectorsAgree) {
  // The word-at-a-time stripes, which other machines run, give the lanes
  // that the vector ones give, of either width; the value is made from the
  // lanes alone.
  using Stripes = void (*)(const char*, size_t, Checksum::Lanes*);
  std::vector<std::pair<const char*, Stripes>> forms;
#if defined(__SSE2__)
  forms.emplace_back("16-byte vectors", &Checksum::StripesByVectors);
#endif
#if defined(BRIXNEL_CHECKSUM_AVX2)
  if (Checksum::HasAvx2()) {
    forms.emplace_back("32-byte vectors", &Checksum::StripesByAvx2);
  }
#endif
  if (forms.empty()) GTEST_SKIP() << "no vector stripes on this machine";
  for (const auto& [name, stripes_by] : forms) {
    SCOPED_TRACE(name);
    std::mt19937 rng(5);
    for (int round = 0; round < 50; ++round) {
      Checksum::Lanes by_words, by_vectors;
      for (size_t i = 0; i < Checksum::kLanes; ++i) {
        by_words.sums[i] = by_vectors.sums[i] = uint64_t{rng()} << 32 | rng();
        by_words.products[i] = by_vectors.products[i] = rng();
      }
      // Starting anywhere in a block, and running over block ends.
      by_words.at = by_vectors.at = rng() % Checksum::kBlock;
      const size_t stripes = rng() % (3 * Checksum::kBlock);
      const std::string bytes = RandomBytes(stripes * Checksum::kStripe, &rng);
      Checksum::StripesByWords(bytes.data(), stripes, &by_words);
      stripes_by(bytes.data(), stripes, &by_vectors);
      EXPECT_EQ(by_words.at, by_vectors.at);
      for (size_t i = 0; i < Checksum::kLanes; ++i) {
        EXPECT_EQ(by_words.sums[i], by_vectors.sums[i]) << round << " " << i;
        EXPECT_EQ(by_words.products[i], by_vectors.products[i])
            << round << " " << i;
      }
    }
  }
}

TEST(ChecksumTest, CountsTheLength) {
  // Zero bytes pad the last word, so the length must tell these apart.
  std::set<uint64_t> seen;
  for (size_t size = 0; size <= 2 * Checksum::kStripe + 1; ++size) {
    EXPECT_TRUE(seen.insert(ChecksumOf(std::string(size, '\0'))).second)
        << size;
  }
}

}  // namespace
}  // namespace brixnel
