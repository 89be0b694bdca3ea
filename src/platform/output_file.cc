// The platform-neutral part of OutputFile; the rest is in
// output_file_posix.cc and output_file_windows.cc.
#include "platform/output_file.h"

#include <chrono>
#include <cstdio>
#include <random>

namespace brixnel {

std::string FreshTemporaryName(const std::string& path) {
  // The random device alone is not trusted to be random on every platform
  // (some return a fixed sequence), so the clock, a counter and an address
  // are mixed in; a name that is taken anyway is simply tried again.
  static uint64_t counter = 0;
  uint64_t value = 0;
  try {
    std::random_device device;
    value = (static_cast<uint64_t>(device()) << 32) ^ device();
  } catch (...) {
    // No random device: the other sources and the retries must do.
  }
  value ^= static_cast<uint64_t>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count());
  value ^= reinterpret_cast<uintptr_t>(&counter) * 0x9E3779B97F4A7C15ull;
  value += ++counter * 0xBF58476D1CE4E5B9ull;
  value ^= value >> 31;
  value *= 0x94D049BB133111EBull;
  value ^= value >> 29;
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016llx",
                static_cast<unsigned long long>(value));
  return path + ".tmp" + digits;
}

}  // namespace brixnel
