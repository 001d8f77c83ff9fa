/*
 * Reads and writes a control's text through whichever Qt class it turns out to be, converting
 * between the program's bytes and Qt strings. Reader and writer test the classes in the same
 * order. Labels are special: the text as set is kept in a property, because the label itself may
 * show it without its mnemonic marks.
 */
#include "toolkit/ControlText.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QVariant>

#include "platform/qt/AnsiText.h"
#include "toolkit/EditLineEnds.h"
#include "toolkit/LimitedEdit.h"

namespace {

const char kIdProperty[] = "vorelDlgId";
const char kRawTextProperty[] = "vorelRawText";
const char kNoPrefixProperty[] = "vorelNoPrefix";

void SetLabelText(QLabel* label, const std::string& text) {
  // Latin-1 maps every byte to the character of the same value and back, so GetControlText()
  // returns these bytes unchanged whatever their code page.
  label->setProperty(kRawTextProperty, QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
  // A label shows its mnemonic only with a buddy; without one Windows would
  // still hide the mark, so it is taken out here.
  bool plain = label->property(kNoPrefixProperty).toBool();
  // "&Name" shows as "Name" while there is no buddy. The choice is made at this moment, so after a
  // buddy is assigned the text must be set again.
  label->setText(FromAnsi(plain || label->buddy() ? text : StripMnemonic(text)));
}

}  // namespace

std::string GetControlText(const QWidget* control) {
  if (!control) return {};
  if (auto* label = qobject_cast<const QLabel*>(control)) {
    QVariant raw = label->property(kRawTextProperty);
    if (raw.isValid()) return raw.toString().toLatin1().toStdString();
    return ToAnsi(label->text());
  }
  // The program's own edit classes come before QLineEdit, so that an edit which is both is read
  // through its own Text().
  if (auto* edit = dynamic_cast<const LimitedTextEdit*>(control)) return MultiLineToProgram(edit->Text());
  if (auto* edit = dynamic_cast<const DlgEditWidget*>(control)) return ToAnsi(edit->Text());
  if (auto* edit = qobject_cast<const QLineEdit*>(control)) return ToAnsi(edit->text());
  if (auto* button = qobject_cast<const QAbstractButton*>(control)) return ToAnsi(button->text());
  if (auto* box = qobject_cast<const QGroupBox*>(control)) return ToAnsi(box->title());
  if (auto* combo = qobject_cast<const QComboBox*>(control)) return ToAnsi(combo->currentText());
  if (control->isWindow()) return ToAnsi(control->windowTitle());
  return {};
}

void SetControlText(QWidget* control, const std::string& text) {
  if (!control) return;
  if (auto* label = qobject_cast<QLabel*>(control)) return SetLabelText(label, text);
  if (auto* edit = dynamic_cast<LimitedTextEdit*>(control))
    return edit->SetProgramText(MultiLineFromProgram(text));
  if (auto* edit = dynamic_cast<DlgEditWidget*>(control))
    return edit->SetProgramText(FromAnsi(text));
  if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->setText(FromAnsi(text));
  if (auto* button = qobject_cast<QAbstractButton*>(control)) return button->setText(FromAnsi(text));
  if (auto* box = qobject_cast<QGroupBox*>(control)) return box->setTitle(FromAnsi(text));
  if (auto* combo = qobject_cast<QComboBox*>(control)) {
    // A combo box that is not editable ignores the text; its selection is not changed to match.
    if (combo->isEditable()) combo->setEditText(FromAnsi(text));
    return;
  }
  if (control->isWindow()) control->setWindowTitle(FromAnsi(text));
}

std::string StripMnemonic(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // "Save && E&xit" becomes "Save & Exit"; a single mark at the very end is dropped.
    if (text[i] == '&') {
      if (i + 1 < text.size() && text[i + 1] == '&') {
        out += '&';
        ++i;
      }
      continue;
    }
    out += text[i];
  }
  return out;
}

int DlgIdOf(const QWidget* widget) {
  if (!widget) return -1;
  QVariant id = widget->property(kIdProperty);
  return id.isValid() ? id.toInt() : -1;
}

void SetDlgIdOf(QWidget* widget, int id) { widget->setProperty(kIdProperty, id); }

// SetLabelText() reads this mark when the text is set, so it has to be made before that; setting
// it later does not change what the label shows.
void SetNoPrefix(QWidget* label, bool noPrefix) { label->setProperty(kNoPrefixProperty, noPrefix); }
