#pragma once
// What only the article pane names, beyond the ids of every pane.
#include "app/PaneCommands.h"

// The article pane's context menu.
inline constexpr int kArticleContextMenu = 20640;
// The menu text of CM_VIEW_ITEM in the article pane (string 4369).
inline constexpr char kViewThisArticleText[] = "&View This Article\tEnter";
