#ifndef BRIXNEL_COMMON_COUNT_TEXT_H_
#define BRIXNEL_COMMON_COUNT_TEXT_H_

#include <cstdint>
#include <string>

namespace brixnel {

// Returns `count` and the noun for it, singular for one: "1 byte",
// "7 bytes". `plural` is used for every other count, 0 included.
inline std::string CountText(uint64_t count, const char* singular,
                             const char* plural) {
  return std::to_string(count) + " " + (count == 1 ? singular : plural);
}

}  // namespace brixnel

#endif  // BRIXNEL_COMMON_COUNT_TEXT_H_
