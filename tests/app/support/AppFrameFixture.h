#pragma once
// The application object and its main frame over a fresh home directory
// with its settings file, windows offscreen, message boxes scripted.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/NewsReaderApp.h"
#include "app/NewsReaderMainWin.h"
#include "database/docview/DocMgr.h"
#include "platform/qt/QtTickSource.h"
#include "support/ScriptedMessageBoxHost.h"
#include "support/TempDir.h"

class CommandAction;

class AppFrameTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The application with its frame (not yet started: no splash).
  void MakeApp();
  NewsReaderMainWin& Frame() { return *app->MainFrame(); }
  std::vector<std::string> BoxTexts() const;
  // Opens each pop-up of the menu bar as Qt does (aboutToShow, so that the
  // menus that fill themselves on opening are full), then reads its items.
  std::vector<CommandAction*> OpenMenus();

  TempDir home;
  QtTickSource ticks;
  ScriptedMessageBoxHost boxes;
  std::unique_ptr<DocMgr> docs;
  std::unique_ptr<NewsReaderApp> app;
  std::vector<std::string> unbuilt;  // what the not-built hook was asked for
};
