#ifndef BRIXNEL_COMMON_CHECKSUM_H_
#define BRIXNEL_COMMON_CHECKSUM_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// Where the compiler can build code for 32-byte vectors beside the rest,
// the stripes are also run with them on the machines that have them, chosen
// when the program runs.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && \
    !defined(__EMSCRIPTEN__)
#define BRIXNEL_CHECKSUM_AVX2 1
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace brixnel {

namespace checksum_internal {

constexpr uint64_t kSeed = 0x9E3779B97F4A7C15u;
// Stripes per block of the checksum below.
constexpr size_t kBlock = 16;

// A finaliser whose every output bit depends on every input bit.
constexpr uint64_t Mix(uint64_t x) {
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9u;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBu;
  return x ^ (x >> 31);
}

// The keys of the stripes of a block, two per stripe: the even lanes take
// the first, the odd lanes the second (each pair of lanes is one vector).
struct KeyTable {
  alignas(16) uint64_t words[2 * kBlock];
};
// Returns the keys: the finaliser of successive multiples of the seed.
constexpr KeyTable MakeKeys() {
  KeyTable table = {};
  for (size_t i = 0; i < 2 * kBlock; ++i) table.words[i] = Mix(kSeed * (i + 1));
  return table;
}
inline constexpr KeyTable kKeys = MakeKeys();

}  // namespace checksum_internal

// A fast 64-bit checksum of a byte stream, for telling whether two readings
// of the same file delivered the same bytes. Not cryptographic: it guards
// against accidents (a file rewritten in place between readings), not
// against someone crafting a collision.
//
// The bytes are taken in 64-byte stripes of eight 8-byte words, word i of
// every stripe going to lane i, and the stripes in blocks of sixteen. Each
// lane keeps two sums:
//   - the sum of its words, so that a change of one word, whatever it is,
//     changes that sum by exactly as much, and no later word undoes it;
//   - the sum of one product per word: the word plus a key, its low 32 bits
//     times its high 32 bits. The key is one of a table of random-looking
//     numbers, chosen by the stripe's place in its block, so the same word
//     makes another product in another stripe: words swapped between
//     stripes, as when two lines of the same length trade places, change
//     these sums, and the products tie each bit to the others, which plain
//     sums do not. At the end of each block the product sums are scrambled
//     (a shift folded in, then a multiplication by an odd number), so that
//     blocks swapped or edited alike in different places differ too; keys
//     that grew by a constant from stripe to stripe, with no scrambling,
//     were tried and let swaps of equal lines at equal distances cancel out.
// A 32-by-32-bit multiplication is what the 16-byte vector unit of every
// x86-64 does, two at a time, so a stripe is four vectors, each a load, two
// additions, a shift and a multiplication, none waiting for the stripe
// before except through its sums; the lanes' word-at-a-time form runs on any
// machine and gives the same value. A partial stripe waits in a carry
// buffer, so the value depends only on the bytes and their order, never on
// how they were cut into Update() calls. Value() folds the length and then
// each of the sixteen sums into a finaliser, every step a bijection of what
// it folds in: inputs that differ only by trailing zero bytes differ too,
// and so do inputs that differ in any one of the sums.
//
// Words are loaded in the machine's byte order: the value is for comparing
// readings within one process and is not written anywhere.
class Checksum {
 public:
  // Bytes per stripe: one 8-byte word for each lane.
  static constexpr size_t kStripe = 64;
  // Lanes of a stripe.
  static constexpr size_t kLanes = kStripe / 8;
  // Stripes per block: the product sums are scrambled after each block.
  static constexpr size_t kBlock = checksum_internal::kBlock;

  // What the stripes so far have left: per lane the sum of its words and
  // the sum of its products, and the place of the next stripe in its block.
  struct Lanes {
    uint64_t sums[kLanes];
    uint64_t products[kLanes];
    size_t at;
  };

  // Starts the checksum of the empty stream.
  Checksum() {
    for (size_t i = 0; i < kLanes; ++i) {
      lanes_.sums[i] = kSeed * (2 * i + 1);
      lanes_.products[i] = kSeed * (2 * i + 2);
    }
    lanes_.at = 0;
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
      Stripes(carry_, 1, &lanes_);
      carried_ = 0;
    }
    size_t stripes = size / kStripe;
    Stripes(data, stripes, &lanes_);
    data += stripes * kStripe;
    size -= stripes * kStripe;
    std::memcpy(carry_, data, size);
    carried_ = size;
  }

  // Returns the checksum of the bytes appended so far.
  uint64_t Value() const {
    Lanes lanes = lanes_;
    // The carried words go to their lanes as a stripe's would; the bytes of
    // the last, partial word are padded with zeros, which the length tells
    // apart from real zero bytes.
    size_t lane = 0;
    for (size_t at = 0; at < carried_; at += 8, ++lane) {
      char word[8] = {};
      std::memcpy(word, carry_ + at, carried_ - at < 8 ? carried_ - at : 8);
      AddWord(Load(word), Key(lanes.at, lane), lane, &lanes);
    }
    uint64_t hash = checksum_internal::Mix(length_ ^ kSeed);
    for (size_t i = 0; i < kLanes; ++i) {
      hash = checksum_internal::Mix(hash ^ lanes.sums[i]);
      hash = checksum_internal::Mix(hash ^ lanes.products[i]);
    }
    return hash;
  }

  // Runs `count` whole stripes at `data` through *lanes, a word at a time.
  static void StripesByWords(const char* data, size_t count, Lanes* lanes) {
    // The lanes are kept in a local: in *lanes, they might alias the bytes
    // read, and the compiler would keep them in memory.
    Lanes local = *lanes;
    for (size_t s = 0; s < count; ++s, data += kStripe) {
      for (size_t i = 0; i < kLanes; ++i) {
        AddWord(Load(data + 8 * i), Key(local.at, i), i, &local);
      }
      if (++local.at == kBlock) {
        for (uint64_t& product : local.products) product = Scramble(product);
        local.at = 0;
      }
    }
    *lanes = local;
  }

#if defined(__SSE2__)
  // StripesByWords() with 16-byte vectors, two lanes in each; same result.
  static void StripesByVectors(const char* data, size_t count, Lanes* lanes) {
    auto load = [](const void* p) {
      return _mm_loadu_si128(static_cast<const __m128i*>(p));
    };
    __m128i s0 = load(lanes->sums), s1 = load(lanes->sums + 2);
    __m128i s2 = load(lanes->sums + 4), s3 = load(lanes->sums + 6);
    __m128i p0 = load(lanes->products), p1 = load(lanes->products + 2);
    __m128i p2 = load(lanes->products + 4), p3 = load(lanes->products + 6);
    // Two lanes of one vector: their words' sum and product sum.
    auto lane_pair = [](const char* at, __m128i key, __m128i* sums,
                        __m128i* products) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
      const __m128i w = _mm_add_epi64(v, key);
      *sums = _mm_add_epi64(*sums, v);
      *products =
          _mm_add_epi64(*products, _mm_mul_epu32(w, _mm_srli_epi64(w, 32)));
    };
    // Scramble() of both lanes: x * m is the low half of x times m plus the
    // high half times m, moved up.
    const __m128i multiplier = _mm_set1_epi64x(kScrambleMultiplier);
    auto scramble = [&multiplier](__m128i* products) {
      const __m128i x =
          _mm_xor_si128(*products, _mm_srli_epi64(*products, kScrambleShift));
      *products = _mm_add_epi64(
          _mm_mul_epu32(x, multiplier),
          _mm_slli_epi64(_mm_mul_epu32(_mm_srli_epi64(x, 32), multiplier), 32));
    };
    size_t at = lanes->at;
    while (count > 0) {
      const size_t stripes = count < kBlock - at ? count : kBlock - at;
      const __m128i* key_at =
          reinterpret_cast<const __m128i*>(checksum_internal::kKeys.words) + at;
      const __m128i* const keys_end = key_at + stripes;
      for (; key_at != keys_end; ++key_at, data += kStripe) {
        const __m128i key = _mm_load_si128(key_at);
        lane_pair(data, key, &s0, &p0);
        lane_pair(data + 16, key, &s1, &p1);
        lane_pair(data + 32, key, &s2, &p2);
        lane_pair(data + 48, key, &s3, &p3);
      }
      count -= stripes;
      at += stripes;
      if (at == kBlock) {
        scramble(&p0), scramble(&p1), scramble(&p2), scramble(&p3);
        at = 0;
      }
    }
    auto store = [](void* p, __m128i v) {
      _mm_storeu_si128(static_cast<__m128i*>(p), v);
    };
    store(lanes->sums, s0), store(lanes->sums + 2, s1);
    store(lanes->sums + 4, s2), store(lanes->sums + 6, s3);
    store(lanes->products, p0), store(lanes->products + 2, p1);
    store(lanes->products + 4, p2), store(lanes->products + 6, p3);
    lanes->at = at;
  }
