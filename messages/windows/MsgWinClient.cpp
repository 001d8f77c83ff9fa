/*
 * Runs the composition form: it spreads the message's header fields over controls and list rows,
 * lets the user edit them, and gathers them back into fields_ when the message is stored. Row
 * values live in values_ and useDefault_, indexed as in form_.rows, while listRows_ maps positions
 * in the visible list to those indexes. One edit serves the selected row, so StoreValueEdit must
 * run before values_ is read or the selection moves. The send and save buttons end in
 * StoreMessage, which hands the result to the outbox view and then asks the owner to close.
 */
#include "messages/windows/MsgWinClient.h"

#include <QEvent>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>

#include "database/text/TextBuf.h"
#include "dialogs/FFileOpenDialog.h"
#include "dialogs/FileDlgData.h"
#include "foundation/MessageBox.h"
#include "foundation/ParamTable.h"
#include "foundation/SetN.h"
#include "foundation/TextHelpers.h"
#include "messages/OutBoxHost.h"
#include "messages/PostingProfile.h"
#include "messages/SignatureTable.h"
#include "messages/windows/MsgEdit.h"
#include "msgformat/ADRSParser.h"
#include "msgformat/MsgFields.h"
#include "platform/qt/AnsiText.h"
#include "toolkit/ControlText.h"
#include "toolkit/FComboBox.h"
#include "toolkit/FEdit.h"
#include "toolkit/FListBox.h"

namespace {

constexpr char kNoSignature[] = "[None]";
constexpr int kAttachTitleId = 4419;
constexpr char kAttachTitle[] = "Attach Binary File";

// The value edit hands its text to the row when it loses the focus.
class FocusOutWatch : public QObject {
 public:
  FocusOutWatch(QObject* parent, std::function<void()> left) : QObject(parent), left_(std::move(left)) {}
  // Runs before the edit handles the event itself; the base class result lets the event go on to
  // it.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusOut) left_();
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> left_;
};

}  // namespace

// Follows the message through the outbox: a part that starts or ends being
// sent changes what the buttons may do.
class MsgWinClient::ClientView : public MsgView {
 public:
  ClientView(MsgWinClient& client, std::uint32_t key, std::int32_t index)
      : MsgView(key, index), client_(client) {}
  void Update(std::int16_t hint, std::int16_t sub, HintArg arg) override {
    // The base class goes first, as the button update reads the view's key and index.
    MsgView::Update(hint, sub, arg);
    client_.UpdateSendButtons();
  }

 private:
  MsgWinClient& client_;
};

// fields must not be null, since the posting profile is chosen from it here. Members are
// initialised in the order of their declaration, so fields_ has to be declared before profile_.
MsgWinClient::MsgWinClient(QWidget* parent, const ComposeForm& form, std::uint32_t key,
                           std::int32_t index, std::unique_ptr<MsgFields> fields,
                           std::unique_ptr<TextBuf> text)
    : FDialog(parent, form.dialogId),
      form_(form),
      fields_(std::move(fields)),
      text_(std::move(text)),
      view_(std::make_unique<ClientView>(*this, key, index)),
      allFields_(ParamTable::GetInt(kParamMessageAllFields) != 0),
      list_(new FListBox(this, kComposeFieldList)),
      value_(new FEdit(this, kComposeValue, false, false, 0)),
      signature_(new FComboBox(this, kComposeSignature)),
      wordWrap_(ParamTable::GetInt(kParamMessageWordWrap) != 0),
      fixedFont_(ParamTable::GetInt(kParamMessageUseFixedFont) != 0),
      profile_(PostingProfileFor(*fields_)) {
  // The plain edits are not kept in members; later code finds them by control id. A form may have
  // one combo field at most, because emailTo_ holds a single pointer and FieldText reads it for
  // any combo field.
  for (int k = 0; k < form_.fieldCount; ++k) {
    const ComposeField& f = form_.fields[k];
    if (f.combo)
      emailTo_ = new FComboBox(this, f.control);
    else
      new FEdit(this, f.control, false, false, 0);
  }
  // -1 marks an unused list position. RowOfListRow passes it on as "no row", and the loops over
  // listed rows stop at the first one.
  listRows_.fill(-1);
  RegisterCommands();
}

