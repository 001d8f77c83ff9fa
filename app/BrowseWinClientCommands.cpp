// The browser client's command table: pane focus and zoom, the layout
// commands, the group lists and the article pane's display switches.
#include "app/BrowseWinClient.h"
#include "app/Pane.h"
#include "app/PaneCommands.h"

// Handlers look their pane up when they run and do nothing if it is missing. The constructor calls
// this once the panes are in place.
void BrowseWinClient::AddCommands() {
  CommandTable& t = Commands();
  auto ceShowGroups = [this](CommandEnabler& ce) {
    if (GroupOps()) GroupOps()->CeShowGroups(ce);
  };
  auto showGroups = [this](int id) {
    if (GroupOps()) GroupOps()->CmShowGroups(id);
  };
  for (int id : {CM_SHOW_ALL_GROUPS, CM_SHOW_SUBSCRIBED_GROUPS, CM_SHOW_NEW_GROUPS})
    t.On(id, showGroups, ceShowGroups);

  // Builds one on/off command from a getter and a setter of the article pane. t is used only while
  // this method runs, but the inner handlers outlive it and so hold copies of get and set.
  auto toggle = [this, &t](int id, bool (ArticlePaneOps::*get)() const, void (ArticlePaneOps::*set)(bool)) {
    t.On(
        id,
        [this, get, set](int) {
          // The new value is the opposite of what the pane reports, so the switch is kept in the
          // pane and no copy here can drift from it.
          if (ArticlePaneOps* a = ArticleOps()) (a->*set)(!(a->*get)());
        },
        [this, get](CommandEnabler& ce) {
          ArticlePaneOps* a = ArticleOps();
          ce.Enable(a != nullptr);
          // Without an article pane the item is disabled and unchecked, and get is not called.
          ce.SetCheck(a && (a->*get)());
        });
  };
  toggle(CM_WORD_WRAP, &ArticlePaneOps::GetWordWrap, &ArticlePaneOps::SetWordWrap);
  toggle(CM_FIXED_PITCH_FONT, &ArticlePaneOps::GetFixedFont, &ArticlePaneOps::SetFixedFont);
  toggle(CM_SHOW_ALL_HEADERS, &ArticlePaneOps::GetShowAllHeaders, &ArticlePaneOps::SetShowAllHeaders);

  t.On(
      CM_MARK_ALL_GROUPS_READ,
      [this](int) {
        // This goes to Pane itself, not to GroupPaneOps.
        if (Pane* p = PaneAt(0)) p->MarkAllGroupsRead();
      },
      [this](CommandEnabler& ce) {
        if (Pane* p = PaneAt(0))
          p->CeMarkAllGroupsRead(ce);
        else
          ce.Enable(false);
      });
  t.On(
      CM_ZOOM_WINDOW, [this](int) { CmZoomWindow(); },
      [this](CommandEnabler& ce) {
        ce.Enable(true);
        ce.SetCheck(zoomed_);
      });
  t.On(CM_NEXT_PANE, [this](int) { CmNextPane(true); });
  t.On(CM_PREVIOUS_PANE, [this](int) { CmNextPane(false); });
  const int focusCommands[3] = {CM_FOCUS_GROUPS, CM_FOCUS_ARTICLE_LIST, CM_FOCUS_ARTICLE};
  const int tabCommands[3] = {CM_TAB_GROUPS, CM_TAB_ARTICLE_LIST, CM_TAB_ARTICLE};
  for (int i = 0; i < 3; ++i) {
    // i is captured by value because the handlers run long after the loop has ended.
    t.On(
        focusCommands[i], [this, i](int) { FocusPane(i); },
        [this, i](CommandEnabler& ce) {
          ce.Enable(PaneAt(i) != nullptr);
          ce.SetCheck(PaneAt(i) && PaneAt(i) == activePane_);
        });
    t.On(tabCommands[i], [this, i](int) { FocusPane(i); });
  }
  t.On(CM_WINDOW_LAYOUT, [this](int) { CmWindowLayout(); });
  t.On(CM_SAVE_DEFAULT_LAYOUT, [this](int) { CmSaveDefaultLayout(); });
}