#endif

#if defined(BRIXNEL_CHECKSUM_AVX2)
  // Updates of at least this many stripes (96 KiB: a read-ahead block of
  // 128 KiB, not the reader's own of 64 KiB) take StripesByAvx2() where
  // the machine has it, and smaller ones never ask: in a virtual machine
  // each question to the processor (cpuid) can cost microseconds (7.6 each
  // on the machine the figures below are from), which a run on a small file
  // would notice.
  static constexpr size_t kWideFrom = 96 * 1024 / kStripe;
  // True if this machine runs StripesByAvx2(): the processor has AVX2 and
  // the system saves the 32-byte registers. Asked once, on the first call.
  static bool HasAvx2() {
    static const bool has = [] {
      unsigned a = 0, b = 0, c = 0, d = 0;
      if (__get_cpuid(1, &a, &b, &c, &d) == 0) return false;
      constexpr unsigned kOsSaves = 1u << 27, kAvx = 1u << 28;
      if ((c & kOsSaves) == 0 || (c & kAvx) == 0) return false;
      // XCR0: the system saves the SSE (bit 1) and AVX (bit 2) state.
      unsigned low = 0, high = 0;
      __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
      (void)high;
      if ((low & 6u) != 6u) return false;
      if (__get_cpuid_max(0, nullptr) < 7) return false;
      __cpuid_count(7, 0, a, b, c, d);
      constexpr unsigned kAvx2 = 1u << 5;
      return (b & kAvx2) != 0;
    }();
    return has;
  }
  // StripesByWords() with 32-byte vectors, four lanes in each; same result.
  // Only where HasAvx2(). About half the instructions of StripesByVectors():
  // a run on 100 MB of NUL bytes, which does little but read and sum, took
  // 0.87 of the time on ext4 and 0.92 on tmpfs (two copies of each build in
  // 21 alternating rounds, each build within 2 ms of its copy).
  __attribute__((target("avx2"))) static void StripesByAvx2(const char* data,
                                                            size_t count,
                                                            Lanes* lanes) {
    __m256i s0 = _mm256_loadu_si256(reinterpret_cast<__m256i*>(lanes->sums));
    __m256i s1 =
        _mm256_loadu_si256(reinterpret_cast<__m256i*>(lanes->sums + 4));
    __m256i p0 =
        _mm256_loadu_si256(reinterpret_cast<__m256i*>(lanes->products));
    __m256i p1 =
        _mm256_loadu_si256(reinterpret_cast<__m256i*>(lanes->products + 4));
    const __m256i multiplier = _mm256_set1_epi64x(kScrambleMultiplier);
    size_t at = lanes->at;
    while (count > 0) {
      const size_t stripes = count < kBlock - at ? count : kBlock - at;
      const __m128i* key_at =
          reinterpret_cast<const __m128i*>(checksum_internal::kKeys.words) + at;
      const __m128i* const keys_end = key_at + stripes;
      for (; key_at != keys_end; ++key_at, data += kStripe) {
        // The stripe's two keys, for the even lanes and the odd ones.
        const __m256i key = _mm256_broadcastsi128_si256(_mm_load_si128(key_at));
        const __m256i v0 =
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data));
        const __m256i v1 =
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + 32));
        const __m256i w0 = _mm256_add_epi64(v0, key);
        const __m256i w1 = _mm256_add_epi64(v1, key);
        s0 = _mm256_add_epi64(s0, v0);
        s1 = _mm256_add_epi64(s1, v1);
        p0 = _mm256_add_epi64(p0,
                              _mm256_mul_epu32(w0, _mm256_srli_epi64(w0, 32)));
        p1 = _mm256_add_epi64(p1,
                              _mm256_mul_epu32(w1, _mm256_srli_epi64(w1, 32)));
      }
      count -= stripes;
      at += stripes;
      if (at == kBlock) {
        // Scramble() of every lane, as in StripesByVectors().
        const __m256i x0 =
            _mm256_xor_si256(p0, _mm256_srli_epi64(p0, kScrambleShift));
        const __m256i x1 =
            _mm256_xor_si256(p1, _mm256_srli_epi64(p1, kScrambleShift));
        p0 = _mm256_add_epi64(
            _mm256_mul_epu32(x0, multiplier),
            _mm256_slli_epi64(
                _mm256_mul_epu32(_mm256_srli_epi64(x0, 32), multiplier), 32));
        p1 = _mm256_add_epi64(
            _mm256_mul_epu32(x1, multiplier),
            _mm256_slli_epi64(
                _mm256_mul_epu32(_mm256_srli_epi64(x1, 32), multiplier), 32));
        at = 0;
      }
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(lanes->sums), s0);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(lanes->sums + 4), s1);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(lanes->products), p0);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(lanes->products + 4), p1);
    lanes->at = at;
  }
