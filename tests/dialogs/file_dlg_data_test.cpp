// The file dialogs' remembered "directory, pattern, filter index" setting,
// the file types they list, and the file-open hook the toolkit asks.
#include <gtest/gtest.h>

#include "dialogs/FFileOpenDialog.h"
#include "dialogs/FileDialogs.h"
#include "dialogs/FileDlgData.h"
#include "foundation/ParamTable.h"
#include "foundation/PathHelpers.h"
#include "dialogs/support/ScriptedChooser.h"
#include "support/ScriptedMessageBoxHost.h"
#include "support/TempDir.h"
#include "toolkit/AppHooks.h"
#include "toolkit/FileOpenHook.h"

namespace {

// The one setting that the dialogs read at the start and write back after a choice.
constexpr int kSetting = kParamDirectoriesFiles;

// ParamTable is shared by the whole process, so it is reset on both sides of each test. The
// directories are members, so they exist before SetUp and go only after TearDown has reset the
// table.
class FileDlgDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ParamTable::ResetForTesting();
    ParamTable::Open(home.Path().c_str());
  }
  void TearDown() override { ParamTable::ResetForTesting(); }

  // Stores the setting first, because FileDlgData reads it in its constructor. Every call
  // overwrites what an earlier dialog saved.
  FileDlgData Data(const std::string& remembered, const std::string& initial = std::string()) {
    ParamTable::SetString(kSetting, remembered);
    return FileDlgData(0x081C, kTextFileFilter, kSetting, initial);
  }

  // Kept apart from the directory for chosen files, so a remembered directory cannot be mistaken
  // for the starting one.
  TempDir home;
  TempDir files;
};

// Splitting from the right lets a directory hold the separator: in the second row the last ", "
// precedes "2", the one before it precedes the empty pattern, and the rest is the directory. With
// a single separator the second part is the pattern and the index stays empty.
TEST(FileDlgDataSplit, TheRememberedTextSplitsAtItsLastTwoSeparators) {
  struct Case {
    const char* text;
    const char* dir;
    const char* pattern;
    const char* index;
  } cases[] = {
      {"/home/u/news, *.doc, 0", "/home/u/news", "*.doc", "0"},
      {"/home/u/a, b/c, , 2", "/home/u/a, b/c", "", "2"},  // a directory holding ", "
      {"/x, , 2", "/x", "", "2"},
      {"/x, *.txt", "/x", "*.txt", ""},
      {"/x", "/x", "", ""},
      {"", "", "", ""},
      {", , ", "", "", ""},
  };
  for (const Case& c : cases) {
    std::string dir, pattern, index;
    FileDlgData::SplitRemembered(c.text, &dir, &pattern, &index);
    EXPECT_EQ(dir, c.dir) << c.text;
    EXPECT_EQ(pattern, c.pattern) << c.text;
    EXPECT_EQ(index, c.index) << c.text;
  }
}

TEST_F(FileDlgDataTest, FirstUseStartsAtHomeWithTheFirstFileType) {
  FileDlgData data = Data("");
  EXPECT_EQ(data.InitialDir(), StripTrailingSlash(ParamTable::HomeDir()));
  // The index counts from 1; 0 stands for the custom filter.
  EXPECT_EQ(data.FilterIndex(), 1);
  EXPECT_FALSE(data.HasCustomFilter());
  EXPECT_EQ(data.GetFileName(), "");
}

TEST_F(FileDlgDataTest, TheSecondFileTypeIsRememberedForTheNextDialog) {
  FileDlgData data = Data("");
  // The chooser counts file types from 0, so position 1 is stored as index 2. A listed type leaves
  // the pattern part empty, hence the two separators in a row.
  ScriptedChooser chooser([&](FileDialogSession& session) { return session.Submit(files.File("a.log"), 1); });
  FFileOpenDialog dialog(nullptr, data, 20646, "Insert Text File");
  ASSERT_EQ(dialog.Execute(), IDOK);
  data.SaveToSetting();
  EXPECT_EQ(ParamTable::GetString(kSetting), files.Path() + ", , 2");

  // Made directly, since Data would replace the setting just saved.
  FileDlgData next(0x081C, kTextFileFilter, kSetting, std::string());
  EXPECT_EQ(next.InitialDir(), StripTrailingSlash(files.Path()));
  EXPECT_EQ(next.FilterIndex(), 2);
}

TEST_F(FileDlgDataTest, ADirectoryWithACommaAndBlankComesBackWhole) {
  FileDlgData data = Data("/srv/news, old/saved, , 2");
  EXPECT_EQ(data.InitialDir(), "/srv/news, old/saved");
  EXPECT_EQ(data.FilterIndex(), 2);
}

TEST_F(FileDlgDataTest, APatternNoFileTypeListsBecomesTheCustomFilter) {
  FileDlgData data = Data("/x, *.doc, 0");
  EXPECT_EQ(data.FilterIndex(), 0);
  EXPECT_EQ(data.CustomFilter().description, "(*.doc)");
  EXPECT_EQ(data.CustomFilter().pattern, "*.doc");
  // Remembered again as it came.
  data.SetFileName("/y/z.doc");
  data.SaveToSetting();
  EXPECT_EQ(ParamTable::GetString(kSetting), "/y/, *.doc, 0");
}

