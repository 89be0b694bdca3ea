#ifndef BRIXNEL_PLATFORM_SHARED_DIRECTORY_H_
#define BRIXNEL_PLATFORM_SHARED_DIRECTORY_H_

#include <cstdint>
#include <string>

#include "files/shared_directory.h"

namespace brixnel {

// The facts the rule of shared directories (files/shared_directory.h) is
// applied to, as the platform gives them.

#ifndef _WIN32
// Stores in *facts what the directory that holds the name `path` is (the
// part before its last '/', or "."); returns false if it cannot be looked
// up, in which case nothing can be opened there either.
bool LookAtDirectoryOf(const std::string& path, DirectoryFacts* facts);
// Stores the facts of the open directory `fd` in *facts; false on failure.
bool LookAtDirectory(int fd, DirectoryFacts* facts);
// The user whose files the program makes (its effective user).
uint32_t ProgramUser();
#endif

}  // namespace brixnel

#endif  // BRIXNEL_PLATFORM_SHARED_DIRECTORY_H_
