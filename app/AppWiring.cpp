/*
 * Installs the real browser panes, the layout dialog and the routing of settings notices for as
 * long as an AppWiring object lives. Its constructor sets the pane factory and the dialog hook,
 * then puts the router on the application as an event filter. Each settings notice passes through
 * the router, which hands the changed set to a pane, the outbox or the composition windows,
 * depending on the object that is about to receive it.
 */
#include "app/AppWiring.h"

#include <QApplication>

#include "app/ArticleListPane.h"
#include "app/ArticlePane.h"
#include "app/CabinetPane.h"
#include "app/CloseQuery.h"
#include "app/Unbuilt.h"
#include "dialogs/BrowserLayoutDlg.h"
#include "messages/windows/MsgWin.h"
#include "messages/windows/OutBoxClient.h"
#include "toolkit/AppHooks.h"
#include "toolkit/WindowEvents.h"

namespace {

// The group pane as the browser client asks for it.
class BrowserGroupPane : public CabinetPane, public GroupPaneOps {
 public:
  using CabinetPane::CabinetPane;
  // The overrides name the base class explicitly; an unqualified call would come back to the
  // override itself without end.
  DocId GetCurrentGroupDocId() override { return CabinetPane::GetCurrentGroupDocId(); }
  bool NextUnreadGroup(bool includeCaret, bool explicitCall) override {
    return CabinetPane::NextUnreadGroup(includeCaret, explicitCall);
  }
  void CmShowGroups(int command) override { CabinetPane::CmShowGroups(command); }
  void CeShowGroups(CommandEnabler& ce) override { CabinetPane::CeShowGroups(ce); }
};

// The article list pane as the browser client asks for it; it is also asked
// before its browser or the program closes (the sampled-articles question).
class BrowserArticleListPane : public ArticleListPane, public ArticleListPaneOps, public CloseQuery {
 public:
  using ArticleListPane::ArticleListPane;
  // The pane's third parameter, force, keeps its default of false, so this route does not force a
  // list that is already shown.
  void ShowArticleList(const DocId& list, bool caretFlag) override {
    ArticleListPane::ShowArticleList(list, caretFlag);
  }
  DocId GetCurrentArticleDocId() override { return ArticleListPane::GetCurrentArticleDocId(); }
  std::string GetGroupName() override { return ArticleListPane::GetGroupName(); }
  void MoveCaret(const DocId& list, std::int32_t articleIndex) override {
    ArticleListPane::MoveCaret(list, articleIndex);
  }
  bool CanClose() override { return ArticleListPane::CanClose(); }
};

// Returns true when the receiver was one of the known kinds. The casts also match derived classes,
// so the CabinetPane test catches a BrowserGroupPane.
bool RouteSettings(QObject* watched, const SetN& changed) {
  if (auto* pane = dynamic_cast<CabinetPane*>(watched)) {
    pane->OnSettingsChanged(changed);
  } else if (auto* pane = dynamic_cast<ArticleListPane*>(watched)) {
    pane->OnSettingsChanged(changed);
  } else if (auto* pane = dynamic_cast<ArticlePane*>(watched)) {
    pane->OnSettingsChanged(changed);
  } else if (auto* outbox = dynamic_cast<OutBoxClient*>(watched)) {
    outbox->SettingsChanged(changed);
  } else if (watched == MainWidget()) {
    // The composition windows reload their look once, from the frame's notice.
    MsgWin::NotifySettingsChanged(changed);
  } else {
    return false;
  }
  return true;
}

}  // namespace

BrowserPanes MakeRealBrowserPanes(QWidget* parent) {
  BrowserPanes panes;
  panes.group = new BrowserGroupPane(parent);
  panes.articleList = new BrowserArticleListPane(parent);
  panes.article = new ArticlePane(parent);
  return panes;
}

bool SettingsNoticeRouter::eventFilter(QObject* watched, QEvent* event) {
  // The type test must come before the static_cast below, since the filter sees the events of
  // other kinds too and only this one is a SettingsChangedEvent.
  if (event->type() != static_cast<QEvent::Type>(WM_SETTINGS_CHANGED)) return false;
  // The notice goes on to the window itself whether or not it was routed.
  RouteSettings(watched, static_cast<SettingsChangedEvent*>(event)->Changed());
  return false;
}

AppWiring::AppWiring() : router_(std::make_unique<SettingsNoticeRouter>()) {
  SetBrowserPaneFactory(&MakeRealBrowserPanes);
  SetLayoutDialogHook([](QWidget* owner, int& arrangement, int& paneOrder) {
    return ::RunBrowserLayoutDlg(owner, arrangement, paneOrder);
  });
  // A filter on the application object sees an event before its receiver does, so a routed pane
  // has handled the change before its own event handling runs.
  qApp->installEventFilter(router_.get());
}

AppWiring::~AppWiring() {
  // Taken out in the reverse order of the constructor, and while router_ still exists, as members
  // are destroyed only after this body.
  qApp->removeEventFilter(router_.get());
  SetLayoutDialogHook({});
  SetBrowserPaneFactory({});
}
