#ifndef BRIXNEL_COMMON_DATA_LINE_H_
#define BRIXNEL_COMMON_DATA_LINE_H_

#include <cstdint>

#include "common/name_field.h"

namespace brixnel {

// The content of one data line after splitting: "number first second".
struct DataLine {
  int32_t number = 0;  // from the leading digits of the first token
  NameField first{};   // from the second token
  NameField second{};  // from the third token
};

}  // namespace brixnel

#endif  // BRIXNEL_COMMON_DATA_LINE_H_
