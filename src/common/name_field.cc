/*
 * Copies at most kNameFieldSize characters over an already zeroed array, so short tokens need no
 * terminator.
 */
#include "common/name_field.h"

#include <algorithm>

namespace brixnel {

NameField MakeNameField(std::string_view token) {
  NameField field{};  // zero-filled: the padding
  std::copy_n(token.data(), std::min(token.size(), kNameFieldSize),
              field.begin());
  return field;
}

}  // namespace brixnel
