#pragma once
// Pane: the base of the three browser panes (groups, article list, article).
// A pane is a column header with the zoom button at its right end over a
// body control.  It joins the command chain between its body and the
// browser client, and gives one set of virtual operations through which a
// menu command does the right thing in whichever pane has the focus.  The
// commands that are the same in every pane (header retrieval, the group
// commands, zoom, Find and Find Next) are answered here.
#include <QFrame>
#include <QPointer>
#include <cstdint>
#include <string>

#include "foundation/SetN.h"
#include "toolkit/AcceleratorTable.h"
#include "toolkit/CommandChain.h"
#include "toolkit/HeaderWin.h"

class ArticleList;
class Cabinet;
class CommandEnabler;
class MinMaxWin;
class PaneHost;

// Where a pane's Find takes its texts from (string resource ids).
struct PaneFindInfo {
  int captionId = 0;
  int notFoundFormatId = 0;
  int textLimit = 0;
};

class Pane : public QFrame, public CommandTarget, public AcceleratorTarget {
 public:
  // The pane's key table: the keys that work in every pane.
  static constexpr int kAcceleratorTable = 20538;

  Pane(QWidget* parent, std::string name);
  ~Pane() override;

  const std::string& Name() const { return name_; }
  const std::string& LastFindText() const { return findText_; }
  QWidget* Body() const { return body_; }
  HeaderWin* Header() const { return header_; }
  MinMaxWin* ZoomButton() const { return zoomButton_; }
  // The browser around the pane, or null outside one.
  PaneHost* Host() const;

  // Stores both and places them: the header along the top up to the zoom
  // button, the body below it.  Each pane class calls it once.
  void SetHeaderAndBody(QWidget* body, HeaderWin* header);

  // --- operations the browser calls ---
  // After a layout or zoom change: the corner mark is shown when not
  // zoomed, the zoom button shows zoom or restore.
  virtual void SetLayoutState(Pane* activePane, bool zoomed);
  // The focus moved from `losing` to `getting` (either may be null).
  virtual bool FocusChanged(QWidget* losing, QWidget* getting);

  // --- the operations every pane class answers ---
  virtual void SkipToNextUnread() = 0;
  virtual void CeSkipToNextUnread(CommandEnabler& ce) = 0;
  // Mode 0 new headers, 1 catch up, 2 a sample, 3 all headers.
  virtual void GetHeaders(std::uint16_t mode) = 0;
  virtual void CeGetHeaders(CommandEnabler& ce) = 0;
  virtual void MarkRead() = 0;
  virtual void MarkAllRead() = 0;
  virtual void MarkAllGroupsRead() = 0;
  virtual void CeMarkRead(CommandEnabler& ce) = 0;
  virtual void CeMarkAllRead(CommandEnabler& ce) = 0;
  virtual void CeMarkAllGroupsRead(CommandEnabler& ce) = 0;
  virtual void MarkUnread() = 0;
  virtual void MarkAllUnread() = 0;
  virtual void CeMarkUnread(CommandEnabler& ce) = 0;
  virtual void CeMarkAllUnread(CommandEnabler& ce) = 0;
  virtual void SkipToNextUnreadGroup() = 0;
  virtual void CeSkipToNextUnreadGroup(CommandEnabler& ce) = 0;
  virtual void ViewNextUnread() = 0;
  virtual void CeViewNextUnread(CommandEnabler& ce) = 0;
  virtual void NewArticle() = 0;
  virtual void CeNewArticle(CommandEnabler& ce) = 0;
  virtual void FollowUp() = 0;
  virtual void CeFollowUp(CommandEnabler& ce) = 0;
  virtual void ReplyViaEmail() = 0;
  virtual void CeReplyViaEmail(CommandEnabler& ce) = 0;
  virtual void ForwardViaEmail() = 0;
  virtual void CeForwardViaEmail(CommandEnabler& ce) = 0;

  // --- the group side, with answers from the pane's article list ---
  // The current group row is a row of the cabinet.
  virtual bool HasSelectedGroups();
  // The cabinet of the article list (null without one).
  virtual Cabinet* GetCabinet();
  // The current group row alone, or an empty set without one.
  virtual SetN GetSelectedGroups();
  // The row of the article list's group in its cabinet, -1 without one.
  virtual std::int32_t GetCurrentGroup();
  virtual ArticleList* GetArticleList();

  // A command arriving at the pane itself: offered to the body's table
  // first, then to the chain from the pane outward.  False when nothing ran.
  virtual bool EvCommand(int id);

  // --- Find ---
  virtual bool CanFind();
  // Searches from the top (fromTop) or on from the caret; true when found.
  virtual bool FindNext(bool fromTop, const std::string& text);
  virtual PaneFindInfo GetFindInfo();

  // Runs FindNext with the wait cursor; reports "not found" itself.
  bool FindText(bool fromTop, const std::string& text);
  // Find (24351): the pane's find dialog, modal.
  void CmFind();
  // Find Next (24353): on from the caret with the last text, no dialog.
  void CmFindNext();
  void CeFind(CommandEnabler& ce);
  void CeFindNext(CommandEnabler& ce);
  void SetFindText(std::string text) { findText_ = std::move(text); }

  // The group commands.
  void CmGetHeaders(int id);
  void CeSampleHeaders(CommandEnabler& ce);
  void CmSubscribe();
  void CeSubscribe(CommandEnabler& ce);
  void CmGroupProperties();
  void CmPurgeSelectedGroups();
  void CmDeleteGroup();
  void CeGroupCommand(CommandEnabler& ce);
  void CmZoomWindow();

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

  // The focus arrived in the pane or its body: the pane becomes the active
  // pane and the header shows the active look.
  void EvSetFocus();

 private:
  void AddCommands();
  void PlaceChildren();
  void OnFocusChanged(QWidget* old, QWidget* now);

  std::string name_;
  std::string findText_;
  QPointer<QWidget> body_;
  QPointer<HeaderWin> header_;
  MinMaxWin* zoomButton_;
};
