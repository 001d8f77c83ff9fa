/*
 * Sets up and takes down a whole application for a test. SetUp resets the settings and installs
 * hooks that point into the fixture, MakeApp then builds the document manager and the application
 * on top of it, and TearDown undoes both in reverse. A test calls MakeApp before it uses Frame or
 * OpenMenus.
 */
#include "app/support/AppFrameFixture.h"

#include <QMenu>
#include <QMenuBar>
#include <functional>

#include "app/Unbuilt.h"
#include "foundation/ParamTable.h"
#include "platform/TickSource.h"
#include "toolkit/CommandAction.h"

void AppFrameTest::SetUp() {
  SetTickSource(&ticks);
  ParamTable::ResetForTesting();
  ParamTable::Open(home.Path().c_str());
  // No first-run step and no splash timer in the way of a test.
  ParamTable::SetInt(kParamTimingSplashTime, 0);
  ParamTable::SetString(kParamServersNewsServer, "news.invalid");
  SetUnbuiltHook([this](const std::string& feature) { unbuilt.push_back(feature); });
  NewsReaderMainWin::SetFirstRunStep([](QWidget*) { return 1; });
}

void AppFrameTest::MakeApp() {
  docs = std::make_unique<DocMgr>();
  app = std::make_unique<NewsReaderApp>(*docs);
  app->InitMainWindow();
}

void AppFrameTest::TearDown() {
  // The application was built on the document manager, so it goes first, and the global pointer is
  // cleared before the manager is destroyed.
  app.reset();
  SetDocMgr(nullptr);
  docs.reset();
  NewsReaderMainWin::SetFirstRunStep({});
  SetUnbuiltHook({});
  ParamTable::ResetForTesting();
  SetTickSource(nullptr);
}

std::vector<std::string> AppFrameTest::BoxTexts() const {
  std::vector<std::string> texts;
  for (const auto& box : boxes.Boxes()) texts.push_back(box.text);
  return texts;
}

std::vector<CommandAction*> AppFrameTest::OpenMenus() {
  std::vector<CommandAction*> items;
  // Depth first: a submenu's items follow the entry that opens it. Actions of other kinds, such as
  // separators, are skipped.
  std::function<void(QMenu*)> walk = [&](QMenu* menu) {
    emit menu->aboutToShow();
    for (QAction* a : menu->actions()) {
      if (auto* c = qobject_cast<CommandAction*>(a)) items.push_back(c);
      if (a->menu()) walk(a->menu());
    }
  };
  for (QAction* top : Frame().menuBar()->actions())
    if (top->menu()) walk(top->menu());
  return items;
}
