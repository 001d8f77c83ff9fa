#pragma once
// The command ids only the article pane answers, beyond those of every pane.
#include <string>

#include "app/PaneCommands.h"

inline constexpr int CM_SAVE_ARTICLE_AS = 4104;
inline constexpr int CM_GET_SELECTED_BODIES = 4394;
inline constexpr int CM_SAVE_ATTACHMENT_MANUALLY = 4427;
inline constexpr int CM_DELETE_SAVED_FILES = 4430;
inline constexpr int CM_DELETE_BODY = 4439;
inline constexpr int CM_CANCEL_ARTICLE = 4440;

// The article pane's context menu.
inline constexpr int kArticleContextMenu = 20640;
// The menu text of CM_VIEW_ITEM in the article pane (string 4369).
inline constexpr char kViewThisArticleText[] = "&View This Article\tEnter";

// The launch arguments of Article::SaveAttachments, the flags of the
// attachment saver in its order: quiet, launch, saved files only.
std::string AttachmentLaunchArguments(bool launch, bool savedOnly);