MsgWinClient::~MsgWinClient() = default;

void MsgWinClient::RegisterCommands() {
  Commands().On(CM_MSG_WORD_WRAP, [this](int) { CmToggleWordWrap(); },
                [this](CommandEnabler& e) {
                  e.Enable();
                  e.SetCheck(wordWrap_);
                });
  Commands().On(CM_MSG_FIXED_FONT, [this](int) { CmToggleFixedFont(); },
                [this](CommandEnabler& e) {
                  e.Enable();
                  e.SetCheck(fixedFont_);
                });
}

void MsgWinClient::SetupWindow() {
  FDialog::SetupWindow();
  AttachCommandTable(Window(), &Commands());
  editor_ = new MsgEdit(Item(kComposeEditorPlace), wordWrap_, fixedFont_);
  Item(kComposeEditorPlace)->layout()->addWidget(editor_);
  // The editor works on text_ itself, which is why StoreMessage can pass text_ on without reading
  // the editor. The modified flag is cleared so that loading does not count as an edit.
  editor_->SetText(text_.get());
  text_->SetModified(false);
  auto* watch = new FocusOutWatch(Window(), [this] {
    if (Window()) StoreValueEdit();
  });
  Item(kComposeValue)->installEventFilter(watch);
  focusWatch_ = watch;
  // The controls are filled before the caption, the buttons and the focus are worked out, as those
  // read the controls.
  SetupFields();
  SetHeaderListTabStops(*list_);
  SetupRows();
  SetupSignatures();
  ShowAllFieldsPart(allFields_);
  UpdateCaption();
  UpdateSendButtons();
  SetFocusAtStart();
}

void MsgWinClient::WindowGoing() {
  // Settings changes and the view toggles test this pointer and skip an editor that is gone.
  editor_ = nullptr;
  AttachCommandTable(Window(), nullptr);
}

void MsgWinClient::SetupFields() {
  for (int k = 0; k < form_.fieldCount; ++k) {
    const ComposeField& f = form_.fields[k];
    std::string value;
    fields_->Get(f.field, value);
    if (f.combo) {
      std::string author;
      // The author's address is offered as a list entry; the text of the box remains what the To
      // field holds.
      if (fields_->Get(kFieldXCcAuthorTo, author)) emailTo_->AddString(author);
      emailTo_->SetText(value);
    } else {
      SetDlgItemString(f.control, value);
      // IsModified relies on this flag of each edit, so filling the form must leave it clear.
      if (auto* edit = ItemAs<QLineEdit>(f.control)) edit->setModified(false);
    }
  }
}

void MsgWinClient::SetupRows() {
  const bool all = ParamTable::GetInt(kParamMessageShowAllFields) != 0;
  int listed = 0;
  for (int r = 0; r < form_.rowCount; ++r) {
    const ComposeRow& row = form_.rows[r];
    // A header missing from the message means "use the default", and the row then shows the
    // profile's value.
    useDefault_[r] = !fields_->Get(row.field, values_[r]);
    if (useDefault_[r]) values_[r] = profile_.GetHeaderValue(row.field);
    // A row left out here gets no entry in listRows_, so StoreRows neither changes nor removes its
    // header. In the news form without all fields, Approved (row 2) is skipped and listRows_
    // begins 0, 1, 3: list position 2 is Followup-To.
    if (!row.always && !all) continue;
    listRows_[listed++] = r;
    list_->AddString("");
    RefreshRow(listed - 1);
  }
  if (listed > 0) {
    list_->SetSelIndex(0);
    ShowRow(0);
  }
}

// Takes a list position, also -1 for no selection, and gives the index into form_.rows, or -1 when
// nothing is listed there.
int MsgWinClient::RowOfListRow(int listRow) const {
  if (listRow < 0 || listRow >= kMaxComposeRows) return -1;
  return listRows_[listRow];
}

void MsgWinClient::RefreshRow(int listRow) {
  const int r = RowOfListRow(listRow);
  if (r < 0) return;
  const std::string text =
      FormatString("%s\t%s\t%s", MsgFields::FieldName(form_.rows[r].field).c_str(),
                   useDefault_[r] ? "Default" : "", values_[r].c_str());
  // In place: taking the entry out would move the selection and come back
  // here as a selection change.
  if (QListWidgetItem* item = list_->List()->item(listRow)) item->setText(FromAnsi(text));
}

