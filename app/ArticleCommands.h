#pragma once
// What the article panes name beyond the ids of every pane.
#include "app/PaneCommands.h"

class ArticleList;

// The article pane's context menu.
inline constexpr int kArticleContextMenu = 20640;
// The menu text of CM_VIEW_ITEM in the article pane (string 4369).
inline constexpr char kViewThisArticleText[] = "&View This Article\tEnter";

// Mark All Read and Mark All Unread of one group: every article of the list
// once the user agrees (when the settings ask him to).
void ConfirmSetAllRead(ArticleList& list, bool read);
