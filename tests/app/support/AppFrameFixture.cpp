#include "app/support/AppFrameFixture.h"

#include "app/Unbuilt.h"
#include "foundation/ParamTable.h"
#include "platform/TickSource.h"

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
