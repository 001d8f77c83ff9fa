#pragma once
// The Posting and Attachments pages of the Preferences sheet.
#include "dialogs/ConfigPage.h"
#include "toolkit/RadioGroup.h"

class NumEdit;

// The texts are kept as typed: the placeholders of the introductions and
// the two characters that stand for a line end mean something only to the
// message starters.
class MessagesPage : public ConfigPage {
 public:
  static constexpr int kDialogId = 20671;
  MessagesPage();
  void SaveSettings() override;
  bool ReadControls() override;

 protected:
  void SetupWindow() override;

 private:
  PrefInt lineLength_{kParamMessageLineLength};
  PrefInt saveSent_{kParamMessageSaveSentMessages};
  PrefInt includeOriginal_{kParamMessageIncludeOriginalText};
  PrefInt quoteForwarded_{kParamMessageQuoteForwardedText};
  PrefInt validateAddresses_{kParamMessageValidateAddresses};
  PrefString quotePrefix_{kParamMessageQuotePrefix};
  PrefString followUpString_{kParamMessageFollowUpString};
  PrefString mailReplyString_{kParamMessageMailReplyString};
  PrefString forwardString_{kParamMessageForwardString};
  NumEdit* lineLengthEdit_;
};

class AttachmentsPage : public ConfigPage {
 public:
  static constexpr int kDialogId = 20672;
  AttachmentsPage();
  void SaveSettings() override;
  bool ReadControls() override;

 protected:
  void SetupWindow() override;
  bool EvCommand(int id) override;

 private:
  // The lines per message count only when an attachment goes as several.
  void EnableLinesEdit();

  PrefInt partitionMode_{kParamAttachmentPartitionMode};
  PrefInt partitionLines_{kParamAttachmentPartitionLines};
  PrefInt textMode_{kParamAttachmentTextMode};
  RadioGroup partitionGroup_;
  NumEdit* linesEdit_;
  RadioGroup textGroup_;
};
