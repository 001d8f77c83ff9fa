// Binary attachments without a server: which subjects make which files,
// finding the parts of a file around the chosen article, the save command's
// messages, saving stored parts on IDLE, and launching saved files.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "database/store/StreamFile.h"
#include "foundation/ParamTable.h"
#include "online/AttachMap.h"
#include "online/AttachmentHost.h"
#include "online/BinaryAttachments.h"
#include "online/DesktopAttachmentHost.h"
#include "online/RetrieveDialogue.h"
#include "online/SaveAttachmentOrder.h"
#include "online/support/LineServer.h"
#include "online/support/OnlineGroups.h"
#include "online/support/TaskMgrFixture.h"
#include "online/support/Uuencode.h"
#include "support/ScriptedMessageBoxHost.h"

namespace {

// Stands in for the desktop: it installs itself as the global attachment host when built and
// clears that pointer when destroyed, so two of them must not overlap. Nothing is launched. Paths
// that would be opened and infos that would be posted are only recorded for the tests to compare.
class ScriptedAttachmentHost : public AttachmentHost {
 public:
  ScriptedAttachmentHost() { SetAttachmentHost(this); }
  ~ScriptedAttachmentHost() override { SetAttachmentHost(nullptr); }
  // Only keeps the info. No launch follows by itself, so a test that wants one passes the kept
  // info to LaunchSavedFiles.
  void PostLaunchFiles(RetrieveFilesInfoPtr info) override { posted.push_back(std::move(info)); }
  // The whole path is searched, not just the file name, so a file such as "noapp.xyz" has no
  // application and every path without that text has one.
  bool HasApplication(const std::string& path) override { return path.find("noapp") == std::string::npos; }
  bool OpenFile(const std::string& path, int&) override {
    opened.push_back(path);
    return true;
  }
  std::vector<RetrieveFilesInfoPtr> posted;
  std::vector<std::string> opened;
};

// Numbers the articles from 1 in the order given and derives each message id from the number,
// "<s1@x>", "<s2@x>" and so on. Nth builds the same id to find an article again, so the two
// formats must stay alike.
std::vector<OverviewEntry> Subjects(const std::vector<std::string>& subjects) {
  std::vector<OverviewEntry> entries;
  std::uint32_t n = 1;
  for (const std::string& s : subjects) {
    entries.push_back({n, s, "<s" + std::to_string(n) + "@x>"});
    ++n;
  }
  return entries;
}

// The index of the n-th article given to Subjects (from 1).
std::int32_t Nth(ArticleList& list, int n) { return IndexOf(list, "<s" + std::to_string(n) + "@x>"); }

std::string Bytes(const std::string& path) {
  const auto bytes = ReadWholeFile(path);
  return std::string(bytes.begin(), bytes.end());
}

// The index must not be negative: the cast would turn -1 into 4294967295 and put that in the set.
SetN One(std::int32_t i) {
  SetN set;
  set.Add(static_cast<std::uint32_t>(i));
  return set;
}


class AttachMapTest : public TaskMgrTest {
 protected:
  void SetUp() override {
    TaskMgrTest::SetUp();
    RegisterRetrieveDialogue();
    groups_ = std::make_unique<OnlineGroups>(std::vector<std::string>{"test.binary"});
  }
  // Views go before what they look at: the manager with its tasks first, then the infos posted for
  // launching, then the groups, and the base fixture last.
  void TearDown() override {
    mgr_.reset();
    // What was posted for launching holds views on the groups' lists.
    attachments_.posted.clear();
    groups_.reset();
    TaskMgrTest::TearDown();
  }
  // Gives the group the articles and points its attachment directory at the test's own temporary
  // one, so that saved files land where attach_ can list and read them.
  ArticleList& List(const std::vector<std::string>& subjects) {
    ArticleList& list = groups_->List("test.binary", Subjects(subjects));
    groups_->SetAttachDir(list, attach_.Path());
    return list;
  }
  // The article's stored text, as a retrieval would have stored it.
  static void Store(ArticleList& list, std::int32_t i, const std::string& text) {
    std::unique_ptr<OStreamFile> writer = list.OpenBodyWriter(i);
    const std::string wire = ToWire(text);
    // The length is cut to 16 bits, so a text of 65536 bytes or more in its wire form would be
    // stored short. The tests keep their articles far below that.
    writer->Write(wire.data(), static_cast<std::uint16_t>(wire.size()));
    list.StoreBody(i, std::move(writer));
  }
  // The file holds a single byte, since launching is judged by path and mode here. The mode is set
  // by a separate chmod after writing because chmod, unlike file creation, is not narrowed by the
  // umask.
  std::string MakeSavedFile(const std::string& name, mode_t mode = 0644) {
    WriteWholeFile(attach_.File(name), {'x'});
    ::chmod(attach_.File(name).c_str(), mode);
    return attach_.File(name);
  }

