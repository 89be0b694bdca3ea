#ifndef BRIXNEL_COMMON_NAME_FIELD_H_
#define BRIXNEL_COMMON_NAME_FIELD_H_

#include <array>
#include <cstddef>
#include <string_view>

namespace brixnel {

// A name as both tables store it: 9 bytes holding the first 9 characters of
// its token, padded with zero bytes. A token of 9 or more characters fills
// the field and leaves no zero byte.
constexpr size_t kNameFieldSize = 9;
using NameField = std::array<char, kNameFieldSize>;

// Returns the name field of `token`.
NameField MakeNameField(std::string_view token);

}  // namespace brixnel

#endif  // BRIXNEL_COMMON_NAME_FIELD_H_
