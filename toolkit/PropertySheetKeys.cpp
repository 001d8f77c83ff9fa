#include "toolkit/PropertySheetKeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <algorithm>

#include "platform/qt/AnsiText.h"
#include "toolkit/ControlText.h"
#include "toolkit/DialogWindow.h"
#include "toolkit/PropertyDialog.h"
#include "toolkit/PropertyPage.h"
#include "toolkit/PropertyTab.h"
#include "toolkit/SafeCall.h"

namespace {

std::vector<TPropertyTab*>& Strips() {
  static std::vector<TPropertyTab*> strips;
  return strips;
}

QPointer<PropertySheetKeys>& Filter() {
  static QPointer<PropertySheetKeys> filter;
  return filter;
}

// The sheet or page whose window holds the widget; null when the nearest
// dialog around it is neither.
FDialog* SheetOrPageOf(QWidget* widget) {
  for (QWidget* w = widget; w; w = w->parentWidget()) {
    auto* window = dynamic_cast<DialogWindow*>(w);
    // A pop-up of a control (a combo box's list) is a window of its own.
    if (!window && w->isWindow()) return nullptr;
    if (!window) continue;
    FDialog* owner = window->Owner();
    if (dynamic_cast<TPropertyPage*>(owner) || dynamic_cast<TPropertyDialog*>(owner)) return owner;
    return nullptr;
  }
  return nullptr;
}

// Whether the widget belongs to the dialog's own window, not to a page
// nested in it.
bool OwnWidget(const FDialog* dialog, QWidget* widget) {
  for (QWidget* w = widget; w; w = w->parentWidget())
    if (auto* window = dynamic_cast<DialogWindow*>(w)) return window == dialog->Window();
  return false;
}

// The widgets of the dialog's own window, in the order they were made.
std::vector<QWidget*> OwnWidgets(const FDialog* dialog) {
  std::vector<QWidget*> out;
  if (!dialog->Window()) return out;
  for (QWidget* w : dialog->Window()->findChildren<QWidget*>())
    if (OwnWidget(dialog, w)) out.push_back(w);
  return out;
}

bool TakesTab(QWidget* w, QWidget* top) {
  if (!(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled() || !w->isVisibleTo(top) || w->focusProxy())
    return false;
  // Of a run of radio buttons only the checked one, or the first, is a stop.
  if (auto* radio = qobject_cast<QRadioButton*>(w); radio && radio->autoExclusive() && !radio->isChecked()) {
    for (QRadioButton* other : radio->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly)) {
      if (!other->autoExclusive()) continue;
      if (other->isChecked()) return false;
      if (other != radio && (other->focusPolicy() & Qt::TabFocus) && other->isEnabled()) return false;
      if (other == radio) break;
    }
  }
  return true;
}

// The tab stops of the dialog, in order: a sheet's strip first, then the
// controls; a control inside another stop (a combo box's edit) is not one.
std::vector<QWidget*> TabStops(const FDialog* dialog) {
  std::vector<QWidget*> stops;
  QWidget* top = dialog->Window();
  if (!top) return stops;
  if (auto* sheet = dynamic_cast<const TPropertyDialog*>(dialog))
    if (TPropertyTab* strip = sheet->TabStrip(); strip && TakesTab(strip, top)) stops.push_back(strip);
  for (QWidget* w : OwnWidgets(dialog)) {
    if (std::find(stops.begin(), stops.end(), w) != stops.end()) continue;
    bool inside = std::any_of(stops.begin(), stops.end(), [w](QWidget* s) { return s->isAncestorOf(w); });
    if (!inside && !dynamic_cast<TPropertyTab*>(w) && TakesTab(w, top)) stops.push_back(w);
  }
  return stops;
}

// The other side of the border: a page's sheet, a sheet's current page.
FDialog* OtherSide(FDialog* dialog) {
  if (auto* page = dynamic_cast<TPropertyPage*>(dialog)) return page->Sheet();
  if (auto* sheet = dynamic_cast<TPropertyDialog*>(dialog)) return sheet->CurrentPage();
  return nullptr;
}

bool MoveTab(FDialog* dialog, QWidget* focus, bool forward) {
  std::vector<QWidget*> stops = TabStops(dialog);
  auto at = std::find_if(stops.begin(), stops.end(),
                         [focus](QWidget* s) { return s == focus || s->isAncestorOf(focus); });
  if (at == stops.end()) return false;
  std::size_t i = static_cast<std::size_t>(at - stops.begin());
  bool boundary = forward ? i + 1 == stops.size() : i == 0;
  if (!boundary) {
    dialog->FocusControl(stops[forward ? i + 1 : i - 1]);
    return true;
  }
  if (FDialog* other = OtherSide(dialog)) {
    std::vector<QWidget*> there = TabStops(other);
    if (!there.empty()) {
      other->FocusControl(forward ? there.front() : there.back());
      return true;
    }
  }
  dialog->FocusControl(forward ? stops.front() : stops.back());
  return true;
}

bool IsLabel(QWidget* w) { return qobject_cast<QLabel*>(w) || qobject_cast<QGroupBox*>(w); }

// A click on the control: a button is pressed, a check box toggled, an
// edit focused with its text selected.
void ClickControl(FDialog* dialog, QWidget* control) {
  dialog->FocusControl(control);
  if (auto* button = qobject_cast<QAbstractButton*>(control)) button->click();
}

bool MnemonicOfControls(FDialog* dialog, unsigned char character) {
  if (!dialog || !dialog->Window()) return false;
  std::vector<QWidget*> widgets = OwnWidgets(dialog);
  std::vector<QWidget*> stops = TabStops(dialog);
  for (std::size_t i = 0; i < widgets.size(); ++i) {
    QWidget* w = widgets[i];
    if (!IsLabel(w) && !qobject_cast<QAbstractButton*>(w)) continue;
    if (!w->isEnabled() || !w->isVisibleTo(dialog->Window())) continue;
    if (PropertySheetKeys::MnemonicOf(GetControlText(w).substr(0, 99)) != character) continue;
    QWidget* target = w;
    if (std::find(stops.begin(), stops.end(), w) == stops.end()) {
      // A label hands the click to the next control that takes the focus.
      target = nullptr;
      for (std::size_t k = i + 1; k < widgets.size() && !target; ++k)
        if (std::find(stops.begin(), stops.end(), widgets[k]) != stops.end()) target = widgets[k];
      if (!target) continue;
    }
    ClickControl(dialog, target);
    return true;
  }
  return false;
}

TPropertyTab* StripOf(FDialog* dialog) {
  if (auto* page = dynamic_cast<TPropertyPage*>(dialog)) dialog = page->Sheet();
  auto* sheet = dynamic_cast<TPropertyDialog*>(dialog);
  return sheet ? sheet->TabStrip() : nullptr;
}

unsigned char UpperAnsi(QChar c) {
  std::string bytes = ToAnsi(QString(c.toUpper()));
  return bytes.empty() ? 0 : static_cast<unsigned char>(bytes[0]);
}

// The character the held key gives, upper-cased; 0 when none.
unsigned char PressedCharacter(const QKeyEvent* key) {
  int k = key->key();
  if (k >= Qt::Key_A && k <= Qt::Key_Z) return static_cast<unsigned char>('A' + (k - Qt::Key_A));
  if (k >= Qt::Key_0 && k <= Qt::Key_9) return static_cast<unsigned char>('0' + (k - Qt::Key_0));
  if (!key->text().isEmpty() && key->text()[0].isPrint()) return UpperAnsi(key->text()[0]);
  if (k > 0x20 && k < 0x100) return UpperAnsi(QChar(k));
  return 0;
}

bool IsMnemonicKey(const QKeyEvent* key) {
  Qt::KeyboardModifiers mods = key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
  return mods == Qt::AltModifier && PressedCharacter(key) != 0;
}

}  // namespace

