#ifndef BRIXNEL_FILES_SHARED_DIRECTORY_H_
#define BRIXNEL_FILES_SHARED_DIRECTORY_H_

#include <cstdint>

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
inline bool MayUseName(const DirectoryFacts& directory, uint32_t owner,
                       uint32_t user) {
  if (!IsShared(directory)) return true;
  return owner == user || owner == directory.owner;
}

}  // namespace brixnel

#endif  // BRIXNEL_FILES_SHARED_DIRECTORY_H_
