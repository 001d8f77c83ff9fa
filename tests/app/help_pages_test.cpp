// Every help context that a dialog, a Help button or F1 can ask for has its
// page, and the contents page leads to each of them.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <set>

namespace {

QString Read(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

std::set<int> ContextIdsInUse() {
  std::set<int> ids;
  // Each dialog's resource id is its help context, property pages included.
  const QRegularExpression dialogLine(QStringLiteral("^dialog\\s+(\\d+)"), QRegularExpression::MultilineOption);
  for (const QString& name : QDir(QStringLiteral(":/dialogs")).entryList({QStringLiteral("*.dlg")})) {
    auto match = dialogLine.match(Read(QStringLiteral(":/dialogs/") + name));
    EXPECT_TRUE(match.hasMatch()) << name.toStdString();
    if (match.hasMatch()) ids.insert(match.captured(1).toInt());
  }
  // The file dialogs, the font dialogs and the Help menu's own topics.
  for (int id : {20646, 4419, 20678, 20647, 20674, 20675, 20676, 20677, 4420, 4142, 4428}) ids.insert(id);
  return ids;
}

TEST(HelpPages, EveryContextInUseHasAPageReachedFromTheContents) {
  const QString contents = Read(QStringLiteral(":/help/index.html"));
  ASSERT_FALSE(contents.isEmpty());
  const std::set<int> ids = ContextIdsInUse();
  EXPECT_GT(ids.size(), 40u);
  for (int id : ids) {
    const QString page = QStringLiteral("%1.html").arg(id);
    const QString text = Read(QStringLiteral(":/help/") + page);
    EXPECT_TRUE(text.contains(QStringLiteral("<h1>"))) << "no page for " << id;
    EXPECT_TRUE(text.contains(QStringLiteral("href=\"index.html\""))) << id;
    EXPECT_TRUE(contents.contains(QStringLiteral("href=\"%1\"").arg(page))) << "not in the contents: " << id;
  }
}

}  // namespace
