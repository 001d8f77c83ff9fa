#include "app/BrowserCaption.h"

#include "platform/qt/AnsiText.h"

QString BrowserCaptionText(const std::string& groupName) {
  QString title = FromAnsi(groupName);
  // A doubled placeholder shows as one literal "[*]".
  title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
  return title;
}

QString CaptionMenuText(const QString& caption) {
  QString text = caption;
  text.replace(QLatin1Char('&'), QStringLiteral("&&"));
  return text;
}