// Points the value edit at another row. StoreValueEdit writes to selectedRow_, so the text of the
// previous row must be stored before this call or it is lost.
void MsgWinClient::ShowRow(int listRow) {
  const int r = RowOfListRow(listRow);
  if (r < 0) return;
  selectedRow_ = listRow;
  SetDlgItemString(kComposeValueLabel,
                   FormatString("Val&ue for %s:", MsgFields::FieldName(form_.rows[r].field).c_str()));
  // Setting the text can raise the same change notification as typing. The flag makes ValueTyped
  // ignore it; otherwise just selecting a row would clear its default and mark the message
  // changed.
  writingValue_ = true;
  SetDlgItemString(kComposeValue, values_[r]);
  writingValue_ = false;
  CheckDlgItem(kComposeUseDefault, useDefault_[r] ? 1 : 0);
}

void MsgWinClient::StoreValueEdit() {
  const int r = RowOfListRow(selectedRow_);
  if (r < 0) return;
  values_[r] = MsgFields::OneLineValue(GetDlgItemString(kComposeValue));
  RefreshRow(selectedRow_);
}

// Typing turns a default row into one with its own value. The first character clears the check box
// and stores at once, so that "Default" disappears from the list; later characters stay in the
// edit until it loses the focus, the selection moves or the message is stored.
void MsgWinClient::ValueTyped() {
  const int r = RowOfListRow(selectedRow_);
  if (writingValue_ || r < 0) return;
  changed_ = true;
  useDefault_[r] = false;
  if (IsDlgItemChecked(kComposeUseDefault)) {
    CheckDlgItem(kComposeUseDefault, 0);
    StoreValueEdit();
  }
}

void MsgWinClient::UseDefaultClicked() {
  const int r = RowOfListRow(selectedRow_);
  if (r < 0) return;
  changed_ = true;
  useDefault_[r] = IsDlgItemChecked(kComposeUseDefault);
  // Ticking the box replaces the text by the profile's value. Clearing it leaves the text standing
  // as the start of an own value. Either way StoreValueEdit then copies the edit into the row.
  if (useDefault_[r]) {
    writingValue_ = true;
    SetDlgItemString(kComposeValue, profile_.GetHeaderValue(form_.rows[r].field));
    writingValue_ = false;
  }
  StoreValueEdit();
}

// The text also identifies the entry: SetupSignatures searches for it and StoreSignature compares
// with it, so both must build it here.
std::string MsgWinClient::DefaultSignatureEntry() const {
  const std::string name = profile_.GetSignatureName();
  return name.empty() ? std::string("[Default: blank]") : FormatString("[Default: %.400s]", name.c_str());
}

void MsgWinClient::SetupSignatures() {
  signature_->AddString(DefaultSignatureEntry());
  SignatureTable table;
  for (SignatureTableIter it(table); it.HasMore(); it.Next()) signature_->AddString(it.CurrentName());
  signature_->AddString(kNoSignature);
  std::string chosen;
  // No X-Signature header selects the default entry, and a header with a listed name selects that
  // name. A name that is no longer in the table finds nothing and falls back to "[None]".
  int index = fields_->Get(kFieldXSignature, chosen) ? signature_->FindStringExact(chosen)
                                                     : signature_->FindStringExact(DefaultSignatureEntry());
  if (index < 0) index = signature_->FindStringExact(kNoSignature);
  signature_->SetSelIndex(index);
  // IsModified compares the selection with this index.
  signatureAtOpen_ = index;
}

// Goes to the first thing still to be filled in: the recipient or newsgroup, then the subject,
// then the text. Blanks count as empty.
void MsgWinClient::SetFocusAtStart() {
  if (TrimString(GetDlgItemString(form_.firstControl)).empty())
    FocusDlgItem(form_.firstControl);
  else if (TrimString(GetDlgItemString(kComposeSubject)).empty())
    FocusDlgItem(kComposeSubject);
  else
    FocusControl(editor_);
}

std::string MsgWinClient::Caption() const {
  const std::string subject = Window() ? GetDlgItemString(kComposeSubject) : std::string();
  return subject.empty() ? std::string("No Subject") : subject;
}

