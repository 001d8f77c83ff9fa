/*
 * Turns chosen articles into part lists for saving, and opens files that were saved before.
 * SaveBinaryAttachments lets an AttachMap find the files, settles with the user what to do about
 * incomplete ones, queues the complete unsaved files and, if asked, launches the saved ones.
 * SaveOrderedParts goes without the map and takes the caller's order as one file. Both queue
 * through QueueSave, which keeps the list's pending marks in step with the task manager's answer.
 */
#include "online/BinaryAttachments.h"

#include <sys/stat.h>

#include <algorithm>

#include "foundation/MessageBox.h"
#include "foundation/ParamTable.h"
#include "foundation/PathHelpers.h"
#include "foundation/TextHelpers.h"
#include "online/AttachMap.h"
#include "online/AttachmentHost.h"
#include "online/TaskMgr.h"

namespace {

// A part list holds at most 65,535 entries.
std::uint16_t InfoCapacity(std::int32_t sections) {
  // Clamped before the cast, which would otherwise wrap: 70,000 would become 4,464.
  return static_cast<std::uint16_t>(std::clamp<std::int32_t>(sections, 0, 0xFFFF));
}

constexpr char kTryRemaining[] = "\r\n\r\nTry to launch the remaining files?";

// False when the sections found do not make the files worth saving, or the
// user would rather not save the complete ones alone.
bool DecideToSave(const AttachCounts& counts, bool quiet) {
  // `counted` covers saved files and complete unsaved ones. When it equals `files`, nothing has to
  // be left out and no question is needed.
  const int files = counts.files, counted = counts.counted;
  if (files == 0) return false;
  if (files == counted) return true;
  // Nothing can be saved in this branch, so the answer is false whichever box is shown.
  if (files == 1 || counted == 0) {
    if (quiet) return false;
    if (files == 1 && counts.unsavedFound > 0)
      MessageBoxPrintf(MB_OK | MB_ICONEXCLAMATION, 0, nullptr,
                       "Sorry!  Vorel was able to locate only %d of %d sections for the binary file you selected.",
                       counts.unsavedFound, counts.unsavedSections);
    else
      MessageBoxText(MB_OK | MB_ICONEXCLAMATION, 0, nullptr,
                     "Sorry!  Vorel was unable to locate any sections for the binary file(s) you selected.");
    return false;
  }
  // A quiet call takes the complete files without asking. Otherwise, with 3 files and 1 counted,
  // the box speaks of 2 of the 3 files and offers to save the remaining one.
  if (quiet) return true;
  const std::string rest =
      counted == 1 ? std::string("Save the remaining file?") : FormatString("Save the remaining %d files?", counted);
  return MessageBoxPrintf(MB_YESNO | MB_ICONQUESTION, 0, nullptr,
                          "Vorel was unable to find all of the sections for %d of the %d binary files you "
                          "selected.\r\n\r\n%s",
                          files - counted, files, rest.c_str()) == IDYES;
}

bool QueueSave(TaskMgr& mgr, ArticleList& list, bool needsBody, bool launch, RetrieveFilesInfoPtr info) {
  // Taken before `info` is moved away, since the same set is needed to clear the marks if the task
  // manager refuses.
  const SetN articles = info->ArticleSet();
  list.AddPending(articles);
  if (mgr.SaveFiles(list, needsBody, launch, std::move(info))) return true;
  list.ClearPending(articles);
  return false;
}

// Only a plain file without an execute bit is handed to the desktop.
bool IsOpenableFile(const std::string& path) {
  struct stat st{};
  // The mask covers the execute bits of owner, group and others. stat follows links, so a link is
  // judged by its target.
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0111) == 0;
}

bool FileIsThere(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0;
}

// A failure of one file; true to go on with the others.
bool ReportLaunchFailure(const std::string& format, const std::string& path, bool more) {
  // If another launch fails while a box is still open, it shows no second box and goes on with its
  // own files.
  static bool boxOpen = false;
  if (boxOpen) return true;
  boxOpen = true;
  const std::string text = FormatString(format.c_str(), path.c_str(), more ? kTryRemaining : "");
  const int answer = MessageBoxText(more ? (MB_YESNO | MB_ICONQUESTION) : (MB_OK | MB_ICONEXCLAMATION), 0,
                                    kLaunchCaption, text);
  boxOpen = false;
  // For the last file the box has only an OK button, and false ends a loop that has nothing left
  // to do.
  return more && answer == IDYES;
}

}  // namespace