#endif

 private:
  static constexpr uint64_t kSeed = checksum_internal::kSeed;
  // Scramble() multiplies by an odd number below 2^32: a bijection that the
  // vector unit does in two 32-bit multiplications.
  static constexpr int kScrambleShift = 29;
  static constexpr long long kScrambleMultiplier = 0x9E3779B1;

  // Returns the 8 bytes at p as a word, in the machine's byte order.
  static uint64_t Load(const char* p) {
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
  }
  // The key of lane `lane` in the stripe at `at` of its block.
  static uint64_t Key(size_t at, size_t lane) {
    return checksum_internal::kKeys.words[2 * at + (lane & 1)];
  }
  // Adds `word` with `key` to lane `lane` of *lanes.
  static void AddWord(uint64_t word, uint64_t key, size_t lane, Lanes* lanes) {
    const uint64_t w = word + key;
    lanes->sums[lane] += word;
    lanes->products[lane] += (w & 0xFFFFFFFFu) * (w >> 32);
  }
  // Returns the product sum `x` scrambled at the end of a block.
  static uint64_t Scramble(uint64_t x) {
    x ^= x >> kScrambleShift;
    return x * static_cast<uint64_t>(kScrambleMultiplier);
  }
  // Runs `count` whole stripes at `data` through *lanes, the fastest way
  // this machine has.
  static void Stripes(const char* data, size_t count, Lanes* lanes) {
#if defined(BRIXNEL_CHECKSUM_AVX2)
    if (count >= kWideFrom && HasAvx2()) {
      StripesByAvx2(data, count, lanes);
      return;
    }
#endif
#if defined(__SSE2__)
    StripesByVectors(data, count, lanes);
#else
    StripesByWords(data, count, lanes);
#endif
  }

  Lanes lanes_;
  char carry_[kStripe];
  size_t carried_ = 0;
  uint64_t length_ = 0;
};

}  // namespace brixnel

#endif  // BRIXNEL_COMMON_CHECKSUM_H_
