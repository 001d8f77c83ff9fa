#pragma once
// CabinetPane: the group pane of a browser, one of three group lists (all,
// subscribed, new groups) with each group's state pictures, its unread
// count and its name.  A selection change opens the group in the article
// list pane; the pane answers the Pane commands for its selected groups.
#include <QColor>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "app/CabinetView.h"
#include "app/Pane.h"
#include "toolkit/HeaderMsgHandler.h"
#include "toolkit/IconRow.h"
#include "toolkit/ListPainter.h"

class ListBrowser;

class CabinetPane : public Pane,
                    public ListPainter,
                    public BrowseHeaderMsgHandler,
                    public CabinetRowsOwner {
 public:
  static constexpr int kContextMenu = 20639;

  explicit CabinetPane(QWidget* parent);
  ~CabinetPane() override;

  // 0 all groups, 1 subscribed, 2 new groups.
  void ShowCabinet(int index);
  int ShownList() const { return shownList_; }
  // 4112, 4114, 4113 and their check marks.
  void CmShowGroups(int command);
  void CeShowGroups(CommandEnabler& ce);
  void CycleList() { ShowCabinet((shownList_ + 1) % 3); }
  DocId GetCurrentGroupDocId();
  // The next group with unread articles; false (with a beep) when none.
  bool NextUnreadGroup(bool includeCaret, bool explicitly);
  void CmViewItem();
  void OnSettingsChanged(const SetN& changed);

  ListBrowser& Browser() { return *listBrowser_; }
  CabinetView& ShownView() { return *views_[shownList_]; }
  // The texts of a row as painted: the unread count ("" for none) and the name.
  std::string CountText(const CabinetItem& item) const;
  std::string NameText(std::int32_t row, const CabinetItem& item);

  // --- Pane ---
  void SkipToNextUnread() override { NextUnreadGroup(true, false); }
  void CeSkipToNextUnread(CommandEnabler& ce) override;
  void GetHeaders(std::uint16_t mode) override;
  void CeGetHeaders(CommandEnabler& ce) override { CeGroupCommand(ce); }
  void MarkRead() override {}
  void MarkAllRead() override;
  void MarkAllGroupsRead() override;
  void CeMarkRead(CommandEnabler& ce) override { ce.Enable(false); }
  void CeMarkAllRead(CommandEnabler& ce) override { CeGroupCommand(ce); }
  void CeMarkAllGroupsRead(CommandEnabler& ce) override { CeGroupCommand(ce); }
  void MarkUnread() override {}
  void MarkAllUnread() override;
  void CeMarkUnread(CommandEnabler& ce) override { ce.Enable(false); }
  void CeMarkAllUnread(CommandEnabler& ce) override { CeGroupCommand(ce); }
  void SkipToNextUnreadGroup() override;
  void CeSkipToNextUnreadGroup(CommandEnabler& ce) override { CeSkipToNextUnread(ce); }
  void ViewNextUnread() override {}
  void CeViewNextUnread(CommandEnabler& ce) override { ce.Enable(false); }
  void NewArticle() override;
  void CeNewArticle(CommandEnabler& ce) override { ce.Enable(true); }
  void FollowUp() override {}
  void CeFollowUp(CommandEnabler& ce) override { ce.Enable(false); }
  void ReplyViaEmail() override {}
  void CeReplyViaEmail(CommandEnabler& ce) override { ce.Enable(false); }
  void ForwardViaEmail() override {}
  void CeForwardViaEmail(CommandEnabler& ce) override { ce.Enable(false); }
  bool HasSelectedGroups() override;
  Cabinet* GetCabinet() override { return &ShownView().GetCabinet(); }
  SetN GetSelectedGroups() override { return ShownView().GetSelection(); }
  std::int32_t GetCurrentGroup() override;
  bool CanFind() override { return ShownView().GetCount() > 0; }
  bool FindNext(bool fromTop, const std::string& text) override;
  PaneFindInfo GetFindInfo() override;

  // --- ListPainter ---
  void PaintRow(QPainter& dc, const QPalette& palette, const ListRow& row) override;
  void AdjustRowHeight(QPaintDevice* device, int& rowHeight, int normalHeight,
                       int boldHeight) override;
  // --- BrowseHeaderMsgHandler ---
  void ColumnClicked(std::int16_t) override { CycleList(); }

  // --- CabinetRowsOwner ---
  void CabinetNotice(ListIterator* rows, std::int16_t hint, HintArg arg) override;
  void CabinetSelectionChanged() override;
  bool CabinetAction(std::uint16_t code, std::int32_t row, const QPoint& point) override;

 private:
  CabinetView& ViewOf(int index);
  void AddCommands();
  bool HasSelection();

  std::array<std::unique_ptr<GroupCabinetView>, 3> views_;
  int shownList_ = 0;
  ListBrowser* listBrowser_ = nullptr;
  HeaderWin* headerWin_ = nullptr;
  int avgCharWidth_ = 1;
  int frameWidth_;
  bool showUid_;
  IconRow iconRow_;
  QColor textColor_;
};