void SaveBinaryAttachments(TaskMgr& mgr, ArticleList& list, const SetN& articles, bool quiet, bool launch,
                           bool savedOnly) {
  AttachMap map(list);
  // With savedOnly each part found is a saved one, so completeSections stays 0 and only the launch
  // below can happen.
  const AttachCounts counts = map.Build(articles, savedOnly, SetN());
  if (!DecideToSave(counts, quiet)) return;
  if (counts.completeSections > 0) {
    auto info = std::make_shared<RetrieveFilesInfo>(list.GetDocId(), InfoCapacity(counts.completeSections));
    map.Emit(false, *info);
    const int autoView = ParamTable::GetInt(kParamOnlineAutoView);
    // The save is queued at once if the call is quiet, no body is missing, the setting is 0 or the
    // program is online. Otherwise bodies would have to be fetched while offline: a setting of 1
    // marks the articles for later decoding, and other values do nothing.
    if (quiet || !counts.completeNeedsBody || autoView == 0 || mgr.IsOnline())
      QueueSave(mgr, list, counts.completeNeedsBody, launch, std::move(info));
    else if (autoView == 1)
      list.MarkForDecode(info->ArticleSet());
  }
  if (launch && counts.savedSections > 0) {
    RetrieveFilesInfo saved(list.GetDocId(), InfoCapacity(counts.savedSections));
    map.Emit(true, saved);
    LaunchSavedFiles(saved);
  }
}

// Only saved articles are classified, so each set with a part found counts as saved. The result
// holds the parts of those files, without the excluded ones, and is empty when there are none.
SetN CollectAttachmentParts(ArticleList& list, const SetN& articles, const SetN& exclusion) {
  AttachMap map(list);
  const AttachCounts counts = map.Build(articles, true, exclusion);
  RetrieveFilesInfo saved(list.GetDocId(), InfoCapacity(counts.savedSections));
  map.Emit(true, saved);
  return saved.ArticleSet();
}

void RunSaveAttachmentDlg(ArticleList& list, const SetN& articles) {
  if (AttachmentHost* host = GetAttachmentHost()) host->RunSaveAttachmentDlg(list, articles);
}

bool SaveOrderedParts(TaskMgr& mgr, ArticleList& list, const std::vector<std::int32_t>& parts, bool launch) {
  if (parts.empty()) return false;
  auto info = std::make_shared<RetrieveFilesInfo>(list.GetDocId(), static_cast<std::uint16_t>(parts.size()));
  bool needsBody = false;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // The end mark goes on the last part alone, which makes the whole list a single file.
    info->Add(parts[i], i + 1 == parts.size());
    // One missing body is enough; after that HasBody is not asked again.
    needsBody = needsBody || !list.HasBody(parts[i]);
  }
  return QueueSave(mgr, list, needsBody, launch, std::move(info));
}

void LaunchSavedFiles(const RetrieveFilesInfo& info) {
  ArticleList* list = info.List();
  AttachmentHost* host = GetAttachmentHost();
  if (list == nullptr || host == nullptr) return;
  // Only what was saved into the attachment directory is opened: a note
  // naming a path elsewhere (or a link out of it) is not ours to start.
  const std::string attachDir = list->GetGroupProps(true).GetAttachDir();
  std::int32_t position = 0;
  SetN articles;
  std::int32_t firstSaved = -1;
  while (info.NextFile(position, articles, firstSaved)) {
    // NextFile has already moved `position` past this file, so entries left over mean that more
    // files follow.
    const bool more = position < info.Count();
    // A file with no saved article, or with no name on record, is skipped without a message.
    const std::string path = firstSaved >= 0 ? list->GetSavedFileName(firstSaved) : std::string();
    if (path.empty()) continue;
    // Holds a format with two places, the path and the question about the remaining files, which
    // ReportLaunchFailure fills in. The launch error goes through FormatString twice: the first
    // pass puts in the number and turns each "%%s" into "%s" for the second.
    std::string failure;
    int error = 0;
    // A path outside the attachment directory gets the same message as a missing file. The tests
    // run in this order, so the host is asked only about files that passed the earlier ones.
    if (!FileIsThere(path) || !IsInsideDirectory(path, attachDir))
      failure = "File %s has been deleted or moved.%s";
    else if (!IsOpenableFile(path) || !host->HasApplication(path))
      failure = "There is no application associated with file %s.%s";
    else if (host->OpenFile(path, error))
      list->SetReadSet(&articles, true);
    else
      failure = FormatString("Unable to launch application for file %%s (Windows error %d).%%s", error);
    // A file that opened leaves `failure` empty, and the loop goes on; after a failure the user's
    // answer decides.
    if (!failure.empty() && !ReportLaunchFailure(failure, path, more)) return;
  }
}
