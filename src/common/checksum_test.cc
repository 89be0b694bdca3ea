#include "common/checksum.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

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
  // Whole stripes swapped, and words swapped within a stripe.
  std::mt19937 rng(7);
  const std::string s1 = RandomBytes(64, &rng), s2 = RandomBytes(64, &rng);
  EXPECT_NE(ChecksumOf(s1 + s2), ChecksumOf(s2 + s1));
  EXPECT_NE(ChecksumOf(s1),
            ChecksumOf(s1.substr(8, 8) + s1.substr(0, 8) + s1.substr(16)));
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
