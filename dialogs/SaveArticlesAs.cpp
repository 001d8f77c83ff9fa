/*
 * Runs the save dialog, remembers its choices and writes the selected articles to the chosen file.
 * Each article is first formatted into a string stream by ArticleSaver and then passed to
 * ReplacingFile, whose Commit at the end puts the result in place. Failures are shown to the user
 * where they occur, so callers need not report them again.
 */
#include "dialogs/SaveArticlesAs.h"

#include <sstream>

#include "database/articles/ArticleList.h"
#include "database/docview/ListSet.h"
#include "dialogs/ArticleSaver.h"
#include "dialogs/FileDlgData.h"
#include "dialogs/ReplacingFile.h"
#include "dialogs/SaveArticleDlg.h"
#include "foundation/MessageBox.h"
#include "foundation/ParamTable.h"
#include "foundation/ScopeObjects.h"
#include "foundation/TextHelpers.h"
#include "toolkit/AppHooks.h"

namespace {

constexpr std::uint32_t kSaveFlags = 0x081C;

void ReportCreateError(const std::string& path) {
  std::string reason = LastDosErrorText();
  MessageBoxPrintf(MB_OK | MB_ICONEXCLAMATION, 0, kSaveArticleCaption, "Unable to create file %s (%s).",
                   path.c_str(), reason.c_str());
}

void ReportWriteError(const std::string& path) {
  std::string reason = LastDosErrorText();
  MessageBoxPrintf(MB_OK | MB_ICONEXCLAMATION, 0, kSaveArticleCaption,
                   "An error occurred writing file %s (%s).  Some of the article(s) may not have been saved.",
                   path.c_str(), reason.c_str());
}

}  // namespace

bool SaveArticlesToFile(ArticleList& list, const SetN& selection, const std::string& path, int fieldMode,
                        bool append) {
  // Checked again here: the name may have changed since the dialog.
  if (!CheckSaveTarget(path)) return false;
  ListSet positions(list.GetDocId(), selection);
  ReplacingFile file;
  if (!file.Open(path, append).ok()) {
    ReportCreateError(path);
    return false;
  }
  std::ostringstream article;
  ArticleSaver saver(article, fieldMode);
  positions.Rewind();
  // A negative position ends the walk; an empty selection therefore goes straight to Commit.
  for (std::int32_t i = positions.Next(); i >= 0; i = positions.Next()) {
    // The saver keeps writing to this same stream, so it is emptied first; otherwise each write
    // would repeat the earlier articles.
    article.str(std::string());
    list.ReadBody(i, saver);
    if (!file.Write(article.str()).ok()) {
      ReportWriteError(path);
      // Returning without Commit lets the destructor of file discard the temporary, including
      // articles already written to it.
      return false;
    }
  }
  if (!file.Commit().ok()) {
    ReportWriteError(path);
    return false;
  }
  return true;
}

void SaveArticlesAs(ArticleList& list, const SetN& selection) {
  FileDlgData data(kSaveFlags, kTextFileFilter, kParamDirectoriesFiles, std::string());
  SaveArticleDlg dialog(MainWidget(), data);
  if (dialog.Execute() != IDOK) return;
  HourGlass wait;
  // The directory and options are stored before the writing starts, so they are remembered even if
  // the save fails.
  data.SaveToSetting();
  ParamTable::SetInt(kParamArticleSaveArticleFields, dialog.FieldMode());
  ParamTable::SetInt(kParamArticleSaveArticleAppend, dialog.Append() ? 1 : 0);
  SaveArticlesToFile(list, selection, data.GetFileName(), dialog.FieldMode(), dialog.Append());
}
