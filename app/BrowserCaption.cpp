/*
 * Prepares outside text for window titles and menus.
 */
#include "app/BrowserCaption.h"

#include "platform/qt/AnsiText.h"
#include "toolkit/WindowTitle.h"

QString BrowserCaptionText(const std::string& groupName) {
  return LiteralWindowTitle(FromAnsi(groupName));
}

QString CaptionMenuText(const QString& caption) {
  QString text = caption;
  // "A&B" becomes "A&&B", which Qt draws with one ampersand.
  text.replace(QLatin1Char('&'), QStringLiteral("&&"));
  return text;
}
