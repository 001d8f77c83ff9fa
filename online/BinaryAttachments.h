#pragma once
// The commands on binary attachments: saving the files that chosen articles
// belong to, finding the parts of saved files, and opening saved files with
// the desktop's application for them.
#include "database/articles/ArticleList.h"
#include "online/RetrieveFilesInfo.h"

class TaskMgr;

inline constexpr char kLaunchCaption[] = "Launch Binary Attachment";

// Save (quiet 0, launch 0, saved only 0), Launch (0, 1, 0), viewing an
// article whose attachment was saved (0, 1, 1), and the retrieval of
// articles marked for retrieval and decoding (1, 0, 0).
void SaveBinaryAttachments(TaskMgr& mgr, ArticleList& list, const SetN& articles, bool quiet, bool launch,
                           bool savedOnly);

// The articles that hold all sections of the saved files the given articles
// belong to; files with an article in the exclusion set are left out.
SetN CollectAttachmentParts(ArticleList& list, const SetN& articles, const SetN& exclusion);

// The Save Binary Attachment command: the ordering dialog of the host.
void RunSaveAttachmentDlg(ArticleList& list, const SetN& articles);

// Opens each file of the info with the desktop's application for it and
// marks its articles read.  A file that is gone, is executable, or has no
// application is reported; while more files follow, the user chooses
// whether to go on.
void LaunchSavedFiles(const RetrieveFilesInfo& info);

// Saves one file whose parts are the articles in this order (the ordering
// dialog's Save and Launch); false when no task could be queued.
bool SaveOrderedParts(TaskMgr& mgr, ArticleList& list, const std::vector<std::int32_t>& parts, bool launch);