  std::unique_ptr<OnlineGroups> groups_;
  TempDir attach_;
  ScriptedMessageBoxHost boxes_;
  // Lives as long as the fixture object, so it is already the host when SetUp runs and still is
  // during TearDown.
  ScriptedAttachmentHost attachments_;
};

// A key is the subject in lower case, without outer blanks and with the part number replaced by
// "?", so that all the parts of one file share it. A subject without a usable marker is a file of
// its own, part 1 of 1.
TEST_F(AttachMapTest, SubjectsGiveFileKeysPartsAndCounts) {
  ArticleList& list = List({});
  AttachMap map(list);
  struct Case {
    std::string subject, key;
    std::uint32_t part, count;
  };
  // "Picture Part 1 OF 3" and "picture part 2 of 3" both become "picture part ? of 3". A marker at
  // the front does not count, nor does a total of 0, one above 32000 or one too long for an
  // integer. Part 0 is accepted as a number, with the total kept at 3.
  const Case cases[] = {
      {"pic.gif (1/2)", "pic.gif (?/2)", 1, 2},
      {"pic.gif (2/2)", "pic.gif (?/2)", 2, 2},
      {"(1/2) pic.gif", "(1/2) pic.gif", 1, 1},
      {"  Picture Part 1 OF 3\t", "picture part ? of 3", 1, 3},
      {"picture part 2 of 3", "picture part ? of 3", 2, 3},
      {"file.bin [12/32000]", "file.bin [?/32000]", 12, 32000},
      {"file.bin [1/32001]", "file.bin [1/32001]", 1, 1},
      {"file.bin (1/0)", "file.bin (1/0)", 1, 1},
      {"file.bin (1/99999999999999999999)", "file.bin (1/99999999999999999999)", 1, 1},
      {"file.bin (0/3)", "file.bin (?/3)", 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.subject);
    const PartMarker marker = map.ParseSubject(c.subject);
    EXPECT_EQ(marker.key, c.key);
    EXPECT_EQ(marker.part, c.part);
    EXPECT_EQ(marker.count, c.count);
  }
}

// Article 2 is chosen, and its four fellow parts have to be found among its neighbours. Articles 3
// and 5 both claim part 2 of 5, which checks how a duplicate is settled.
TEST_F(AttachMapTest, PartsAreFoundAroundTheChosenArticleAndTheLaterClaimWins) {
  ArticleList& list = List({"other (1/2)", "big (1/5)", "big (2/5)", "big (3/5)", "big (2/5)", "big (4/5)",
                            "big (5/5)", "after (1/1)"});
  AttachMap map(list);
  const AttachCounts counts = map.Build(One(Nth(list, 2)), false, SetN());
  EXPECT_EQ(counts.files, 1);
  EXPECT_EQ(counts.counted, 1);
  EXPECT_EQ(counts.completeSections, 5);
  // No article here was given a body, so the complete file still has parts to fetch.
  EXPECT_TRUE(counts.completeNeedsBody);
  // Scanning stopped once the file was whole: no set for any other file.
  ASSERT_EQ(map.Sorted().size(), 1u);
  // The expected indexes stand in part order, 1 to 5. For part 2 the higher index of the two
  // claimants wins, hence the max. Nth is used for each because an article's place in the list
  // need not be the order in which it was given.
  const std::vector<std::int32_t> parts = {Nth(list, 2), std::max(Nth(list, 3), Nth(list, 5)), Nth(list, 4),
                                           Nth(list, 6), Nth(list, 7)};
  EXPECT_EQ(map.Sorted()[0]->parts, parts);
  // Emit turns the sets found by Build into entries of the info, one per part and in part order.
  // Entries count from 0, so entry 4 is the fifth and last part and entry 1 is the disputed part
  // 2.
  RetrieveFilesInfo info(list.GetDocId(), 5);
  map.Emit(false, info);
  EXPECT_EQ(info.FileCount(), 1);
  EXPECT_EQ(info.SectionCount(0), 5);
  EXPECT_TRUE(info.IsLastPart(4));
  EXPECT_EQ(info.IndexAt(1), parts[1]);
}

TEST_F(AttachMapTest, IncompleteFilesAreReportedAndNothingIsQueued) {
  // "pic" lacks part 2 and "solo" lacks part 2 of 2, while "whole" is complete in one article.
  ArticleList& list = List({"pic (1/3)", "pic (3/3)", "solo (1/2)", "whole (1/1)"});
  boxes_.Answer({IDOK});
  // With one file chosen and that one incomplete there is nothing left to offer, so the user gets
  // a notice instead of a question.
  SaveBinaryAttachments(*mgr_, list, One(Nth(list, 1)), false, false, false);
  ASSERT_EQ(boxes_.Boxes().size(), 1u);
  EXPECT_EQ(boxes_.Boxes()[0].text,
            "Sorry!  Vorel was able to locate only 2 of 3 sections for the binary file you selected.");
  // The recorded boxes add up over the whole test, which is why the sizes checked go 1, 2, 3 and
  // each step looks at the last index.
  EXPECT_FALSE(mgr_->HasPendingTasks(true));

  // Two files, one whole: the user is asked; No saves nothing.
  boxes_.Answer({IDNO});
  SetN both = One(Nth(list, 3));
  both.Add(static_cast<std::uint32_t>(Nth(list, 4)));
  SaveBinaryAttachments(*mgr_, list, both, false, false, false);
  ASSERT_EQ(boxes_.Boxes().size(), 2u);
  EXPECT_EQ(boxes_.Boxes()[1].text,
            "Vorel was unable to find all of the sections for 1 of the 2 binary files you selected.\r\n\r\n"
            "Save the remaining file?");
  EXPECT_FALSE(mgr_->HasPendingTasks(true));
  // Refusing must also leave no article marked as pending, not just no task in the queue.
  EXPECT_TRUE(list.PendingSet().IsEmpty());

  // Quiet (marked for decoding), the whole one goes on without a question,
  // and needs the news server for its body: without one the task is refused
  // and the articles are not left pending.
  SaveBinaryAttachments(*mgr_, list, both, true, false, false);
  ASSERT_EQ(boxes_.Boxes().size(), 3u);
  EXPECT_EQ(boxes_.Boxes()[2].text,
            "You must use the Preferences dialog to specify a News Server before you can perform this operation.");
  EXPECT_FALSE(mgr_->HasPendingTasks(true));
  EXPECT_TRUE(list.PendingSet().IsEmpty());
}

TEST_F(AttachMapTest, StoredPartsAreSavedOnIdleAndTheSavedFileIsPostedForLaunching) {
  ArticleList& list = List({"two.bin (1/2)", "two.bin (2/2)"});
  std::string bytes;
  // The values pass 255 and wrap, so the data is not plain text: at i = 37 the product 259 is
  // stored as byte 3.
  for (int i = 0; i < 100; ++i) bytes += static_cast<char>(i * 7);
  const std::vector<std::string> lines = UuencodeLines(bytes);
  const std::int32_t first = Nth(list, 1), second = Nth(list, 2);
  Store(list, first, "Subject: two.bin (1/2)\n\nbegin 644 two.bin\n" + lines[0] + "\n");
  Store(list, second, "Subject: two.bin (2/2)\n\n" + lines[1] + "\n" + lines[2] + "\n`\nend\n");
  ParamTable::SetString(kParamServersNewsServer, "");
  // Only part 2 is chosen. Part 1 has to be found through its subject, and it comes first in the
  // output although it was not selected.
  SaveBinaryAttachments(*mgr_, list, One(second), false, true, false);
  EXPECT_TRUE(boxes_.Boxes().empty());
  EXPECT_EQ(list.GetItem(first, first + 1).state, 4);
  // The status is updated on every pass, since the saving is done piece by piece while events run.
  // The check for pending tasks ends the wait.
  ASSERT_TRUE(RunEventsUntil([&] {
    mgr_->UpdateStatus();
    return !mgr_->HasPendingTasks(true);
  }));
  EXPECT_TRUE(host_.errors.empty());
  EXPECT_EQ(ListFiles(attach_.Path()), (std::vector<std::string>{"two.bin"}));
  EXPECT_EQ(Bytes(attach_.File("two.bin")), bytes);
  EXPECT_TRUE(list.GetItem(second, second + 1).saved);
  EXPECT_TRUE(host_.Logged("Finished saving files."));
  ASSERT_EQ(attachments_.posted.size(), 1u);
  // One entry for each part, but a single file, so launching opens it once and can still reach
  // both articles.
  EXPECT_EQ(attachments_.posted[0]->Count(), 2);
  EXPECT_EQ(attachments_.posted[0]->FileCount(), 1);

  // The parts of the saved file are found again; opening it marks them read.
  EXPECT_EQ(CollectAttachmentParts(list, One(first), SetN()).Count(), 2u);
  // Naming the second article in the last argument empties the result altogether; the first part
  // is not returned alone.
  EXPECT_TRUE(CollectAttachmentParts(list, One(first), One(second)).IsEmpty());
  // The host only kept the posted info, so the launch is made by hand here. It opens one file and
  // marks both of its articles read.
  LaunchSavedFiles(*attachments_.posted[0]);
  EXPECT_EQ(attachments_.opened, (std::vector<std::string>{attach_.File("two.bin")}));
  EXPECT_FALSE(list.GetItem(first, first + 1).unread);
  EXPECT_FALSE(list.GetItem(second, second + 1).unread);
}

// Four saved files, each with a different fate: no application, executable, fine, and missing. The
// boxes and the one opened path show that a bad file does not stop the rest while the user answers
// Yes.
TEST_F(AttachMapTest, LaunchingAsksToGoOnAndNeverOpensAnExecutable) {
  ArticleList& list = List({"a", "b", "c", "d"});
  // The scripted host claims an application for "prog.sh", as its name lacks "noapp". That it is
  // still refused shows that LaunchSavedFiles looks at the file itself and does not rely on the
  // host alone. "gone.txt" is never created.
  const std::string paths[] = {MakeSavedFile("noapp.xyz"), MakeSavedFile("prog.sh", 0755), MakeSavedFile("c.txt"),
                               attach_.File("gone.txt")};
  RetrieveFilesInfo info(list.GetDocId(), 4);
  for (std::int32_t i = 0; i < 4; ++i) {
    // The path to launch is read back from the article, so each article must carry its note before
    // the launch. Indexes 0 to 3 are paired with the paths directly, whatever subject sits there.
    list.ReplaceBodyWithSavedNote(i, paths[i]);
    // Each article is marked as the last part of its file, which makes four files of one part
    // each.
    info.Add(i, true, true);
  }
  boxes_.Answer({IDYES, IDYES, IDOK});
  LaunchSavedFiles(info);
  EXPECT_EQ(attachments_.opened, (std::vector<std::string>{paths[2]}));
  ASSERT_EQ(boxes_.Boxes().size(), 3u);
  EXPECT_EQ(boxes_.Boxes()[0].caption, "Launch Binary Attachment");
  EXPECT_EQ(boxes_.Boxes()[0].text, "There is no application associated with file " + paths[0] +
                                        ".\r\n\r\nTry to launch the remaining files?");
  EXPECT_EQ(boxes_.Boxes()[1].text, "There is no application associated with file " + paths[1] +
                                        ".\r\n\r\nTry to launch the remaining files?");
  EXPECT_EQ(boxes_.Boxes()[2].text, "File " + paths[3] + " has been deleted or moved.");
  // The missing file is the last one, so there is no remaining file to ask about and the box has
  // only an OK button.
  EXPECT_EQ(boxes_.Boxes()[2].flags & MB_TYPEMASK, MB_OK);

  // No stops at once.
  boxes_.Answer({IDNO});
  attachments_.opened.clear();
  LaunchSavedFiles(info);
  // One box more than before: the No to the first question ends the run, and even the good "c.txt"
  // is not reached.
  EXPECT_EQ(boxes_.Boxes().size(), 4u);
  EXPECT_TRUE(attachments_.opened.empty());
}

// All three paths lead to one existing file outside the attachment directory: directly, through a
// link, and through "..". The file exists and is not executable by its name or content, so its
// place is what has to rule it out.
TEST_F(AttachMapTest, OnlyFilesInsideTheAttachmentDirectoryAreOpened) {
  ArticleList& list = List({"a", "b", "c"});
  TempDir elsewhere;
  WriteWholeFile(elsewhere.File("outside.txt"), {'x'});
  // A link inside the directory that leads out of it, and a path with "..".
  ASSERT_EQ(::symlink(elsewhere.File("outside.txt").c_str(), attach_.File("link.txt").c_str()), 0);
  // The third path needs the last component of the other directory. The search starts two from the
  // end to pass over a closing slash: "/tmp/abc/" gives "abc/", and so "../abc/outside.txt". This
  // relies on both temporary directories having the same parent.
  const std::string paths[] = {elsewhere.File("outside.txt"), attach_.File("link.txt"),
                               attach_.File("../" + elsewhere.Path().substr(elsewhere.Path().rfind('/', elsewhere.Path().size() - 2) + 1) + "outside.txt")};
  RetrieveFilesInfo info(list.GetDocId(), 3);
  for (std::int32_t i = 0; i < 3; ++i) {
    list.ReplaceBodyWithSavedNote(i, paths[i]);
    info.Add(i, true, true);
  }
  boxes_.Answer({IDYES, IDYES, IDOK});
  LaunchSavedFiles(info);
  EXPECT_TRUE(attachments_.opened.empty());
  EXPECT_EQ(boxes_.Boxes().size(), 3u);
}

// Uses the real desktop host. Only the harmless text file is tested with HasApplication alone,
// because opening it would start a program on the machine running the test.
TEST(DesktopAttachmentHost, ProgramsScriptsAndLaunchersHaveNoApplication) {
  TempDir dir;
  WriteWholeFile(dir.File("notes.txt"), {'h', 'i', '\n'});
  const std::string script = "#!/bin/sh\necho hi\n";
  WriteWholeFile(dir.File("run.sh"), std::vector<std::uint8_t>(script.begin(), script.end()));
  WriteWholeFile(dir.File("renamed.txt.sh"), std::vector<std::uint8_t>(script.begin(), script.end()));
  const std::string desktop = "[Desktop Entry]\nType=Application\nExec=sh -c 'echo x'\nName=x\n";
  WriteWholeFile(dir.File("app.desktop"), std::vector<std::uint8_t>(desktop.begin(), desktop.end()));
  // This file's name has no extension, so only these leading bytes can show that it is a program.
  const std::vector<std::uint8_t> elf{0x7f, 'E', 'L', 'F', 2, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0x3e, 0};
  WriteWholeFile(dir.File("program"), elf);
  DesktopAttachmentHost host;
  EXPECT_TRUE(host.HasApplication(dir.File("notes.txt")));
  for (const char* name : {"run.sh", "renamed.txt.sh", "app.desktop", "program"}) {
    EXPECT_FALSE(host.HasApplication(dir.File(name))) << name;
    // Reset for each name, so that an error code left by the previous file cannot satisfy the
    // check.
    int error = 0;
    // OpenFile has to refuse by itself, even when the caller did not ask HasApplication first.
    EXPECT_FALSE(host.OpenFile(dir.File(name), error)) << name;
    EXPECT_EQ(error, DesktopAttachmentHost::kNoAssociation);
  }
}

// The subjects carry no part markers, so nothing but the row order tells which article comes
// first. The user's order must therefore decide how the file is put together.
TEST_F(AttachMapTest, TheOrderingDialogPutsPartsInOrderFollowsTheListAndSaves) {
  ArticleList& list = List({"second half", "first half", "unrelated"});
  // 90 bytes fill exactly two lines of 45. The capital first byte makes the two lines differ, so a
  // line repeated or swapped shows in the result.
  std::string bytes(90, 'q');
  bytes[0] = 'Q';
  const std::vector<std::string> lines = UuencodeLines(bytes);
  const std::int32_t second = Nth(list, 1), first = Nth(list, 2), other = Nth(list, 3);
  Store(list, second, "Subject: second half\n\n" + lines[1] + "\n`\nend\n");
  Store(list, first, "Subject: first half\n\nbegin 644 halves.bin\n" + lines[0] + "\n");
  SetN chosen = One(second);
  chosen.Add(static_cast<std::uint32_t>(first));
  chosen.Add(static_cast<std::uint32_t>(other));
  SaveAttachmentOrder order(list.GetDocId(), chosen);
  ASSERT_EQ(order.Rows().size(), 3u);
  EXPECT_EQ(order.Selected(), 0);
  EXPECT_FALSE(order.CanMoveUp());
  EXPECT_TRUE(order.CanMoveDown());

  // The unrelated article goes from the list: its row goes with it.
  ParamTable::SetInt(kParamConfirmDeleteArticle, 0);
  // Selects the very row that is about to vanish, the hard case for the selection: afterwards it
  // must still point at one of the remaining rows.
  order.Select(static_cast<std::int32_t>(std::find_if(order.Rows().begin(), order.Rows().end(),
                                                      [&](const auto& r) { return r.index == other; }) -
                                         order.Rows().begin()));
  list.DeleteArticles(One(other));
  ASSERT_EQ(order.Rows().size(), 2u);
  ASSERT_GE(order.Selected(), 0);
  // Deleting an article can shift the indexes after it, so the index taken before the deletion is
  // not used again.
  const std::int32_t firstNow = IndexOf(list, "<s2@x>");
  // Put "first half" on top with Up or Down, whichever it needs.
  order.Select(order.Rows()[0].index == firstNow ? 1 : 0);
  if (order.Selected() == 0) {
    order.MoveDown();
    EXPECT_EQ(order.Selected(), 1);
    // The moved row is now the last of two and cannot go further down, so the focus passes to the
    // button that still works.
    EXPECT_EQ(order.FocusAfterMove(SaveAttachmentOrder::kDown), SaveAttachmentOrder::kUp);
  } else {
    order.MoveUp();
    EXPECT_EQ(order.Selected(), 0);
    EXPECT_EQ(order.FocusAfterMove(SaveAttachmentOrder::kUp), SaveAttachmentOrder::kDown);
  }
  ASSERT_EQ(order.Rows()[0].index, firstNow);
  EXPECT_EQ(order.Rows()[0].subject, "first half");

  ASSERT_TRUE(order.Save(*mgr_, false));
  ASSERT_TRUE(RunEventsUntil([&] {
    mgr_->UpdateStatus();
    return !mgr_->HasPendingTasks(true);
  }));
  // The bytes match only if the article with the begin line was decoded before the one with the
  // end line.
  EXPECT_EQ(Bytes(attach_.File("halves.bin")), bytes);
}

TEST_F(AttachMapTest, TheDesktopHostLaunchesPostedFilesFromTheEventLoop) {
  // Everything but the desktop's own opening, which a test cannot watch.
  class Desktop : public DesktopAttachmentHost {
   public:
    bool OpenFile(const std::string& path, int&) override {
      opened.push_back(path);
      return true;
    }
    std::vector<std::string> opened;
  } desktop;
  // Replaces the fixture's own host for this test; the last line puts it back.
  SetAttachmentHost(&desktop);
  ArticleList& list = List({"saved"});
  const std::string path = MakeSavedFile("saved.txt");
  list.ReplaceBodyWithSavedNote(0, path);
  auto info = std::make_shared<RetrieveFilesInfo>(list.GetDocId(), 1);
  info->Add(0, true, true);
  desktop.PostLaunchFiles(info);
  // Posting returns before anything is opened. The file is opened only once the event loop runs.
  EXPECT_TRUE(desktop.opened.empty());
  RunEventsFor(20);
  EXPECT_EQ(desktop.opened, (std::vector<std::string>{path}));
  // The desktop host is a local object, so the global pointer must leave it before the function
  // ends.
  SetAttachmentHost(&attachments_);
}

}  // namespace
