/*
 * Collects group names from another program's files in a NewGroupsBuf and merges them into the
 * group database in one go. Both imports open their main file first and, if that fails, report it
 * and return before a buffer or a progress window exists. ReadGroupLines then fills the buffer,
 * and MergeAndReport merges it and shows the count. One progress window serves both the reading
 * and the merge.
 */
#include "dialogs/GroupListImport.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "database/docview/DocMgr.h"
#include "database/groups/GroupFile.h"
#include "database/groups/NewGroupsBuf.h"
#include "dialogs/ForeignFiles.h"
#include "foundation/AbsDate.h"
#include "foundation/MessageBox.h"
#include "foundation/PathHelpers.h"
#include "toolkit/ProgressDlg.h"

namespace {

constexpr int kCopyProgressDialog = 20696;
constexpr int kReadPhasePercent = 34;
constexpr char kSetupCaption[] = "Marivel Setup";
constexpr char kNameDelimiters[] = " \t";
constexpr char kRangeDelimiters[] = " \t,-";

// The progress window of one copy, closed when the copy leaves its scope,
// also by an error of the merge.
class CopyProgress {
 public:
  // The reading phase begins here, so the window must be made before the first SetProgress call.
  explicit CopyProgress(QWidget* parent) : dlg_(parent, kCopyProgressDialog, "") {
    dlg_.Create();
    dlg_.BeginPhase(kReadPhasePercent);
  }
  // MergeAndReport closes the window itself before its message, so this destroys it only if it is
  // still there.
  ~CopyProgress() {
    if (dlg_.Window()) dlg_.Destroy(IDOK);
  }
  CopyProgress(const CopyProgress&) = delete;
  CopyProgress& operator=(const CopyProgress&) = delete;
  ProgressDlg& Dlg() { return dlg_; }

 private:
  ProgressDlg dlg_;
};

// Leading delimiters are skipped, so "  alt.test " gives "alt.test"; text of delimiters alone
// gives an empty string, which callers take as no name.
std::string FirstToken(std::string_view text, const char* delimiters) {
  std::size_t start = text.find_first_not_of(delimiters);
  if (start == std::string_view::npos) return {};
  std::size_t end = text.find_first_of(delimiters, start);
  return std::string(text.substr(start, end == std::string_view::npos ? end : end - start));
}

// The last number of the ranges after the mark; 0 when there is none.
std::int32_t LastNumber(std::string_view ranges) {
  // Works from the back: in " 1-1234,1236" the end is the final 6 and the start follows the comma,
  // which gives 1236. Earlier ranges are not looked at, so gaps among the read articles are lost.
  std::size_t end = ranges.find_last_not_of(kRangeDelimiters);
  if (end == std::string_view::npos) return 0;
  std::size_t start = ranges.find_last_of(kRangeDelimiters, end);
  start = start == std::string_view::npos ? 0 : start + 1;
  std::string piece(ranges.substr(start, end + 1 - start));
  long long value = std::strtoll(piece.c_str(), nullptr, 10);
  // strtoll gives 0 for a piece that starts with no number and its largest value on overflow; the
  // clamp turns the latter into INT32_MAX instead of a wrapped number.
  return static_cast<std::int32_t>(std::clamp<long long>(value, 0, INT32_MAX));
}

// Merges the collected names (keeping every group the database has) and
// reports the count of distinct groups copied: a name listed twice is one
// group.
void MergeAndReport(GroupFileView& view, NewGroupsBuf& buf, CopyProgress& progress) {
  view.MergeGroupList(buf, AbsDate::NowGmt(), EXTINCT_KEEP_ALL, &progress.Dlg());
  // Closed before the message box, so that no finished progress window stays open while the user
  // reads it.
  progress.Dlg().Destroy(IDOK);
  MessageBoxPrintf(MB_OK | MB_ICONINFORMATION, 0, kSetupCaption,
                   "Total newsgroups copied: %lu\r\n\r\nMarivel will assume that the list of "
                   "groups is up-to-date.\r\n\r\nLater, if you want to be sure that you have a "
                   "complete list of groups available from your news server, select menu option "
                   "Online | Refresh Groups List.",
                   static_cast<unsigned long>(buf.GetCount()));
}

}  // namespace

