#pragma once
// Test helpers for the group pane and the article list pane: a group
// database of three groups in a fresh home directory, article stores filled
// through the real intake with threads of chosen sizes, and a small browser
// that holds the panes and records what they ask of it.
#include <gtest/gtest.h>

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "app/PaneHost.h"
#include "database/docview/DocId.h"
#include "database/groups/GroupFile.h"
#include "support/GroupDbFixture.h"
#include "support/ScriptedMessageBoxHost.h"

class Pane;

// Records the browser calls of the panes.
class TestBrowser : public QWidget, public PaneHost {
 public:
  bool ChangeActivePane(Pane* pane) override;
  void SetActivePane(Pane* pane) override { ChangeActivePane(pane); }
  Pane* ActivePane() const override { return active; }
  void CmZoomWindow() override {}
  bool IsZoomed() const override { return false; }
  void GroupSelectionChanged(bool force, bool open, bool caretFlag) override;
  void ArticleSelectionChanged(bool force) override { calls.push_back(force ? "article!" : "article"); }
  bool OpenNextUnread(bool force) override {
    calls.push_back(force ? "next group!" : "next group");
    return false;
  }
  void ShowArticle(const DocId& article) override;
  void FocusArticleList() override { calls.push_back("focus list"); }
  void MoveInArticleList(const DocId&, std::int32_t) override {}
  void FocusPane(int index) override { calls.push_back("focus " + std::to_string(index)); }
  void UpdateCaption() override {}

  Pane* active = nullptr;
  std::vector<std::string> calls;
  std::vector<std::int32_t> shownArticles;  // arg2 of each ShowArticle
};

class ListPaneTest : public GroupDbTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The groups' threads: each size is a first article and its follow-ups,
  // one below the other.
  void Fill(std::int32_t group, const std::vector<int>& threadSizes);
  DocId ListOf(std::int32_t group) { return groups->GetArticleListDocId(group); }

  ScriptedMessageBoxHost boxes;
  std::unique_ptr<GroupFileView> groups;
  std::unique_ptr<TestBrowser> browser;
};
