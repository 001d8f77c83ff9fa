#pragma once
// The command ids the article pane answers.
inline constexpr int CM_VIEW_ITEM = 4286;
inline constexpr int CM_GET_SELECTED_BODIES = 4394;
inline constexpr int CM_PREVIOUS_ARTICLE = 4303;
inline constexpr int CM_NEXT_ARTICLE = 4302;
inline constexpr int CM_VIEW_NEXT_UNREAD_IN_THREAD = 4300;
inline constexpr int CM_SKIP_NEXT_UNREAD_IN_THREAD = 4422;
inline constexpr int CM_FOCUS_UP = 4304;
inline constexpr int CM_FOCUS_ARTICLE_LIST = 4298;
inline constexpr int CM_MARK_FOR_RETRIEVAL = 4124;
inline constexpr int CM_WATCH_THREAD = 4341;
inline constexpr int CM_IGNORE_THREAD = 4342;
inline constexpr int CM_KEEP_ARTICLE = 4343;
inline constexpr int CM_DELETE_ARTICLE = 4148;
inline constexpr int CM_DELETE_BODY = 4439;
inline constexpr int CM_CANCEL_ARTICLE = 4440;
inline constexpr int CM_LAUNCH_ATTACHMENTS = 4426;
inline constexpr int CM_SAVE_ATTACHMENTS = 4425;
inline constexpr int CM_SAVE_ATTACHMENT_MANUALLY = 4427;
inline constexpr int CM_DELETE_SAVED_FILES = 4430;
inline constexpr int CM_SAVE_ARTICLE_AS = 4104;
inline constexpr int CM_PRINT = 24337;

// The article pane's context menu.
inline constexpr int kArticleContextMenu = 20640;
// The menu text of CM_VIEW_ITEM in the article pane (string 4369).
inline constexpr char kViewThisArticleText[] = "&View This Article\tEnter";

#include <string>

// The launch arguments of Article::SaveAttachments, the flags of the
// attachment saver in its order: quiet, launch, saved files only.
std::string AttachmentLaunchArguments(bool launch, bool savedOnly);