void PropertySheetKeys::Register(TPropertyTab* strip) {
  std::vector<TPropertyTab*>& strips = Strips();
  if (std::find(strips.begin(), strips.end(), strip) != strips.end()) return;
  strips.push_back(strip);
  if (!Filter() && qApp) {
    Filter() = new PropertySheetKeys;
    qApp->installEventFilter(Filter());
  }
}

void PropertySheetKeys::Unregister(TPropertyTab* strip) {
  std::vector<TPropertyTab*>& strips = Strips();
  strips.erase(std::remove(strips.begin(), strips.end(), strip), strips.end());
  if (strips.empty() && Filter()) {
    // It may be running: it goes once the event it handles is done.
    if (qApp) qApp->removeEventFilter(Filter());
    Filter()->deleteLater();
    Filter() = nullptr;
  }
}

bool PropertySheetKeys::Installed() { return !Filter().isNull(); }

const std::vector<TPropertyTab*>& PropertySheetKeys::OpenTabStrips() { return Strips(); }

unsigned char PropertySheetKeys::MnemonicOf(const std::string& text) {
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    QString c = FromAnsi(text.substr(i + 1, 1));
    return c.isEmpty() ? 0 : UpperAnsi(c[0]);
  }
  return 0;
}

bool PropertySheetKeys::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) return false;
  QWidget* focus = QApplication::focusWidget();
  if (!focus || watched != focus) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  if (event->type() == QEvent::ShortcutOverride) {
    // Alt+letter is ours: Qt's mnemonic shortcuts would cycle through
    // every control with that letter, in the sheet and its pages alike.
    if (!IsMnemonicKey(key) || !SheetOrPageOf(focus)) return false;
    event->accept();
    return true;
  }
  bool handled = false;
  GuardedCall([&] { handled = KeyPress(focus, key); });
  return handled;
}

bool PropertySheetKeys::KeyPress(QWidget* focus, QKeyEvent* key) {
  FDialog* dialog = SheetOrPageOf(focus);
  if (!dialog) return false;
  const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
  const int k = key->key();
  if ((k == Qt::Key_Tab || k == Qt::Key_Backtab) && !(mods & (Qt::AltModifier | Qt::ControlModifier)))
    return MoveTab(dialog, focus, k == Qt::Key_Tab && !(mods & Qt::ShiftModifier));
  if ((mods & Qt::ControlModifier) && (k == Qt::Key_PageDown || k == Qt::Key_PageUp)) {
    auto* sheet = dynamic_cast<TPropertyDialog*>(dialog);
    if (auto* page = dynamic_cast<TPropertyPage*>(dialog)) sheet = page->Sheet();
    if (!sheet) return false;
    // Taken here: the focused control's page may be gone after the change.
    if (k == Qt::Key_PageDown)
      sheet->NextPage();
    else
      sheet->PrevPage();
    return true;
  }
  if (!IsMnemonicKey(key)) return false;
  const unsigned char character = PressedCharacter(key);
  if (MnemonicOfControls(dialog, character)) return true;
  if (TPropertyTab* strip = StripOf(dialog); strip && strip->SelectByMnemonic(character)) return true;
  return MnemonicOfControls(OtherSide(dialog), character);
}
