#ifndef BRIXNEL_DRIVER_CONVERT_H_
#define BRIXNEL_DRIVER_CONVERT_H_

#include <string>

#include "common/error.h"
#include "files/file_system.h"

namespace brixnel {

// Converts the definition file `path` in `fs` into its tables. The file is
// read twice: the switches pass reads it for switches.lmp, the input is
// closed, and the animated pass opens it again and reads it from its start
// for animated.lmp. Headers and first characters are checked for the whole
// file by the first pass. The second reading must consume the very bytes
// the first did (compared by their checksum, to the end of the file or its
// 0x1A mark; after an error in the animated table's lines the rest is read
// unsplit for this); if not, the run fails with "Error reading PATH".
// Neither table gets its terminator before the readings have agreed:
// switches.lmp gets it then (also when the animated pass failed in its
// lines), animated.lmp right after. The first failure ends the run; tables
// that were started are closed with the records written so far.
Status Convert(const std::string& path, FileSystem* fs);

}  // namespace brixnel

#endif  // BRIXNEL_DRIVER_CONVERT_H_
