/*
 * Checks how message boxes get their caption, text and flags, and how yes/no questions follow the
 * user's settings. A scripted host stands in for the screen: it hands out the answers queued by a
 * test and records each box, and the tests then inspect that record. The confirmation settings
 * come from the parameter table, so the fixture opens a fresh one in a scratch directory and
 * resets it afterwards.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "foundation/MessageBox.h"
#include "foundation/ParamTable.h"
#include "support/ScriptedMessageBoxHost.h"

namespace {

class MessageBoxTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/message_box_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    ParamTable::ResetForTesting();
    ParamTable::Open((dir_ + "/vorel.ini").c_str());
  }
  void TearDown() override {
    ParamTable::ResetForTesting();
    std::filesystem::remove_all(dir_);
  }

  // Uses EXPECT because the ASSERT macros return without a value and so cannot stand in a function
  // that returns one.
  const ScriptedMessageBoxHost::Box& OnlyBox() const {
    EXPECT_EQ(host_.Boxes().size(), 1u);
    return host_.Boxes().back();
  }

  std::string dir_;
  ScriptedMessageBoxHost host_;
};

TEST_F(MessageBoxTest, PrintfFormatsAndReturnsTheAnswer) {
  host_.Answer({IDCANCEL});
  // A null caption is replaced by the program's name.
  int answer = MessageBoxPrintf(MB_OKCANCEL | MB_ICONEXCLAMATION, 7, nullptr,
                                "Attachment directory %s does not exist.", "/nowhere");
  EXPECT_EQ(answer, IDCANCEL);
  const auto& box = OnlyBox();
  EXPECT_EQ(box.flags, MB_OKCANCEL | MB_ICONEXCLAMATION);
  EXPECT_EQ(box.caption, "Marivel");
  EXPECT_EQ(box.text, "Attachment directory /nowhere does not exist.");
}

TEST_F(MessageBoxTest, PrintfCutsTheTextAtItsBuffer) {
  std::string longText(2000, 'x');
  MessageBoxPrintf(MB_OK, 0, "Save Article As", "%s!", longText.c_str());
  // The buffer holds 512 characters with the terminator, so 511 of the 2000 remain and the final
  // "!" is lost.
  EXPECT_EQ(OnlyBox().text, std::string(511, 'x'));
  EXPECT_EQ(OnlyBox().caption, "Save Article As");
}

TEST_F(MessageBoxTest, ResLoadsCaptionAndFormat) {
  MessageBoxRes(MB_OK, 0, 4262, 4260, "/tmp/vorel.ini");
  // Caption id 0 selects the default caption, as a null text does in the printf form.
  MessageBoxRes(MB_OK, 0, 0, 4260, "x");
  ASSERT_EQ(host_.Boxes().size(), 2u);
  EXPECT_EQ(host_.Boxes()[0].caption, "Internal error");
  EXPECT_EQ(host_.Boxes()[0].text, "Unable to write INI file \"/tmp/vorel.ini\".");
  EXPECT_EQ(host_.Boxes()[1].caption, "Marivel");
}

// The owner's title is used only if the flag is set, no caption is given and an owner exists;
// otherwise the given caption or the default is shown. Titles are cut to 255 characters.
TEST_F(MessageBoxTest, OwnerCaptionTakesTheOwnersTitleWhenThereIsOne) {
  MessageBoxPrintf(MB_OK | MB_OWNER_CAPTION, 0, nullptr, "no owner");
  host_.SetOwner("alt.test - Browser");
  MessageBoxPrintf(MB_OK | MB_OWNER_CAPTION, 0, nullptr, "owner");
  MessageBoxPrintf(MB_OK | MB_OWNER_CAPTION, 0, "Given", "given caption wins");
  MessageBoxPrintf(MB_OK, 0, nullptr, "flag not set");
  host_.SetOwner(std::string(300, 't'));
  MessageBoxPrintf(MB_OK | MB_OWNER_CAPTION, 0, nullptr, "long title");

  const auto& boxes = host_.Boxes();
  ASSERT_EQ(boxes.size(), 5u);
  EXPECT_EQ(boxes[0].caption, "Marivel");
  EXPECT_EQ(boxes[0].owner, nullptr);
  EXPECT_EQ(boxes[1].caption, "alt.test - Browser");
  EXPECT_NE(boxes[1].owner, nullptr);
  EXPECT_EQ(boxes[2].caption, "Given");
  EXPECT_EQ(boxes[3].caption, "Marivel");
  EXPECT_EQ(boxes[4].caption, std::string(255, 't'));
  // The flag is meant for the caption choice alone and is removed before the host sees the box.
  for (const auto& box : boxes) EXPECT_EQ(box.flags & MB_OWNER_CAPTION, 0u);
}

TEST_F(MessageBoxTest, OutsideTextsAreShownAsTheyStand) {
  // Group names and subjects may hold '%'; they must never act as a format.
  const std::string question = "Delete group \"alt.100%s.%n.%d\"?";
  AskYesNo(question);
  MessageBoxText(MB_OK, 0, nullptr, "Subject: 50% off %s");
  ASSERT_EQ(host_.Boxes().size(), 2u);
  EXPECT_EQ(host_.Boxes()[0].text, question);
  EXPECT_EQ(host_.Boxes()[1].text, "Subject: 50% off %s");
}

TEST_F(MessageBoxTest, AskYesNoDefaultButtonFollowsTheSetting) {
  host_.Answer({IDYES, IDNO, IDYES});
  EXPECT_TRUE(AskYesNo("first?"));
  EXPECT_FALSE(AskYesNo("second?"));
  // With the setting at its default 0 the second button, No, is preselected. At 1 that flag is
  // left out, which makes Yes the default.
  ParamTable::SetInt(kParamConfirmDefaultAction, 1);
  EXPECT_TRUE(AskYesNo("third?"));

  const auto& boxes = host_.Boxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].flags, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
  EXPECT_EQ(boxes[0].caption, "Marivel");
  EXPECT_EQ(boxes[2].flags, MB_YESNO | MB_ICONQUESTION);
  // Unanswered, each box takes its default button.
  EXPECT_EQ(MessageBoxDefaultId(boxes[0].flags), IDNO);
  EXPECT_EQ(MessageBoxDefaultId(boxes[2].flags), IDYES);
}

TEST_F(MessageBoxTest, ConfirmActionAsksOnlyWhenTheSettingIsOn) {
  // A confirmation that is switched off counts as agreed: the result is true and no box appears.
  ParamTable::SetInt(kParamConfirmDeleteArticle, 0);
  EXPECT_TRUE(ConfirmAction(kParamConfirmDeleteArticle, "Delete the selected article(s)?"));
  EXPECT_TRUE(host_.Boxes().empty());

  // The setting is on here, so the result is the answer given, first No and then Yes.
  host_.Answer({IDNO, IDYES});
  EXPECT_FALSE(ConfirmAction(kParamConfirmMarkAllRead, "Mark all read?"));  // default 1
  EXPECT_TRUE(ConfirmAction(kParamConfirmMarkAllRead, "Mark all read?"));
  ASSERT_EQ(host_.Boxes().size(), 2u);
  EXPECT_EQ(host_.Boxes()[0].text, "Mark all read?");
}

}  // namespace
