// Every command line is built in one place, and nothing from outside can
// end a command early and smuggle in one of its own.
#include <gtest/gtest.h>

#include <string>

#include "foundation/XError.h"
#include "online/CommandLine.h"

namespace {

TEST(CommandLine, BuildsTheLineAndItsCrLf) {
  EXPECT_EQ(CommandLine::Build("QUIT"), "QUIT\r\n");
  EXPECT_EQ(CommandLine::Build("GROUP", {"comp.lang.c"}), "GROUP comp.lang.c\r\n");
  EXPECT_EQ(CommandLine::Build("MAIL From:", {"<a@example.com>"}), "MAIL From: <a@example.com>\r\n");
  EXPECT_EQ(CommandLine::Build("NEWGROUPS", {"960101 000000", "GMT"}), "NEWGROUPS 960101 000000 GMT\r\n");
  EXPECT_EQ(CommandLine::Build("XHDR SUBJECT", {"10-20"}), "XHDR SUBJECT 10-20\r\n");
}

TEST(CommandLine, CutsAnArgumentAt400) {
  const std::string name(450, 'g');
  EXPECT_EQ(CommandLine::Build("GROUP", {name}), "GROUP " + name.substr(0, 400) + "\r\n");
}

TEST(CommandLine, RefusesLineBreaksAndZeroBytes) {
  const std::string hostile[] = {
      "alt.test\r\nQUIT",
      "<id@host>\n",
      "\rRCPT To: <victim@example.com>",
      std::string("user\0name", 9),
      // Past the cut, and still refused: the whole argument is what came in.
      std::string(500, 'a') + "\n",
  };
  for (const std::string& text : hostile) {
    EXPECT_FALSE(CommandLine::IsClean(text)) << testing::PrintToString(text);
    EXPECT_THROW(CommandLine::Build("GROUP", {text}), XError) << testing::PrintToString(text);
    EXPECT_THROW(CommandLine::Build("RCPT To:", {"<ok@example.com>", text}), XError);
    EXPECT_THROW(CommandLine::Build(text), XError);
  }
  EXPECT_TRUE(CommandLine::IsClean("tabs\tand blanks are text"));
}

}  // namespace
