#include "platform/shared_directory.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>

#include "platform/table_lock.h"  // DirectoryOf
#endif

namespace brixnel {

#ifndef _WIN32
namespace {

void FactsOf(const struct stat& st, DirectoryFacts* facts) {
  facts->sticky = (st.st_mode & S_ISVTX) != 0;
  facts->writable_by_all = (st.st_mode & S_IWOTH) != 0;
  facts->owner = static_cast<uint32_t>(st.st_uid);
}

}  // namespace

bool LookAtDirectoryOf(const std::string& path, DirectoryFacts* facts) {
  struct stat st;
  if (::stat(DirectoryOf(path).c_str(), &st) != 0) return false;
  FactsOf(st, facts);
  return true;
}

bool LookAtDirectory(int fd, DirectoryFacts* facts) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return false;
  FactsOf(st, facts);
  return true;
}

uint32_t ProgramUser() { return static_cast<uint32_t>(::geteuid()); }
#endif

}  // namespace brixnel