void MsgWinClient::UpdateCaption() {
  if (captionListener_) captionListener_(Caption());
}

// storing_ covers the time inside StoreMessage. Otherwise a message is busy while the outbox sends
// it, which needs a key and an index; a new message with key 0 is not.
bool MsgWinClient::IsBusy() const {
  if (storing_) return true;
  const OutBox* box = view_->GetOutBox();
  return box && view_->GetKey() != 0 && view_->GetIndex() >= 0 && box->IsSending(view_->GetIndex());
}

void MsgWinClient::UpdateSendButtons() {
  if (!Window()) return;
  const bool busy = IsBusy();
  // Saving needs no address, so this condition applies to the two send buttons alone.
  const bool addressed = !TrimString(GetDlgItemString(form_.firstControl)).empty();
  EnableDlgItem(kComposeSendNow, addressed && !busy);
  EnableDlgItem(kComposeSendLater, addressed && !busy);
  EnableDlgItem(kComposeSave, !busy);
}

bool MsgWinClient::EvCommand(int id) {
  switch (id) {
    // Taken without effect, so that IDOK does not reach the base class.
    case IDOK: return true;
    case IDCANCEL:
    case kComposeCancel:
      // The question about unsaved changes is asked here; the close that follows goes through
      // MsgWin::CloseNow, which does not ask again.
      if (CanClose()) RequestClose();
      return true;
    case kComposeSendNow: CmSendNow(); return true;
    case kComposeSendLater: StoreMessage(SAVE_SEND_LATER); return true;
    case kComposeSave: StoreMessage(SAVE_KEEP); return true;
    case kComposeAllFields: CmAllFields(); return true;
    case kComposeBrowse: CmAttachment(); return true;
    case kComposeUseDefault: UseDefaultClicked(); return true;
    default: return FDialog::EvCommand(id);
  }
}

void MsgWinClient::EvNotify(int id, Notify what) {
  if (id == kComposeSubject && what == Notify::Change) UpdateCaption();
  if ((id == kComposeMailTo || id == kComposeNewsgroups) && what == Notify::Change) UpdateSendButtons();
  if (id == kComposeFieldList && what == Notify::SelChange) {
    // Stored first, while selectedRow_ still names the row being left.
    StoreValueEdit();
    ShowRow(list_->GetSelIndex());
  }
  if (id == kComposeValue && what == Notify::Change) ValueTyped();
  // IsModified skips the combo box when it asks the edits for their flags, so its changes are
  // recorded here.
  if (id == kComposeEmailTo && (what == Notify::Change || what == Notify::SelChange)) changed_ = true;
}

void MsgWinClient::CmAllFields() {
  allFields_ = !allFields_;
  ParamTable::SetInt(kParamMessageAllFields, allFields_ ? 1 : 0);
  ShowAllFieldsPart(allFields_);
}

void MsgWinClient::ShowAllFieldsPart(bool on) {
  static const int part[] = {140, kComposeFieldList, kComposeValueLabel, kComposeValue,
                             kComposeUseDefault, 122, kComposeSignature};
  // Read before the loop, because Qt moves the focus away from a control that is hidden or
  // disabled.
  QWidget* focus = Window() ? Window()->focusWidget() : nullptr;
  bool focusInside = false;
  for (int id : part) {
    focusInside = focusInside || (focus && focus == Item(id));
    ShowDlgItem(id, on);
    EnableDlgItem(id, on);
  }
  if (!on && focusInside) FocusDlgItem(kComposeSubject);
  SetDlgItemString(kComposeAllFields, GetDlgItemString(on ? 131 : 132));
}

void MsgWinClient::CmAttachment() {
  FileDlgData data(kOfnFileMustExist | kOfnShowHelp, kBinaryFileFilter, kParamDirectoriesAttachments,
                   GetDlgItemString(kComposeAttachment));
  FFileOpenDialog dialog(Window(), data, kAttachTitleId, kAttachTitle);
  if (dialog.Execute() != IDOK) return;
  data.SaveToSetting();
  SetDlgItemString(kComposeAttachment, data.GetFileName());
  // QLineEdit marks just the user's own typing as modified, so a chosen file is recorded here.
  changed_ = true;
}

