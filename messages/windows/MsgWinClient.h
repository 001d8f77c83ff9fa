#pragma once
// MsgWinClient: the form inside a composition window.  It shows one
// message's fields, the Fields list of the less common ones with the posting
// profile's defaults, the signature choice and the text, and stores the
// message in the outbox with Send Now, Send Later or Save.
#include <QPointer>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "database/articles/GroupProps.h"
#include "messages/OutBoxView.h"
#include "messages/windows/ComposeForm.h"
#include "toolkit/CommandChain.h"
#include "toolkit/FDialog.h"

class FComboBox;
class FEdit;
class FListBox;
class MsgEdit;
class MsgFields;
class SetN;
class TextBuf;

// Buttons and controls of both forms.
enum : int {
  kComposeSubject = 101,
  kComposeNewsgroups = 103,
  kComposeMailTo = 115,
  kComposeEmailTo = 117,
  kComposeSignature = 121,
  kComposeSendNow = 123,
  kComposeSendLater = 124,
  kComposeSave = 125,
  kComposeAllFields = 126,
  kComposeCancel = 127,
  kComposeAttachment = 135,
  kComposeBrowse = 136,
  kComposeFieldList = 139,
  kComposeValue = 141,
  kComposeValueLabel = 142,
  kComposeUseDefault = 143,
  kComposeEditorPlace = 138,
};

class MsgWinClient : public FDialog, public CommandTarget {
 public:
  MsgWinClient(QWidget* parent, const ComposeForm& form, std::uint32_t key, std::int32_t index,
               std::unique_ptr<MsgFields> fields, std::unique_ptr<TextBuf> text);
  ~MsgWinClient() override;

  // Asked to close the window: after a store, or Cancel agreed to.
  void SetOnClose(std::function<void()> onClose) { onClose_ = std::move(onClose); }

  // action: SAVE_SEND_NOW, SAVE_SEND_LATER or SAVE_KEEP.  True when stored.
  bool StoreMessage(std::uint16_t action);
  bool IsModified() const;
  // Asks before changes are thrown away; true when the window may close.
  bool CanClose() override;
  // While the message is being stored or any part of it sent, nothing may
  // store it again.
  bool IsBusy() const;
  void UpdateSendButtons();
  // The first field when blank, else Subject when blank, else the text.
  void SetFocusAtStart();
  // The text settings written by a flush: the editor takes them again when
  // any of its own changed.
  void OnSettingsChanged(const SetN& changed);

  std::string Caption() const;
  std::uint32_t Key() const;
  std::int32_t Index() const;
  const ComposeForm& Form() const { return form_; }
  MsgEdit* Editor() const { return editor_; }
  const MsgFields& Fields() const { return *fields_; }
  void SetCaptionListener(std::function<void(const std::string&)> listener) {
    captionListener_ = std::move(listener);
  }

 protected:
  void SetupWindow() override;
  bool EvCommand(int id) override;
  void EvNotify(int id, Notify what) override;
  void WindowGoing() override;

 private:
  class ClientView;

  void SetupFields();
  void SetupRows();
  void SetupSignatures();
  void ShowRow(int listRow);
  void RefreshRow(int listRow);
  void StoreValueEdit();
  void ValueTyped();
  void UseDefaultClicked();
  void UpdateCaption();
  void CmAllFields();
  void ShowAllFieldsPart(bool on);
  void CmAttachment();
  void CmSendNow();
  void CmToggleWordWrap();
  void CmToggleFixedFont();
  bool CheckField(std::uint16_t field, const std::string& value);
  bool StoreFieldControls(bool validate);
  bool StoreRows(bool validate);
  void StoreSignature();
  bool NeedsMailToo() const;
  std::string FieldText(const ComposeField& f) const;
  int RowOfListRow(int listRow) const;
  void RegisterCommands();
  void RequestClose();
  std::string DefaultSignatureEntry() const;

  const ComposeForm& form_;
  std::unique_ptr<MsgFields> fields_;
  std::unique_ptr<TextBuf> text_;
  std::unique_ptr<ClientView> view_;
  MsgEdit* editor_ = nullptr;
  bool allFields_;
  FListBox* list_;
  FEdit* value_;
  FComboBox* signature_;
  FComboBox* emailTo_ = nullptr;
  bool wordWrap_;
  bool fixedFont_;
  GroupProps profile_;
  bool changed_ = false;
  int signatureAtOpen_ = -1;
  std::array<std::string, kMaxComposeRows> values_;
  std::array<bool, kMaxComposeRows> useDefault_{};
  std::array<int, kMaxComposeRows> listRows_{};  // the form row of each list row, -1 past
  int selectedRow_ = -1;  // a list row
  bool writingValue_ = false;
  bool storing_ = false;
  std::function<void()> onClose_;
  QPointer<QObject> focusWatch_;
  std::function<void(const std::string&)> captionListener_;
};
