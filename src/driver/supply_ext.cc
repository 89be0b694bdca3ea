/*
 * The last dot counts only behind the last backslash: "maps.old\defs" gains the extension, "defs."
 * is left alone.
 */
#include "driver/supply_ext.h"

namespace brixnel {

void SupplyExt(std::string* name, std::string_view extension) {
  if (name->empty()) return;
  size_t dot = name->rfind('.');
  size_t backslash = name->rfind('\\');
  bool has_extension = dot != std::string::npos &&
                       (backslash == std::string::npos || dot > backslash);
  if (!has_extension) name->append(extension);
}

}  // namespace brixnel
