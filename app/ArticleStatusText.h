#pragma once
// The texts the article pane composes around an article: the title of its
// header and the state text that follows the article's own text.
#include <cstdint>
#include <string>

#include "database/articles/ArticleItem.h"

// What the state text depends on beyond the item itself.
struct ArticleStatusContext {
  bool online = false;              // the task manager is online
  std::int16_t autoView = 0;        // Online/AutoView
  bool viewLaunchesBinary = false;  // Browser/ViewLaunchesBinary
  bool showDetail = false;          // Debugging/ShowArticleDetail
  std::uint32_t articleNumber = 0;  // the server's number
  std::uint32_t streamId = 0;       // the article's record in the store

  // The context of the settings as they are now.
  static ArticleStatusContext FromSettings(bool online);
};

// "subject (author, date)" with the date in local time; empty for an item
// that names no article.  The zone offset is in seconds east of GMT.
std::string ArticleHeaderTitle(const ArticleItem& item, std::int32_t zoneOffset);
// The same in the zone in effect now.
std::string ArticleHeaderTitle(const ArticleItem& item);

std::string ArticleStatusText(const ArticleItem& item, const ArticleStatusContext& context);
