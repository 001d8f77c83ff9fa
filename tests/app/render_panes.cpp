// Draws the group pane and the article list pane over a real group database
// into PNG files in <build>/tests/app_shots, for review by eye: the group
// pane with subscribed and new groups, the article list with threads
// collapsed and expanded, state pictures and a selection.
#include <QApplication>
#include <QDir>
#include <QImage>

#include "app/ArticleListBrowser.h"
#include "app/ArticleListPane.h"
#include "app/CabinetPane.h"
#include "database/articles/ArticleList.h"
#include "database/store/StreamFile.h"
#include "foundation/ParamTable.h"
#include "support/ListPaneFixture.h"
#include "toolkit/GuardedApplication.h"
#include "toolkit/ListBrowser.h"

namespace {

// The class derives from the test fixture but is built directly by main, not by the test runner.
// TestBody is overridden only because the base test class leaves it pure virtual, and Run calls
// SetUp and TearDown itself.
class Shots : public ListPaneTest {
 public:
  void TestBody() override {}
  void Run() {
    SetUp();
    Merge({"alt.binaries.pictures", "alt.one", "alt.two", "comp.lang", "comp.lang.c",
           "news.announce", "rec.humor"});
    // Seven threads, 17 articles in all: the first articles of the threads have the numbers 1, 6,
    // 7, 10, 11, 15 and 17.
    Fill(3, {5, 1, 3, 1, 4, 2, 1});
    Fill(1, {2});
    {
      // The list pointer comes from this view, so every change to the list stays inside the block.
      // The view is closed before the first picture, and the panes then open the list on their
      // own.
      ArticleListView view(ListOf(3), true);
      ArticleList& list = *view.List();
      const SetN read(1u, true);
      list.SetReadSet(&read, true);
      list.SetMarked(SetN(5u, true), true);
      list.SetThreadWatch(SetN(6u, true), 1);
      list.SetThreadWatch(SetN(13u, true), 2);
      list.SetKept(SetN(9u, true), true);
      std::unique_ptr<OStreamFile> writer = list.OpenBodyWriter(0);
      const char body[] = "Subject: x\r\n\r\nbody\r\n";
      // The size leaves out the terminating null of the literal. StoreBody then takes over the
      // writer, which must not be used afterwards.
      writer->Write(body, sizeof body - 1);
      list.StoreBody(0, std::move(writer));
      groups->File().Subscribe(SetN(3u, true), true);
      SetN two(1u, true);
      two.Add(5);
      groups->File().Subscribe(two, true);
    }
    Group(0, "group_pane_all");
    Group(1, "group_pane_subscribed");
    Group(2, "group_pane_new");
    ParamTable::SetInt(kParamBrowserCollapseThreads, 1);
    Articles(false, "article_list_collapsed");
    Articles(true, "article_list_expanded");
    TearDown();
  }

 private:
  void Save(QWidget& w, const char* name) {
    w.show();
    // Pending layout and paint events are handled first, so that the picture shows the widget at
    // its final layout.
    QApplication::processEvents();
    QImage image(w.size(), QImage::Format_RGB32);
    w.render(&image);
    image.save(QStringLiteral(RENDER_DIR "/%1.png").arg(name));
  }
  void Group(int list, const char* name) {
    // The pane is not told which list to show, so the parameter has to be set before the pane is
    // made.
    ParamTable::SetInt(kParamViewInitialView, list);
    CabinetPane pane(nullptr);
    pane.resize(300, 220);
    pane.Browser().SetCaret(3, false);
    pane.Browser().setFocus();
    Save(pane, name);
  }
  void Articles(bool expanded, const char* name) {
    ArticlePaneHolder holder;
    ArticleListPane pane(nullptr);
    pane.resize(640, 320);
    pane.ShowArticleList(ListOf(3), false, true);
    // Both pictures start from the collapse setting made in Run. The command acts on the list
    // already shown, so it has to follow ShowArticleList.
    if (expanded) pane.RunThreadCommand(4309);
    pane.Browser().SetCaret(2, false);
    pane.activateWindow();
    pane.Browser().setFocus();
    Save(pane, name);
  }
  struct ArticlePaneHolder {};
};

}  // namespace

int main(int argc, char** argv) {
  // Widgets need the application object, and SetUp already makes one, so this comes before Shots
  // and outlives it.
  GuardedApplication app(argc, argv);
  QDir().mkpath(QStringLiteral(RENDER_DIR));
  Shots shots;
  shots.Run();
  return 0;
}
