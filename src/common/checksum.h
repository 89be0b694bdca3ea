#ifndef BRIXNEL_COMMON_CHECKSUM_H_
#define BRIXNEL_COMMON_CHECKSUM_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace brixnel {

// A fast 64-bit checksum of a byte stream, for telling whether two readings
// of the same file delivered the same bytes. Not cryptographic: it guards
// against accidents (a file rewritten in place between readings), not
// against someone crafting a collision.
//
// The bytes are taken in 64-byte stripes, eight 8-byte words feeding eight
// independent lanes, so that the multiplications of one stripe overlap and
// the checksum keeps up with memory. A lane step multiplies the word before
// it meets the lane, then rotates the lane and multiplies it again. Both
// multiplications are needed: a single one maps a change in the top bit to
// the same single-bit change whatever the other bits, which a later word
// could cancel exactly; here a changed word leaves a change in its lane that
// depends on the lane's bits. A partial stripe waits
// in a carry buffer, so the value depends only on the bytes and their order,
// never on how they were cut into Update() calls. Value() folds in the
// length, so inputs that differ only by trailing zero bytes differ too.
//
// Words are loaded in the machine's byte order: the value is for comparing
// readings within one process and is not written anywhere.
class Checksum {
 public:
  // Bytes per stripe: one 8-byte word for each lane.
  static constexpr size_t kStripe = 64;

  // Starts the checksum of the empty stream.
  Checksum() {
    for (size_t i = 0; i < kLanes; ++i) lanes_[i] = kSeed * (2 * i + 1);
  }

  // Appends `size` bytes at `data` to the stream.
  void Update(const char* data, size_t size) {
    if (size == 0) return;
    length_ += size;
    if (carried_ > 0) {
      size_t take = kStripe - carried_;
      if (take > size) take = size;
      std::memcpy(carry_ + carried_, data, take);
      carried_ += take;
      data += take;
      size -= take;
      if (carried_ < kStripe) return;
      Stripes(carry_, 1);
      carried_ = 0;
    }
    size_t stripes = size / kStripe;
    Stripes(data, stripes);
    data += stripes * kStripe;
    size -= stripes * kStripe;
    std::memcpy(carry_, data, size);
    carried_ = size;
  }

  // Returns the checksum of the bytes appended so far.
  uint64_t Value() const {
    uint64_t lanes[kLanes];
    std::memcpy(lanes, lanes_, sizeof lanes);
    // The carried words go to their lanes as a stripe would; the bytes of
    // the last, partial word are padded with zeros, which the length tells
    // apart from real zero bytes.
    size_t lane = 0;
    for (size_t at = 0; at < carried_; at += 8, ++lane) {
      char word[8] = {};
      std::memcpy(word, carry_ + at, carried_ - at < 8 ? carried_ - at : 8);
      lanes[lane] = Step(lanes[lane], Load(word));
    }
    uint64_t hash = Mix(length_ ^ kSeed);
    for (size_t i = 0; i < kLanes; ++i) {
      hash = Mix(hash ^ Rotate(lanes[i], static_cast<int>(7 * i)));
    }
    return hash;
  }

 private:
  static constexpr size_t kLanes = kStripe / 8;
  static_assert(kLanes == 8, "Stripes() runs eight lanes");
  static constexpr uint64_t kSeed = 0x9E3779B97F4A7C15u;
  // Odd, so that multiplying by them is a bijection.
  static constexpr uint64_t kWordMultiplier = 0xC2B2AE3D27D4EB4Fu;
  static constexpr uint64_t kLaneMultiplier = 0x9E3779B185EBCA87u;

  static uint64_t Load(const char* p) {
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
  }
  static uint64_t Rotate(uint64_t x, int r) {
    return r == 0 ? x : (x << r) | (x >> (64 - r));
  }
  static uint64_t Step(uint64_t lane, uint64_t word) {
    return Rotate(lane + word * kWordMultiplier, 31) * kLaneMultiplier;
  }
  // A finaliser whose every output bit depends on every input bit.
  static uint64_t Mix(uint64_t x) {
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9u;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBu;
    return x ^ (x >> 31);
  }

  // Runs `count` whole stripes at `data` through the lanes. The lanes are
  // kept in locals: stored into the object, they might alias the bytes
  // read, and the compiler would keep them in memory.
  void Stripes(const char* data, size_t count) {
    uint64_t a0 = lanes_[0], a1 = lanes_[1], a2 = lanes_[2], a3 = lanes_[3];
    uint64_t a4 = lanes_[4], a5 = lanes_[5], a6 = lanes_[6], a7 = lanes_[7];
    for (size_t s = 0; s < count; ++s, data += kStripe) {
      a0 = Step(a0, Load(data));
      a1 = Step(a1, Load(data + 8));
      a2 = Step(a2, Load(data + 16));
      a3 = Step(a3, Load(data + 24));
      a4 = Step(a4, Load(data + 32));
      a5 = Step(a5, Load(data + 40));
      a6 = Step(a6, Load(data + 48));
      a7 = Step(a7, Load(data + 56));
    }
    lanes_[0] = a0, lanes_[1] = a1, lanes_[2] = a2, lanes_[3] = a3;
    lanes_[4] = a4, lanes_[5] = a5, lanes_[6] = a6, lanes_[7] = a7;
  }

  uint64_t lanes_[kLanes];
  char carry_[kStripe];
  size_t carried_ = 0;
  uint64_t length_ = 0;
};

}  // namespace brixnel

#endif  // BRIXNEL_COMMON_CHECKSUM_H_
