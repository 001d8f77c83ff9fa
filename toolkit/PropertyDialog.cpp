/*
 * Runs a dialog whose pages sit behind a strip of tabs. Each added page goes into pages_, which
 * owns it, and into the strip, which holds a plain pointer to it under the same number.
 * SetupWindow puts the strip into the window and sets it up before the base class does its own
 * set-up; WindowGoing takes it out again and leaves the page objects readable. Selecting, stepping
 * and looks are passed on to the strip, which is null once a sheet without pages was set up.
 */
#include "toolkit/PropertyDialog.h"

#include <QBoxLayout>
#include <QLayout>

#include "toolkit/DialogWindow.h"
#include "toolkit/PropertyPage.h"
#include "toolkit/PropertySheetKeys.h"
#include "toolkit/PropertyTab.h"

using namespace property_style;

TPropertyDialog::TPropertyDialog(QWidget* parent, int resId, std::uint16_t style)
    : FDialog(parent, resId), strip_(new TPropertyTab(this, style)), style_(style) {
  strip_->hide();
}

TPropertyDialog::~TPropertyDialog() {
  // The window goes while this is still a sheet, so that the strip is
  // taken out of it; then the strip, then the pages.
  if (Window() && !IsRunningModal()) FDialog::Destroy(IDCANCEL);
  // The pages must still live here, because the strip's entries point at them; pages_ is freed
  // only after this body.
  if (strip_) {
    PropertySheetKeys::Unregister(strip_);
    strip_->DestroyPages();
    delete strip_.data();
  }
}

void TPropertyDialog::AddPage(const std::string& title, TPropertyPage* page, bool enabled) {
  if (!page) return;
  // Read before the page is stored, so the first page gets 0 and the number matches the strip's
  // entry.
  page->index_ = static_cast<int>(pages_.size());
  page->sheet_ = this;
  pages_.emplace_back(page);
  if (strip_) strip_->AddEntry(title, page, enabled);
}

void TPropertyDialog::SetupWindow() {
  if (strip_ && strip_->Count() == 0) {
    delete strip_.data();
    strip_ = nullptr;
  }
  if (strip_) {
    PlaceStrip();
    PropertySheetKeys::Register(strip_);
    strip_->Setup();
    Window()->adjustSize();
  }
  FDialog::SetupWindow();
  if (strip_) strip_->setFocus(Qt::TabFocusReason);
}

void TPropertyDialog::PlaceStrip() {
  // The strip takes the room above the command buttons, which the
  // description lays out below it.
  QWidget* window = Window();
  strip_->setParent(window);
  // Index 0 puts the strip above what the layout already holds, and stretch 1 gives it the spare
  // height.
  if (auto* box = qobject_cast<QBoxLayout*>(window->layout()))
    box->insertWidget(0, strip_, 1);
  else
    strip_->setGeometry(window->rect().adjusted(8, 8, -8, -8));
  strip_->show();
}

void TPropertyDialog::WindowGoing() {
  if (!strip_) return;
  // The page windows go now; the strip stays with the sheet, which is
  // read after its window went.
  strip_->DestroyPages();
  PropertySheetKeys::Unregister(strip_);
  if (QLayout* layout = Window() ? Window()->layout() : nullptr) layout->removeWidget(strip_);
  strip_->hide();
  // A widget is deleted with its parent, so the strip must be out of the window before that goes.
  strip_->setParent(nullptr);
}

void TPropertyDialog::CmOk() {
  if (style_ & kIgnoreClose) return;
  // No page is read until every page has passed, so a refusal by the last page changes no fields
  // here.
  if (strip_ && (!strip_->ValidateAll() || !strip_->ReadAll())) return;
  CloseWithCode(IDOK);
}

void TPropertyDialog::CmCancel() {
  if (style_ & kIgnoreClose) return;
  CloseWithCode(IDCANCEL);
}

void TPropertyDialog::CloseWithCode(int code) {
  if (style_ & kIgnoreClose) return;
  if (code == IDCANCEL)
    FDialog::Destroy(IDCANCEL);
  else
    CloseWindow(code);
}

void TPropertyDialog::SelectPage(int index) {
  if (strip_) strip_->Select(index);
}

void TPropertyDialog::NextPage() {
  if (strip_) strip_->Step(+1);
}

void TPropertyDialog::PrevPage() {
  if (strip_) strip_->Step(-1);
}

TPropertyPage* TPropertyDialog::CurrentPage(int i) const {
  if (!strip_) return nullptr;
  if (i < 0) i = strip_->Current();
  // Current() is -1 while no page is selected, so the index is tested again after the default was
  // put in.
  if (i < 0 || i >= strip_->Count()) return nullptr;
  return strip_->Entry(i).page;
}

int TPropertyDialog::PageCount() const { return strip_ ? strip_->Count() : 0; }

void TPropertyDialog::ForEachPage(const std::function<void(TPropertyPage&)>& f) {
  for (auto& page : pages_) f(*page);
}

TPropertyPage* TPropertyDialog::FirstPageThat(const std::function<bool(TPropertyPage&)>& f) {
  for (auto& page : pages_)
    if (f(*page)) return page.get();
  return nullptr;
}

void TPropertyDialog::SetTabPenColor(const QColor& colour) {
  if (strip_) strip_->SetPenColor(colour);
}

void TPropertyDialog::SetMinTabWidth(int pixels) {
  if (strip_) strip_->SetMinWidth(pixels);
}

void TPropertyDialog::SetTabSpacing(int pixels) {
  if (strip_) strip_->SetSpacing(pixels);
}

int TPropertyDialog::GetHelpId() const {
  if (TPropertyPage* page = CurrentPage()) return page->GetHelpId();
  return FDialog::GetHelpId();
}

bool TPropertyDialog::EvCommand(int id) {
  switch (id) {
    // These three are taken before the page is asked, which would hand OK and Cancel back to the
    // sheet anyway.
    case IDOK: CmOk(); return true;
    case IDCANCEL: CmCancel(); return true;
    case kHelpButtonId: CmHelp(); return true;
    default: break;
  }
  if (TPropertyPage* page = CurrentPage())
    if (page->Window() && page->EvCommand(id)) return true;
  return FDialog::EvCommand(id);
}
