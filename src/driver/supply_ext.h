#ifndef BRIXNEL_DRIVER_SUPPLY_EXT_H_
#define BRIXNEL_DRIVER_SUPPLY_EXT_H_

#include <string>
#include <string_view>

namespace brixnel {

// Appends `extension` to the file name *name when it has none of its own:
// when it holds no dot, or its last dot stands before its last backslash (a
// dot of a directory name). Only the backslash separates directories; a
// forward slash is an ordinary character. An empty name stays empty.
void SupplyExt(std::string* name, std::string_view extension);

}  // namespace brixnel

#endif  // BRIXNEL_DRIVER_SUPPLY_EXT_H_
