#pragma once
// The commands that act on the program as a whole, answered by the
// application object at the end of the command chain, whichever window has
// the focus.

#include "app/PaneCommands.h"  // CM_NEW_ARTICLE, shared with the panes

class CommandTable;
class NewsReaderApp;

enum : int {
  CM_GET_NEW_HEADERS_SUBSCRIBED = 4156,
  CM_GET_MARKED_BODIES = 4356,
  CM_POST_AND_SEND = 4357,
  CM_GET_NEW_GROUPS = 4131,
  CM_REFRESH_GROUPS_LIST = 4373,
  CM_STOP_ALL_TASKS = 4396,
  CM_TOGGLE_ONLINE = 4332,
  CM_DEBUG_LOG = 4431,
  CM_DEBUG_LOG_OPTIONS = 4432,
  CM_NEW_EMAIL = 4328,
  CM_BUG_REPORT = 4393,
  CM_PREFERENCES = 4136,
  CM_SIGNATURES = 4329,
  // The font commands 4414..4417 are the Fonts dialog's.
  CM_FONTS_POPUP = 4418,
  CM_DEFAULT_GROUP_PROPERTIES = 4339,
  CM_PURGE_SUBSCRIBED_GROUPS = 4435,
  CM_PURGE_ALL_GROUPS = 4433,
  CM_PURGE_POPUP = 4436,
  CM_COMPACT_DATABASES = 4437,
  CM_PAGE_SETUP = 4351,
  CM_TOGGLE_TOOLBAR = 4120,
  CM_TOGGLE_STATUSBAR = 4121,
};

void RegisterAppCommands(CommandTable& table, NewsReaderApp& app);
