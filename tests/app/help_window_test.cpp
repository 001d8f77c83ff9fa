// The help window takes a page from the help directory when that holds it
// as a file, else the compiled-in page, and says so when there is none.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTextBrowser>

#include "app/HelpWindow.h"
#include "app/NewsReaderApp.h"
#include "support/TempDir.h"

namespace {

QString Shown(const HelpWindow& help) { return help.Browser()->toPlainText(); }

TEST(HelpWindow, PagesComeFromTheHelpDirectoryOnlyWhenItHoldsThemAsFiles) {
  TempDir dir;
  {
    QFile own(QString::fromStdString(dir.File("4142.html")));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write("<html><body><h1>Our own page</h1></body></html>");
  }
  // A directory of a page's name is no page: the compiled-in one shows.
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dir.File("4428.html"))));
  HelpWindow help(dir.Path());

  help.Show(HELP_CONTEXT, 4142);
  EXPECT_EQ(help.CurrentPage(), QStringLiteral("4142.html"));
  EXPECT_TRUE(Shown(help).contains(QStringLiteral("Our own page")));

  help.Show(HELP_CONTEXT, 4428);
  EXPECT_FALSE(Shown(help).trimmed().isEmpty());
  EXPECT_FALSE(Shown(help).contains(QStringLiteral("There is no help page")));

  help.Show(HELP_CONTEXT, 99999);
  EXPECT_EQ(Shown(help), QStringLiteral("There is no help page for this topic (99999) yet."));
}

}  // namespace