void MsgWinClient::CmToggleWordWrap() {
  wordWrap_ = !wordWrap_;
  if (editor_) editor_->SetWordWrap(wordWrap_);
  ParamTable::SetInt(kParamMessageWordWrap, wordWrap_ ? 1 : 0);
}

void MsgWinClient::OnSettingsChanged(const SetN& changed) {
  // Word wrap is not among these settings, so toggling it in one window leaves other open windows
  // as they are.
  static constexpr int kTextSettings[] = {
      kParamArticleVariableFont,      kParamArticleFixedFont,         kParamMessageLineLength,
      kParamArticleTabSpacing,        kParamMessageUseFixedFont,      kParamColorsArticleNormalColor,
      kParamColorsArticleQuotedColor, kParamArticleQuotedTextMarkers};
  bool any = false;
  for (int id : kTextSettings) any = any || changed.Contains(static_cast<std::uint32_t>(id));
  if (!any || !editor_) return;
  // Another window may have switched the font in use.
  if (changed.Contains(static_cast<std::uint32_t>(kParamMessageUseFixedFont)))
    fixedFont_ = ParamTable::GetInt(kParamMessageUseFixedFont) != 0;
  editor_->SetAppearance(MsgEdit::AppearanceFromSettings(fixedFont_));
}

void MsgWinClient::CmToggleFixedFont() {
  fixedFont_ = !fixedFont_;
  if (editor_) editor_->SetAppearance(MsgEdit::AppearanceFromSettings(fixedFont_));
  ParamTable::SetInt(kParamMessageUseFixedFont, fixedFont_ ? 1 : 0);
}

// Tells whether mail is involved: always for e-mail, and for an article when the e-mail box or a
// listed mail copy row, Cc or Bcc, has text. A default value counts too, since values_ holds it.
// Call StoreValueEdit first, or the row being edited is judged by its old text.
bool MsgWinClient::NeedsMailToo() const {
  if (form_.isMail) return true;
  if (emailTo_ && !TrimString(emailTo_->GetText()).empty()) return true;
  for (int listed = 0; listed < kMaxComposeRows && listRows_[listed] >= 0; ++listed) {
    const int r = listRows_[listed];
    if (form_.rows[r].mailCopy && !TrimString(values_[r]).empty()) return true;
  }
  return false;
}

void MsgWinClient::CmSendNow() {
  if (IsBusy()) return;
  StoreValueEdit();
  OutBoxHost* host = GetOutBoxHost();
  if (host) {
    // The servers are checked before anything is stored, so a refusal leaves the message and its
    // window as they were.
    if (!form_.isMail && !host->CheckNewsServerSet()) return;
    if (NeedsMailToo() && !host->CheckMailServerSet()) return;
  }
  StoreMessage(SAVE_SEND_NOW);
}

// True when the value may be stored. A blank passes unless the field is required. A malformed
// address is up to the user, with No as the preselected answer.
bool MsgWinClient::CheckField(std::uint16_t field, const std::string& value) {
  const std::string name = MsgFields::FieldName(field);
  if (TrimString(value).empty()) {
    if (!MsgFields::IsRequired(field)) return true;
    MessageBoxPrintf(MB_OK | MB_ICONEXCLAMATION, 0, nullptr, "The \"%s\" field may not be blank.",
                     name.c_str());
    return false;
  }
  if (ADRSParser::ValidateField(value)) return true;
  return MessageBoxPrintf(MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2, 0, nullptr,
                          "Field \"%s: %s\" is an invalid address.\r\n\r\nAccept the field?",
                          name.c_str(), value.c_str()) == IDYES;
}

std::string MsgWinClient::FieldText(const ComposeField& f) const {
  // A header value is one line, whatever was pasted into the control.
  return MsgFields::OneLineValue(f.combo ? emailTo_->GetText() : GetDlgItemString(f.control));
}

// Stops at the first refused field and puts the focus there. Fields before it are already in
// fields_ by then; the next attempt sets them again from the controls.
bool MsgWinClient::StoreFieldControls(bool validate) {
  for (int k = 0; k < form_.fieldCount; ++k) {
    const ComposeField& f = form_.fields[k];
    const std::string text = FieldText(f);
    if (validate && f.address && !CheckField(f.field, text)) {
      FocusDlgItem(f.control);
      return false;
    }
    fields_->Set(f.field, text);
  }
  return true;
}

