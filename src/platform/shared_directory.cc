/*
 * Reduces stat and fstat results to the same three facts through one helper, so a directory found
 * by path and one already open can be judged alike; Windows builds none of it.
 */
#include "platform/shared_directory.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>

#include "platform/table_lock.h"  // DirectoryOf
#endif

namespace brixnel {

#ifndef _WIN32
namespace {

DirectoryFacts FactsOf(const struct stat& st) {
  DirectoryFacts facts;
  facts.sticky = (st.st_mode & S_ISVTX) != 0;
  facts.writable_by_all = (st.st_mode & S_IWOTH) != 0;
  facts.owner = static_cast<uint32_t>(st.st_uid);
  return facts;
}

}  // namespace

FileResult<DirectoryFacts> LookAtDirectoryOf(const std::string& path) {
  struct stat st;
  // stat follows a symbolic link, so these are the facts of the directory it leads to.
  if (::stat(DirectoryOf(path).c_str(), &st) != 0) return FileProblem::kIo;
  return FactsOf(st);
}

FileResult<DirectoryFacts> LookAtDirectory(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return FileProblem::kIo;
  return FactsOf(st);
}

uint32_t ProgramUser() { return static_cast<uint32_t>(::geteuid()); }
#endif

}  // namespace brixnel
