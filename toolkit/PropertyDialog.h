#pragma once
// TPropertyDialog: a dialog holding a strip of tabs and one page per tab
// (the preferences sheet, the group properties dialog).  Pages are added
// after the sheet is made and before it runs, in tab order; the sheet owns
// them and keeps them after its window went, so that a caller reads the
// pages' fields after RunModal.  OK asks every page to validate, then reads
// every page that has a window, then ends with 1; Cancel ends with 2 and
// reads nothing.  A sheet without pages is a plain dialog.
//
// What the dialog around a nested dialog cannot do by itself is done by
// the sheets' keyboard filter (PropertySheetKeys): Tab across the border
// between the sheet's controls and the page's, Ctrl+Page Up and Down, and
// Alt+letter of tab titles and page controls.
#include <QColor>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/FDialog.h"
#include "toolkit/PropertyStyle.h"

class TPropertyPage;
class TPropertyTab;

class TPropertyDialog : public FDialog {
 public:
  TPropertyDialog(QWidget* parent, int resId, std::uint16_t style);
  ~TPropertyDialog() override;

  // Takes the page; before the sheet runs.
  void AddPage(const std::string& title, TPropertyPage* page, bool enabled = true);

  virtual void CmOk();
  virtual void CmCancel();
  // 1 is OK's ending, 2 Cancel's; another code closes with that code.
  virtual void CloseWithCode(int code);
  virtual void SelectPage(int index);
  virtual void NextPage();
  virtual void PrevPage();
  // After every change of the current page and once at set-up.
  virtual void PageSelectedNotice(int /*index*/) {}

  // The page of entry i (-1: the current one); null when there is none.
  TPropertyPage* CurrentPage(int i = -1) const;
  int PageCount() const;
  // Null once a sheet without pages has been set up.
  TPropertyTab* TabStrip() const { return strip_.data(); }
  std::uint16_t Style() const { return style_; }

  void ForEachPage(const std::function<void(TPropertyPage&)>& f);
  // The first page for which f answers true, or null.
  TPropertyPage* FirstPageThat(const std::function<bool(TPropertyPage&)>& f);
  void SetTabPenColor(const QColor& colour);
  void SetMinTabWidth(int pixels);
  void SetTabSpacing(int pixels);

  // The current page's help, which is its description's id.
  int GetHelpId() const override;

 protected:
  void SetupWindow() override;
  // The current page's commands first, then the sheet's own.
  bool EvCommand(int id) override;
  void WindowGoing() override;

 private:
  void PlaceStrip();

  std::vector<std::unique_ptr<TPropertyPage>> pages_;
  QPointer<TPropertyTab> strip_;
  std::uint16_t style_;
};
