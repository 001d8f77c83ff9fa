/*
 * Moves values between settings fields and the controls of two preferences pages. SetupWindow puts
 * the fields into the controls, ReadControls copies the controls back into the fields, and only
 * SaveSettings goes on to the stored settings. The fields belong to the page object and not to its
 * window, so what ReadControls has stored is there when the window is made again.
 */
#include "dialogs/PostingPages.h"

#include "toolkit/NumEdit.h"

namespace {
constexpr int kPrefixLimit = 19;
constexpr int kIntroductionLimit = 199;
}  // namespace

MessagesPage::MessagesPage()
    : ConfigPage(kDialogId), lineLengthEdit_(Number(105, 10, 1000, 0)) {}

// Each control number is tied to one field here and again in ReadControls; a changed pairing must
// be changed in both, or a text would be saved under another setting.
void MessagesPage::SetupWindow() {
  ConfigPage::SetupWindow();
  lineLengthEdit_->SetValue(lineLength_.Get());
  ShowCheck(106, saveSent_);
  ShowCheck(102, includeOriginal_);
  ShowCheck(107, quoteForwarded_);
  SetDlgItemStringLimited(103, quotePrefix_.Get(), kPrefixLimit);
  SetDlgItemStringLimited(104, followUpString_.Get(), kIntroductionLimit);
  SetDlgItemStringLimited(101, mailReplyString_.Get(), kIntroductionLimit);
  SetDlgItemStringLimited(108, forwardString_.Get(), kIntroductionLimit);
  ShowCheck(109, validateAddresses_);
}

bool MessagesPage::ReadControls() {
  ReadNumber(*lineLengthEdit_, lineLength_);
  ReadCheck(106, saveSent_);
  ReadCheck(102, includeOriginal_);
  ReadCheck(107, quoteForwarded_);
  ReadText(103, quotePrefix_);
  ReadText(104, followUpString_);
  ReadText(101, mailReplyString_);
  ReadText(108, forwardString_);
  ReadCheck(109, validateAddresses_);
  return true;
}

void MessagesPage::SaveSettings() {
  lineLength_.Save();
  saveSent_.Save();
  includeOriginal_.Save();
  quoteForwarded_.Save();
  validateAddresses_.Save();
  quotePrefix_.Save();
  followUpString_.Save();
  mailReplyString_.Save();
  forwardString_.Save();
}

AttachmentsPage::AttachmentsPage()
    : ConfigPage(kDialogId),
      partitionGroup_(this, 101, 2),
      linesEdit_(Number(104, 100, 32767, 0)),
      textGroup_(this, 105, 3) {}

void AttachmentsPage::SetupWindow() {
  ConfigPage::SetupWindow();
  partitionGroup_.Check(partitionMode_.Get());
  linesEdit_->SetValue(partitionLines_.Get());
  textGroup_.Check(textMode_.Get());
  // Comes after the partition choice is checked, because it reads that choice back from the
  // buttons.
  EnableLinesEdit();
}

bool AttachmentsPage::EvCommand(int id) {
  if (id == 101 || id == 102) {
    EnableLinesEdit();
    return true;
  }
  return ConfigPage::EvCommand(id);
}

void AttachmentsPage::EnableLinesEdit() {
  // Choice 0 is the one that sends several messages: it enables 103 and 104, and any other result
  // disables both.
  bool several = partitionGroup_.GetChecked() == 0;
  EnableDlgItem(103, several);
  EnableDlgItem(104, several);
}

bool AttachmentsPage::ReadControls() {
  ReadRadio(partitionGroup_, partitionMode_);
  // Read whatever the partition choice is; disabling the edit does not reset its number.
  ReadNumber(*linesEdit_, partitionLines_);
  ReadRadio(textGroup_, textMode_);
  return true;
}

void AttachmentsPage::SaveSettings() {
  partitionMode_.Save();
  partitionLines_.Save();
  textMode_.Save();
}
