#include "toolkit/WindowTitle.h"

namespace {
const QString kPlaceholder = QStringLiteral("[*]");
const QString kDoubled = QStringLiteral("[*][*]");
}  // namespace

QString LiteralWindowTitle(const QString& text) {
  QString title = text;
  // A doubled placeholder shows as one literal "[*]".
  title.replace(kPlaceholder, kDoubled);
  return title;
}

QString ShownWindowTitle(const QString& title) {
  QString shown;
  shown.reserve(title.size());
  for (qsizetype i = 0; i < title.size();) {
    if (title.mid(i, kDoubled.size()) == kDoubled) {
      shown += kPlaceholder;
      i += kDoubled.size();
    } else if (title.mid(i, kPlaceholder.size()) == kPlaceholder) {
      i += kPlaceholder.size();  // the modified mark, never set by us: shows nothing
    } else {
      shown += title[i++];
    }
  }
  return shown;
}
