#ifndef BRIXNEL_DRIVER_CONVERT_H_
#define BRIXNEL_DRIVER_CONVERT_H_

#include <string>

#include "common/error.h"
#include "platform/file_system.h"

namespace brixnel {

// Converts the definition file `path` in `fs` into its tables. The file is
// read twice: the switches pass reads it for switches.lmp, the input is
// closed, and the animated pass opens it again and reads it from its start
// for animated.lmp. Headers and first characters are checked for the whole
// file by the first pass. The second reading must consume the very bytes
// the first did (compared by their checksum, to the end of the file or its
// 0x1A mark, before the terminator is appended); if not, the run fails with
// "Error reading PATH" and both tables are left without terminators. The
// first failure ends the run; tables that were started are closed with the
// records written so far, also on failure.
Status Convert(const std::string& path, FileSystem* fs);

}  // namespace brixnel

#endif  // BRIXNEL_DRIVER_CONVERT_H_
