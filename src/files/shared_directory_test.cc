// The rule of shared directories, case by case; its use on a real disk is
// tested with the output files.
#include "files/shared_directory.h"

#include <gtest/gtest.h>

namespace brixnel {
namespace {

TEST(SharedDirectoryTest, TrustsOnlyTheUserAndTheDirectoryOwnerThere) {
  const DirectoryFacts shared = {true, true, 0};  // /tmp, owned by root
  const DirectoryFacts sticky_only = {true, false, 0};
  const DirectoryFacts open_only = {false, true, 0};  // writable, not sticky
  const struct {
    DirectoryFacts directory;
    uint32_t owner;
    uint32_t user;
    bool may;
  } cases[] = {
      {shared, 1000, 1000, true},    // the user's own
      {shared, 0, 1000, true},       // the directory owner's
      {shared, 65534, 1000, false},  // a third user's
      {shared, 65534, 0, false},     // root is no exception
      {sticky_only, 65534, 1000, true}, {open_only, 65534, 1000, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.may, MayUseName(c.directory, c.owner, c.user))
        << c.owner << " " << c.user;
  }
}

}  // namespace
}  // namespace brixnel
