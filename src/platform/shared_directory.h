#ifndef BRIXNEL_PLATFORM_SHARED_DIRECTORY_H_
#define BRIXNEL_PLATFORM_SHARED_DIRECTORY_H_

#include <cstdint>
#include <string>

#include "files/file_result.h"
#include "files/shared_directory.h"

namespace brixnel {

// The facts the rule of shared directories (files/shared_directory.h) is
// applied to, as the platform gives them.

#ifndef _WIN32
// Returns what the directory that holds the name `path` is (the part before
// its last '/', or "."), or why it cannot be looked up, in which case
// nothing can be opened there either.
FileResult<DirectoryFacts> LookAtDirectoryOf(const std::string& path);
// Returns the facts of the open directory `fd`, or why they cannot be read.
FileResult<DirectoryFacts> LookAtDirectory(int fd);
// The user whose files the program makes (its effective user).
uint32_t ProgramUser();
#endif

}  // namespace brixnel

#endif  // BRIXNEL_PLATFORM_SHARED_DIRECTORY_H_
