/*
 * Composes the article pane's header title and state text from an item and a context of settings.
 * FromSettings collects the settings, and ArticleStatusText picks the text by the item's state
 * unless the detail setting replaces it. An item without an article gives empty text throughout.
 */
#include "app/ArticleStatusText.h"

#include "foundation/DateTime.h"
#include "foundation/ParamTable.h"
#include "foundation/TextHelpers.h"
#include "foundation/TimeZone.h"

// The article number and stream id stay 0 here; a caller that wants them in the detail text fills
// them in.
ArticleStatusContext ArticleStatusContext::FromSettings(bool online) {
  ArticleStatusContext context;
  context.online = online;
  context.autoView = ParamTable::GetInt(kParamOnlineAutoView);
  context.viewLaunchesBinary = ParamTable::GetInt(kParamBrowserViewLaunchesBinary) != 0;
  context.showDetail = ParamTable::GetInt(kParamDebuggingShowArticleDetail) != 0;
  return context;
}

std::string ArticleHeaderTitle(const ArticleItem& item, std::int32_t zoneOffset) {
  if (item.state == kItemNoArticle) return {};
  // The date is widened to 64 bits before the offset is added, so a date near the end of the
  // 32-bit range does not wrap.
  const DateTime local(PartsFromEpochSeconds(std::int64_t{item.date} + zoneOffset), DateTime::kSecond);
  return FormatString("%.250s (%.150s, %s)", item.subject, item.GetAuthorName().c_str(),
                      local.Format(std::string()).c_str());
}

std::string ArticleHeaderTitle(const ArticleItem& item) {
  return ArticleHeaderTitle(item, TimeZone::Now().EffectiveOffset());
}

namespace {

std::string NoBodyText(const ArticleItem& item, const ArticleStatusContext& context) {
  // Online, ENTER is always offered. Offline, it is offered only when AutoView is 0 and no file
  // has been saved.
  const bool canRetrieve = context.online || (context.autoView == 0 && !item.saved);
  return FormatString("\r\n[%lu lines]\r\n\r\n%s%s\r\n", static_cast<unsigned long>(item.lines),
                      canRetrieve ? "[Press ENTER to retrieve this article.]\r\n" : "",
                      item.state == kItemMarked ? "[Article is Marked for later retrieval.]"
                                                : "[Press M to mark this article for later retrieval.]");
}

// Without a saved file there is nothing to add after the stored body.
std::string StoredText(const ArticleItem& item, const ArticleStatusContext& context) {
  if (!item.saved) return {};
  return context.viewLaunchesBinary
             ? "\r\n[Press ENTER to launch the file.]\r\n"
             : "\r\n[Double-click the camera in the article browser to launch the file.]\r\n";
}

}  // namespace

std::string ArticleStatusText(const ArticleItem& item, const ArticleStatusContext& context) {
  if (item.state == kItemNoArticle) return {};
  // The detail text replaces the usual one whatever the state.
  if (context.showDetail) {
    return FormatString("Stat: %d\r\nThread: %d\r\nNum: %lu\r\nUID: %lu\r\n", item.state,
                        item.threadPosition, static_cast<unsigned long>(context.articleNumber),
                        static_cast<unsigned long>(context.streamId));
  }
  switch (item.state) {
    case kItemHeaderOnly:
    case kItemMarked:
      return NoBodyText(item, context);
    case kItemBodyStored:
      return StoredText(item, context);
    case kItemUnavailable:
      return "\r\n[Sorry.  This article is no longer available.]\r\n";
    case kItemPending:
      return "\r\n[Retrieving article...]\r\n";
    default:
      return {};
  }
}