TEST_F(FileDlgDataTest, APatternInCapitalsFindsItsFileType) {
  // File types are matched without regard to case, so no custom filter is made. Where one is made,
  // only its description is put in lower case.
  FileDlgData data = Data("/x, *.TXT, 0");
  EXPECT_EQ(data.FilterIndex(), 1);
  EXPECT_FALSE(data.HasCustomFilter());
  // The custom filter keeps the pattern as it was written.
  FileDlgData doc = Data("/x, *.DOC, 0");
  EXPECT_EQ(doc.CustomFilter().description, "(*.doc)");
  EXPECT_EQ(doc.CustomFilter().pattern, "*.DOC");
}

TEST_F(FileDlgDataTest, AnInitialNameGivesTheDirectoryNameAndFileType) {
  // The extension decides the type and overrides the remembered 2: ".txt" is the first type, while
  // ".png" is in no type and becomes the custom filter "*.png" with index 0.
  FileDlgData data = Data("/elsewhere, , 2", "/home/u/sigs/short.txt");
  EXPECT_EQ(data.InitialDir(), "/home/u/sigs");
  EXPECT_EQ(data.GetFileName(), "short.txt");
  EXPECT_EQ(data.FilterIndex(), 1);
  // A name without a directory keeps the remembered one.
  FileDlgData bare = Data("/elsewhere, , 2", "photo.png");
  EXPECT_EQ(bare.InitialDir(), "/elsewhere");
  EXPECT_EQ(bare.FilterIndex(), 0);
  EXPECT_EQ(bare.CustomFilter().pattern, "*.png");
}

TEST_F(FileDlgDataTest, AnIndexTheFilterLacksFallsBackToTheFirst) {
  // The filter has two types, so 7 is out of range. An index of 0 needs a pattern to stand for a
  // custom filter, and a text that is no number also gives 1.
  EXPECT_EQ(Data("/x, , 7").FilterIndex(), 1);
  EXPECT_EQ(Data("/x, , 0").FilterIndex(), 1);
  EXPECT_EQ(Data("/x, , junk").FilterIndex(), 1);
}

TEST_F(FileDlgDataTest, EveryFileFiltersMatchEveryFile) {
  FileDlgData data = Data("/x, *.doc, 0");
  FileDialogSession session(data, "t", 0, false, {}, nullptr, nullptr);
  // The custom filter is listed before the two fixed types, which is why position 0 is selected.
  EXPECT_EQ(session.ListedFilters(), (std::vector<std::string>{"*.doc", "Text Files (*.txt)", "All Files (*)"}));
  EXPECT_EQ(session.SelectedListed(), 0);
  // Taken literally, "*.*" would miss names without a dot, so it becomes "*". Several patterns are
  // parted by blanks instead of semicolons.
  EXPECT_EQ(FileDialogSession::SystemPattern("*.*"), "*");
  EXPECT_EQ(FileDialogSession::SystemPattern("*.jpg;*.*"), "*.jpg *");
}

TEST_F(FileDlgDataTest, TheHookRemembersAChosenFileAndCancelLeavesTheSettingAlone) {
  InstallFileDialogs();
  // The request carries the flags 0x101C, under which a missing file is refused, so the file has
  // to exist.
  WriteWholeFile(files.File("notes.txt"), {'x'});
  std::vector<int> help;
  SetHelpContextHook([&](int id) { help.push_back(id); });
  FileOpenRequest request;
  request.helpId = 20646;
  request.title = "Insert Text File";
  request.filter = kTextFileFilter;
  request.settingIndex = kSetting;
  request.flags = 0x101C;
  {
    ScriptedChooser chooser([&](FileDialogSession& session) {
      session.Help();
      return session.Submit(files.File("notes.txt"), 0);
    });
    EXPECT_EQ(RunFileOpenDialog(request), files.File("notes.txt"));
    ASSERT_EQ(chooser.seen.size(), 1u);
    EXPECT_EQ(chooser.seen[0].title, "Insert Text File");
    EXPECT_FALSE(chooser.seen[0].save);
  }
  EXPECT_EQ(help, std::vector<int>{20646});
  EXPECT_EQ(ParamTable::GetString(kSetting), files.Path() + ", , 1");
  {
    // Returning false plays a cancelled dialog: the caller gets no name and the setting keeps its
    // last value.
    ScriptedChooser chooser([&](FileDialogSession&) { return false; });
    EXPECT_EQ(RunFileOpenDialog(request), std::nullopt);
  }
  EXPECT_EQ(ParamTable::GetString(kSetting), files.Path() + ", , 1");
  // Both hooks would outlast the test, and this one refers to the local vector.
  SetHelpContextHook({});
  SetFileOpenHook({});
}

TEST_F(FileDlgDataTest, AFileToReadMustBeThereAndBeARegularFile) {
  FileDlgData data(0x101C, kTextFileFilter, kSetting, std::string());
  ScriptedMessageBoxHost boxes;
  FileDialogSession session(data, "Insert Text File", 20646, false, {}, nullptr, nullptr);
  EXPECT_FALSE(session.Submit(files.File("missing.txt"), 0));
  EXPECT_FALSE(session.Submit(files.Path(), 0));  // a directory
  // Each refusal shows one box, and neither name is stored in the data.
  EXPECT_EQ(boxes.Boxes().size(), 2u);
  EXPECT_EQ(data.GetFileName(), "");
}

}  // namespace
