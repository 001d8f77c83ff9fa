/*
 * Holds the fallback behaviour of the list panes' services and the pointer that chooses between it
 * and an installed object. Most of the fallbacks only report an unbuilt feature; saving articles
 * does real work, the online state is false and the context menu does nothing.
 */
#include "app/ListPaneServices.h"

#include "app/Unbuilt.h"
#include "dialogs/SaveArticlesAs.h"

namespace {
ListPaneServices* installed = nullptr;
}  // namespace

bool ListPaneServices::IsOnline() { return false; }

void ListPaneServices::SaveBinaryAttachments(ArticleList&, const SetN&, bool, bool, bool) {
  ShowUnbuilt("Saving binary attachments without the task manager");
}

void ListPaneServices::RunSaveAttachmentDlg(ArticleList&, const SetN&) {
  ShowUnbuilt("Saving a binary attachment by hand without the task manager");
}

void ListPaneServices::ComposeNewArticle(ArticleList*) { ShowUnbuilt("The composition window"); }

void ListPaneServices::ComposeFollowUp(ArticleList&, std::int32_t) {
  ShowUnbuilt("The composition window");
}

void ListPaneServices::ComposeEmailReply(ArticleList&, std::int32_t, bool) {
  ShowUnbuilt("The composition window");
}

void ListPaneServices::ComposeCancel(ArticleList&, std::int32_t) {
  ShowUnbuilt("The composition window");
}

// The leading :: is needed to reach the free function, as the plain name would find this method
// again.
void ListPaneServices::SaveArticlesAs(ArticleList& list, const SetN& articles) {
  ::SaveArticlesAs(list, articles);
}

void ListPaneServices::PrintArticles(ArticleList&, const SetN&) { ShowUnbuilt("Printing"); }

// The frame's menus are not known here; the frame's services show them.
void ListPaneServices::ShowContextMenu(QWidget*, int, const QPoint&) {}

// Only the pointer is kept, so the object must live until another one or null is set here.
void SetListPaneServices(ListPaneServices* services) { installed = services; }

ListPaneServices& GetListPaneServices() {
  static ListPaneServices defaults;
  return installed ? *installed : defaults;
}