std::uint32_t ReadGroupLines(ForeignTextFile& file, std::int64_t total, bool columnMode,
                             const char* marks, const char* subscribedMarks, NewGroupsBuf& buf,
                             ProgressMeter* progress) {
  std::uint32_t count = 0;
  std::int64_t done = 0, bytes = 0;
  std::string line;
  // An empty file has size 0; a total of at least 1 keeps the progress range from being zero.
  total = std::max<std::int64_t>(total, 1);
  while (file.ReadLine(line, &bytes)) {
    done += bytes;
    // The total was taken when the file was opened, so the bytes read are capped in case the file
    // has grown since.
    if (progress) progress->SetProgress(std::min(done, total), total);
    std::size_t from = 0;
    if (columnMode) {
      // The name itself may hold a mark letter. In "comp.yacc Y 120" the search starts at the
      // first blank, so the mark is the Y and not the y of "yacc"; the name is "comp.yacc" and the
      // number 120. A line without a blank has no column and is skipped.
      from = line.find_first_of(kNameDelimiters);
      if (from == std::string::npos) continue;
    }
    std::size_t at = line.find_first_of(marks, from);
    if (at == std::string::npos) continue;
    // strchr would also find a terminating zero, but line[at] is one of the marks and so never
    // zero.
    bool subscribed = std::strchr(subscribedMarks, line[at]) != nullptr;
    std::string name = FirstToken(std::string_view(line).substr(0, at), kNameDelimiters);
    // A line such as ": 1-5" has a mark but no name before it.
    if (name.empty()) continue;
    buf.AddName(name, subscribed ? 1 : 0, LastNumber(std::string_view(line).substr(at + 1)));
    ++count;
  }
  return count;
}

void ReportImportFileMissing(const std::string& path) {
  MessageBoxPrintf(MB_OK | MB_ICONEXCLAMATION, 0, kSetupCaption,
                   "Sorry!  Marivel was unable to locate file \"%.350s\", so it cannot copy the "
                   "program's list of newsgroups.",
                   path.c_str());
}

void ImportNewsrcGroups(QWidget* parent, const std::string& path) {
  ForeignTextFile file;
  if (!file.Open(path)) {
    ReportImportFileMissing(path);
    return;
  }
  GroupFileView view(GetDocMgr());
  std::unique_ptr<NewGroupsBuf> buf = view.CreateNewGroupsBuf();
  CopyProgress progress(parent);
  ReadGroupLines(file, file.Size(), false, ":!", ":", *buf, &progress.Dlg());
  MergeAndReport(view, *buf, progress);
}

void ImportTrumpetGroups(QWidget* parent, const std::string& dir) {
  std::string base = AddBackslash(dir);
  std::string iniPath = FindFileNoCase(base, "news.ini");
  ForeignTextFile subscriptions;
  if (iniPath.empty() || !subscriptions.Open(iniPath)) {
    // When the search found nothing, the message names the path where the file was expected.
    ReportImportFileMissing(iniPath.empty() ? base + "news.ini" : iniPath);
    return;
  }
  ForeignTextFile others;
  std::string grpPath = FindFileNoCase(base, "news.grp");
  // news.grp is optional: if it is absent or does not open, `others` stays closed and the
  // subscriptions are imported alone.
  if (!grpPath.empty()) others.Open(grpPath);
  GroupFileView view(GetDocMgr());
  std::unique_ptr<NewGroupsBuf> buf = view.CreateNewGroupsBuf();
  CopyProgress progress(parent);
  // Both files share one scale. With sizes 300 and 700, the first ends at 300 of 1000 and the
  // second goes on from there.
  std::int64_t total = subscriptions.Size() + (others.IsOpen() ? others.Size() : 0);
  ReadGroupLines(subscriptions, total, true, "YyNn", "Yy", *buf, &progress.Dlg());
  if (others.IsOpen()) {
    std::string line;
    // Starts at the full size of the first file, so the bar does not jump back.
    std::int64_t done = subscriptions.Size(), bytes = 0;
    others.ReadLine(line, &bytes);  // the first line is not a group
    done += bytes;
    while (others.ReadLine(line, &bytes)) {
      done += bytes;
      progress.Dlg().SetProgress(std::min(done, std::max<std::int64_t>(total, 1)),
                                 std::max<std::int64_t>(total, 1));
      std::string name = FirstToken(line, kNameDelimiters);
      // These groups come without a subscription or a read position, hence the two zeros.
      if (!name.empty()) buf->AddName(name, 0, 0);
    }
  }
  MergeAndReport(view, *buf, progress);
}
