#ifndef BRIXNEL_PLATFORM_SHARED_DIRECTORY_H_
#define BRIXNEL_PLATFORM_SHARED_DIRECTORY_H_

#include <cstdint>
#include <string>

namespace brixnel {

// What decides whether the names in a directory may be trusted.
struct DirectoryFacts {
  bool sticky = false;           // only a name's owner may remove it
  bool writable_by_all = false;  // anyone may add a name
  uint32_t owner = 0;
};

// Returns true if `directory` is shared: sticky and writable by all.
inline bool IsShared(const DirectoryFacts& directory) {
  return directory.sticky && directory.writable_by_all;
}

// The rule of shared directories (sticky and writable by all, such as
// /tmp), applied whatever the kernel's own setting: there, anyone may
// place a name beforehand, so a symbolic link is followed, and an existing
// file opened for writing, only when its owner (`owner`) is the user who
// runs the program (`user`) or the directory's owner. Returns true if that
// use is allowed; always outside a shared directory.
bool MayUseName(const DirectoryFacts& directory, uint32_t owner, uint32_t user);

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