bool MsgWinClient::StoreRows(bool validate) {
  for (int listed = 0; listed < kMaxComposeRows && listRows_[listed] >= 0; ++listed) {
    const int r = listRows_[listed];
    const ComposeRow& row = form_.rows[r];
    if (validate && row.address && !CheckField(row.field, values_[r])) {
      // The Fields part must be visible before its value edit can take the focus.
      if (!allFields_) CmAllFields();
      list_->SetSelIndex(listed);
      ShowRow(listed);
      FocusDlgItem(kComposeValue);
      return false;
    }
    // A default is stored as a missing header, which SetupRows reads back as "use the default";
    // the profile's value shown in the row is not written.
    if (useDefault_[r])
      fields_->Remove(row.field);
    else
      fields_->Set(row.field, values_[r]);
  }
  return true;
}

// The default entry removes the header, because SetupSignatures takes a missing header for the
// default. "[None]" therefore still sets the header; without it the message would reopen with the
// default signature.
void MsgWinClient::StoreSignature() {
  const std::string chosen = signature_->GetString(signature_->GetSelIndex());
  if (chosen == DefaultSignatureEntry())
    fields_->Remove(kFieldXSignature);
  else if (chosen == kNoSignature)
    fields_->Set(kFieldXSignature, "");
  else
    fields_->Set(kFieldXSignature, chosen);
}

bool MsgWinClient::StoreMessage(std::uint16_t action) {
  if (IsBusy() || !Window()) return false;
  // CheckField may open a message box, whose event loop can deliver further commands. The flag
  // makes IsBusy true, so a second store is turned away and the buttons are disabled.
  storing_ = true;
  UpdateSendButtons();
  StoreValueEdit();
  // A message that is merely kept may have incomplete or invalid addresses.
  const bool validate = ParamTable::GetInt(kParamMessageValidateAddresses) && action != SAVE_KEEP;
  bool stored = StoreFieldControls(validate) && StoreRows(validate);
  if (stored) {
    StoreSignature();
    // The copy goes by mail exactly when Send Now asked for a mail server.
    stored = view_->SaveMessage(form_.isMail, NeedsMailToo(), action, IsModified(), *fields_,
                                *text_) == 1;
  }
  // Cleared before the update, which would otherwise leave the buttons disabled after a refused or
  // failed store.
  storing_ = false;
  UpdateSendButtons();
  if (stored) RequestClose();
  return stored;
}

// Changes are gathered from several places: changed_ for rows, the combo box and a chosen
// attachment, the text buffer's own flag, the signature selection against the one at opening, and
// the modified flags of the plain edits.
bool MsgWinClient::IsModified() const {
  if (changed_ || text_->IsModified()) return true;
  if (signature_->Widget() && signature_->GetSelIndex() != signatureAtOpen_) return true;
  for (int k = 0; k < form_.fieldCount; ++k)
    if (auto* edit = ItemAs<QLineEdit>(form_.fields[k].control); edit && !form_.fields[k].combo)
      if (edit->isModified()) return true;
  return false;
}

// An unmodified message closes without a question. The wording depends on the key: with one,
// stored content remains and just the changes go; with key 0 the whole message is discarded.
bool MsgWinClient::CanClose() {
  if (!FDialog::CanClose()) return false;
  if (!IsModified()) return true;
  const std::string subject = Caption();
  const char* format = view_->GetKey() != 0 ? "Discard your changes to \"%.400s\"?"
                                            : "Discard new message \"%.400s\"?";
  return ConfirmAction(kParamConfirmDeleteOpenMessage, FormatString(format, subject.c_str()));
}

// The callback is copied into the timer, as running it may destroy this client and onClose_ with
// it. With the window as context, the timer does not fire once the window is gone.
void MsgWinClient::RequestClose() {
  // Posted, as the store or the button that asked is still on the stack.
  if (onClose_) QTimer::singleShot(0, Window(), [close = onClose_] { close(); });
}

std::uint32_t MsgWinClient::Key() const { return view_->GetKey(); }

std::int32_t MsgWinClient::Index() const { return view_->GetIndex(); }
