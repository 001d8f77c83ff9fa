// Pictures of the article pane and the log window, written to
// <build>/tests/shots/app/, so that their look can be reviewed by eye.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QPixmap>

#include "app/LogWin.h"
#include "app/support/ArticlePaneFixture.h"
#include "app/support/LogSource.h"
#include "database/docview/Document.h"

namespace {

// Events are processed first so that pending layout and paint requests are done before the grab.
// The path is relative to the working directory, and mkpath also succeeds when the directory
// exists. The result is false when the picture cannot be written, which fails the calling test.
bool Save(QWidget& widget, const char* name) {
  QApplication::processEvents();
  QDir().mkpath("shots/app");
  return widget.grab().save(QString("shots/app/%1.png").arg(name));
}

TEST_F(ArticlePaneTest, ShotOfAnArticleWithQuotedText) {
  Fetch({{"Which reader keeps threads straight?", -1, 9, "Bea Writer <bea@example.org>"}});
  // Stored before Show, so that the text is there when the pane displays the article. It has
  // quoted lines, an empty quoted line, plain text and a signature.
  StoreBody(0,
            "Subject: Which reader keeps threads straight?\r\n\r\n"
            "Ann Example <ann@example.com> wrote:\r\n"
            "> I have tried three news readers this year and each of them\r\n"
            "> loses the thread once a reply changes the subject line.\r\n"
            ">\r\n"
            "> Is there one that does better?\r\n"
            "\r\n"
            "Threading by the References field keeps a renamed reply in its thread;\r\n"
            "only a reply without references has to be placed by its subject.\r\n"
            "\r\n"
            "-- \r\nBea\r\n");
  MakePane();
  // The picture is taken of the browser, so the pane is given its whole area and the other widget
  // is hidden.
  browser->resize(640, 300);
  pane->setGeometry(0, 0, 640, 300);
  elsewhere->hide();
  Show(0);
  EXPECT_TRUE(Save(*browser, "article_pane"));
}

// The same steps without StoreBody, so the pane has no text to show.
TEST_F(ArticlePaneTest, ShotOfAnArticleWithoutItsBody) {
  Fetch({{"A long article not fetched yet", -1, 240}});
  MakePane();
  browser->resize(480, 200);
  pane->setGeometry(0, 0, 480, 200);
  elsewhere->hide();
  Show(0);
  EXPECT_TRUE(Save(*browser, "article_pane_no_body"));
}

TEST_F(GroupDbTest, ShotOfTheLogWindow) {
  // Registered before the view is made, because the view gets its document through the manager.
  // The unchecked cast below relies on that document being a LogSource.
  docMgr.Register(std::make_unique<LogSourceEntry>());
  View appView(docMgr, DocId::ForTaskMgr());
  auto& source = *static_cast<LogSource*>(appView.GetDocument());
  QMdiArea mdi;
  mdi.resize(640, 300);
  mdi.show();
  auto* log = new LogWin(&mdi, nullptr);
  const char* lines[] = {"News: Connecting to news.example.com",
                         "News: 200 news.example.com InterNetNews NNRP server ready (posting ok)",
                         "News: Retrieving headers for test.alpha",
                         "News: 211 30 1 30 test.alpha",
                         "News: Retrieved 30 headers",
                         "Mail: Connecting to mail.example.com",
                         "Mail: 220 mail.example.com ESMTP ready",
                         "Mail: Message sent",
                         "News: Retrieving article 12 of test.beta",
                         "News: Disconnected"};
  for (const char* line : lines) source.Say(line);
  EXPECT_TRUE(Save(mdi, "log_window"));
  // Deleted by hand while its parent area and the source document still exist.
  delete log;
}

}  // namespace
