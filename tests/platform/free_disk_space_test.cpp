// The free disk space: the system's answer, and a scripted source in its place.
#include <gtest/gtest.h>

#include "platform/FreeDiskSpace.h"

namespace {

TEST(FreeDiskSpaceTest, SystemAnswerAndScriptedSource) {
  EXPECT_GT(GetFreeDiskSpace("/tmp"), 0u);
  EXPECT_EQ(GetFreeDiskSpace("/no/such/directory/here"), 0u) << "unknown counts as full";

  std::string asked;
  SetFreeDiskSpaceSource([&](const std::string& path) {
    asked = path;
    return std::uint64_t{5000000000};  // past 32 bits
  });
  EXPECT_EQ(GetFreeDiskSpace("/home/x/"), 5000000000u);
  EXPECT_EQ(asked, "/home/x/");
  EXPECT_TRUE(SetFreeDiskSpaceSource({}));  // hands back the scripted one
  EXPECT_EQ(GetFreeDiskSpace("/no/such/directory/here"), 0u);
}

}  // namespace
