#ifndef BRIXNEL_COMMON_CODING_H_
#define BRIXNEL_COMMON_CODING_H_

#include <cstdint>

namespace brixnel {

// Little-endian encoders and decoders. The tables are read on other
// machines, so numbers are always written and read byte by byte, never as a
// native int.

// Writes the low 16 bits of `value` to dst[0..1], least significant first.
inline void EncodeFixed16(char* dst, uint32_t value) {
  dst[0] = static_cast<char>(value & 0xFF);
  dst[1] = static_cast<char>((value >> 8) & 0xFF);
}

// Writes `value` to dst[0..3], least significant byte first.
inline void EncodeFixed32(char* dst, uint32_t value) {
  dst[0] = static_cast<char>(value & 0xFF);
  dst[1] = static_cast<char>((value >> 8) & 0xFF);
  dst[2] = static_cast<char>((value >> 16) & 0xFF);
  dst[3] = static_cast<char>((value >> 24) & 0xFF);
}

// Returns the 16-bit value stored at src[0..1], least significant first.
inline uint32_t DecodeFixed16(const char* src) {
  const auto* b = reinterpret_cast<const unsigned char*>(src);
  return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8;
}

// Returns the 32-bit value stored at src[0..3], least significant first.
inline uint32_t DecodeFixed32(const char* src) {
  const auto* b = reinterpret_cast<const unsigned char*>(src);
  return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
         static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
}

// Returns the 64-bit value stored at src[0..7], least significant first: the
// word-at-a-time tests of name fields load eight bytes at once so, and
// compilers make one load of it where the machine is little-endian.
inline uint64_t DecodeFixed64(const char* src) {
  return static_cast<uint64_t>(DecodeFixed32(src)) |
         static_cast<uint64_t>(DecodeFixed32(src + 4)) << 32;
}

// Writes `value` to dst[0..7], least significant byte first.
inline void EncodeFixed64(char* dst, uint64_t value) {
  EncodeFixed32(dst, static_cast<uint32_t>(value));
  EncodeFixed32(dst + 4, static_cast<uint32_t>(value >> 32));
}

}  // namespace brixnel

#endif  // BRIXNEL_COMMON_CODING_H_
