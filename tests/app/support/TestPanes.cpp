/*
 * Builds a test pane's widgets, fixes which commands it reports as enabled, and searches its rows
 * of text. The constructor makes the edit body first because the header window is given a pointer
 * to it, then hands both to the Pane base. The enablers give constant answers, on for skipping to
 * the next unread article and for getting headers, off for the others.
 */
#include "TestPanes.h"

#include "toolkit/BigEdit.h"
#include "toolkit/HeaderWin.h"

TestPane::TestPane(QWidget* parent, std::string name) : Pane(parent, std::move(name)) {
  edit_ = new BigEdit(this, true, false, BigEdit::Appearance{});
  auto* header = new HeaderWin(this, edit_, nullptr, 1, false, true);
  header->SetColumnTitle(0, Name());
  SetHeaderAndBody(edit_, header);
}

void TestPane::CeSkipToNextUnread(CommandEnabler& ce) { ce.Enable(true); }
void TestPane::CeGetHeaders(CommandEnabler& ce) { ce.Enable(true); }
void TestPane::CeMarkRead(CommandEnabler& ce) { ce.Enable(false); }
void TestPane::CeMarkAllRead(CommandEnabler& ce) { ce.Enable(false); }
void TestPane::CeMarkAllGroupsRead(CommandEnabler& ce) { ce.Enable(false); }
void TestPane::CeMarkUnread(CommandEnabler& ce) { ce.Enable(false); }
void TestPane::CeMarkAllUnread(CommandEnabler& ce) { ce.Enable(false); }
void TestPane::CeSkipToNextUnreadGroup(CommandEnabler& ce) { ce.Enable(false); }
void TestPane::CeViewNextUnread(CommandEnabler& ce) { ce.Enable(false); }
void TestPane::CeNewArticle(CommandEnabler& ce) { ce.Enable(false); }
void TestPane::CeFollowUp(CommandEnabler& ce) { ce.Enable(false); }
void TestPane::CeReplyViaEmail(CommandEnabler& ce) { ce.Enable(false); }
void TestPane::CeForwardViaEmail(CommandEnabler& ce) { ce.Enable(false); }

// Repeating a search moves on from the last hit: with rows a, b, a and the caret at 0, looking for
// a gives row 2. A miss leaves the caret alone, and nothing wraps to the top.
bool TestPane::FindNext(bool fromTop, const std::string& text) {
  for (int row = fromTop ? 0 : caret + 1; row < static_cast<int>(rows.size()); ++row)
    if (rows[row].find(text) != std::string::npos) {
      caret = row;
      return true;
    }
  return false;
}

BrowserPanes MakeTestPanes(QWidget* parent) {
  return {new TestPane(parent, "Cabinet"), new TestPane(parent, "ArticleList"),
          new TestPane(parent, "Article")};
}
