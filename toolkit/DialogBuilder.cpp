/*
 * Turns a DialogDescription into the widgets and nested layouts of a DialogWindow and returns the
 * id of its default button, 0 if it has none. AddItems() walks the item tree, MakeControl() and
 * MakeGroupBox() create the widgets, and Place() puts them into the layout the current Cursor
 * stands for. Parent widgets are kept on a stack apart from the layouts, so rows, columns and
 * grids nest without changing the parent. Label buddies come in a second pass, because a label
 * points forward to a control made after it.
 */
#include "toolkit/DialogBuilder.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "platform/qt/AnsiText.h"
#include "toolkit/ControlText.h"
#include "toolkit/DialogDescription.h"
#include "toolkit/DialogUnits.h"
#include "toolkit/DialogWindow.h"
#include "toolkit/LimitedEdit.h"

namespace {

// Windows' standard push button width.
constexpr int kButtonWidthDlu = 50;

// The body of a dialog: never smaller than the dialog's least size.  A
// fixed-size dialog takes its size from the layout's size hint, so a least
// size set on the window alone would be overruled.
class BodyLayout : public QVBoxLayout {
 public:
  BodyLayout(QWidget* parent, QSize least) : QVBoxLayout(parent), least_(least) {}

  // The larger value wins in each direction: a hint of 300x80 with a least size of 200x120 gives
  // 300x120.
  QSize sizeHint() const override { return QVBoxLayout::sizeHint().expandedTo(least_); }
  QSize minimumSize() const override { return QVBoxLayout::minimumSize().expandedTo(least_); }

 private:
  QSize least_;
};

// "&Name" has a mnemonic; "Save && Exit" has none, as the doubled mark is skipped as a pair, and a
// mark at the very end does not count.
bool HasMnemonic(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '&') {
      if (i + 1 < text.size() && text[i + 1] != '&') return true;
      ++i;
    }
  return false;
}

// Decides by class alone, not by whether the control is enabled or visible. Scroll areas such as
// list boxes derive from QFrame, so they have to be exempted from the rule that leaves out plain
// frames.
bool TakesFocus(const QWidget* w) {
  return !qobject_cast<const QLabel*>(w) && !qobject_cast<const QGroupBox*>(w) &&
         !(qobject_cast<const QFrame*>(w) && !qobject_cast<const QAbstractScrollArea*>(w));
}

// Holds the state of a single build; BuildDialogControls() makes a new one for each dialog.
class Builder {
 public:
  explicit Builder(DialogWindow* window) : window_(window) {}

  int Build(const DialogDescription& description);

 private:
  // The place where the next item goes. Row and column move on in a grid; a box layout simply
  // appends.
  struct Cursor {
    QLayout* layout;
    int columns = 0;  // a grid's; 0 for a box
    int row = 0;
    int column = 0;
  };

  void AddItems(const std::vector<DlgItem>& items, Cursor* at);
  void Place(Cursor* at, QWidget* widget, QLayout* layout, const DlgItem& item,
             QSize gap = QSize());
  QWidget* MakeControl(const DlgItem& item, QWidget* parent);
  QWidget* MakeGroupBox(const DlgItem& item, QWidget* parent);
  void ApplyCommonStyle(QWidget* widget, const DlgItem& item);
  void JoinRadioRun(QRadioButton* button, const DlgItem& item);
  void AssignBuddies();

  DialogWindow* window_;
  // If several default buttons are described, the last one made wins.
  int defaultId_ = 0;
  // The group that the next radio button joins; null makes it start a new one. Other controls and
  // group boxes end a run, while rows, columns, grids, spaces and stretches leave it open.
  QButtonGroup* radioRun_ = nullptr;
  struct Made {
    QWidget* widget;
    // Points into the description, which must stay unchanged until Build() returns.
    const DlgItem* item;
  };
  std::vector<Made> made_;  // controls in description order
  // The window at the bottom, the innermost open group box at the back.
  std::vector<QWidget*> parents_;
};

int Builder::Build(const DialogDescription& description) {
  const DlgStyle& style = description.style;
  auto* body = new BodyLayout(window_, QSize(DluToPixelsX(window_, style.Value("w", 0)),
                                             DluToPixelsY(window_, style.Value("h", 0))));
  // Neither sizable nor a child: the window is held at the layout's size hint, and the user cannot
  // resize it.
  if (!style.Has("sizable") && !style.Has("child")) body->setSizeConstraint(QLayout::SetFixedSize);
  parents_.push_back(window_);
  Cursor at{body};
  AddItems(description.items, &at);
  AssignBuddies();
  return defaultId_;
}

void Builder::AddItems(const std::vector<DlgItem>& items, Cursor* at) {
  for (const DlgItem& item : items) {
    switch (item.kind) {
      case DlgKind::Stretch:
        // A grid gets no stretch from this item, but the item still uses up its cell, so the ones
        // after it keep their columns.
        if (auto* box = qobject_cast<QBoxLayout*>(at->layout))
          box->addStretch(1);
        else
          Place(at, nullptr, nullptr, item);
        break;
      case DlgKind::Space:
        if (auto* box = qobject_cast<QBoxLayout*>(at->layout)) {
          bool across = box->direction() == QBoxLayout::LeftToRight ||
                        box->direction() == QBoxLayout::RightToLeft;
          box->addSpacing(across ? DluToPixelsX(window_, item.number)
                                 : DluToPixelsY(window_, item.number));
        } else {
          // In a grid the gap is a cell of that size both ways.
          QSize gap(DluToPixelsX(window_, item.number), DluToPixelsY(window_, item.number));
          Place(at, nullptr, nullptr, item, gap);
        }
        break;
      case DlgKind::Row:
      case DlgKind::Column:
      case DlgKind::Grid: {
        QLayout* sub = nullptr;
        Cursor inner{nullptr};
        if (item.kind == DlgKind::Grid) {
          sub = new QGridLayout;
          inner.columns = item.number;
        } else {
          sub = item.kind == DlgKind::Row ? static_cast<QLayout*>(new QHBoxLayout)
                                          : static_cast<QLayout*>(new QVBoxLayout);
        }
        inner.layout = sub;
        Place(at, nullptr, sub, item);
        AddItems(item.children, &inner);
        break;
      }
      case DlgKind::GroupBox: {
        // Ends a run begun outside, so that the first radio button in the box starts its own.
        radioRun_ = nullptr;
        QWidget* box = MakeGroupBox(item, parents_.back());
        Place(at, box, nullptr, item);
        parents_.push_back(box);
        // The box layout that MakeGroupBox() installed: children stack from top to bottom unless a
        // row or grid arranges them.
        Cursor inner{box->layout()};
        AddItems(item.children, &inner);
        parents_.pop_back();
        break;
      }
      default: {
        QWidget* control = MakeControl(item, parents_.back());
        Place(at, control, nullptr, item);
        break;
      }
    }
  }
}

void Builder::Place(Cursor* at, QWidget* widget, QLayout* layout, const DlgItem& item, QSize gap) {
  if (auto* grid = qobject_cast<QGridLayout*>(at->layout)) {
    // A span is cut to what is left of the row: in a grid of 3 columns at column 2, a span of 2
    // becomes 1. It is at least 1, so the cursor moves on even for a span of 0.
    int span = std::max(1, std::min(item.style.Value("span", 1), at->columns - at->column));
    if (widget) grid->addWidget(widget, at->row, at->column, 1, span);
    if (layout) grid->addLayout(layout, at->row, at->column, 1, span);
    // The default QSize is invalid and counts as empty, so items other than spaces add no spacer.
    if (!gap.isEmpty())
      grid->addItem(new QSpacerItem(gap.width(), gap.height(), QSizePolicy::Fixed, QSizePolicy::Fixed),
                    at->row, at->column, 1, span);
    at->column += span;
    if (at->column >= at->columns) {
      at->column = 0;
      ++at->row;
    }
    return;
  }
  // The layouts made in this builder are either grids or box layouts, which is what makes the cast
  // valid.
  auto* box = static_cast<QBoxLayout*>(at->layout);
  int stretch = item.style.Has("stretch") ? 1 : 0;
  if (widget) box->addWidget(widget, stretch);
  if (layout) box->addLayout(layout, stretch);
}

QWidget* Builder::MakeGroupBox(const DlgItem& item, QWidget* parent) {
  auto* box = new QGroupBox(FromAnsi(item.text), parent);
  new QVBoxLayout(box);
  ApplyCommonStyle(box, item);
  // The id -1 stands for none; such a box is not registered with the window.
  if (item.id != -1) window_->AddControl(item.id, box);
  SetDlgIdOf(box, item.id);
  made_.push_back({box, &item});
  return box;
}

QWidget* Builder::MakeControl(const DlgItem& item, QWidget* parent) {
  const DlgStyle& s = item.style;
  QWidget* w = nullptr;
  QString text = FromAnsi(item.text);
  if (item.kind != DlgKind::RadioButton) radioRun_ = nullptr;
  switch (item.kind) {
    case DlgKind::Static: {
      auto* label = new QLabel(parent);
      label->setTextFormat(Qt::PlainText);
      label->setWordWrap(s.Has("wrap"));
      if (s.Has("right")) label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      if (s.Has("center")) label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
      // Must come before the text is set, since SetControlText() looks at the mark.
      SetNoPrefix(label, s.Has("noprefix"));
      // There is no buddy yet, so a mnemonic mark is stripped for now; AssignBuddies() sets the
      // text again where one is found.
      SetControlText(label, item.text);
      w = label;
      break;
    }
    case DlgKind::Edit: {
      if (s.Has("multiline")) {
        auto* edit = new LimitedTextEdit(parent);
        edit->setReadOnly(s.Has("readonly"));
        SetControlText(edit, item.text);
        w = edit;
      } else {
        auto* edit = new LimitedLineEdit(parent);
        edit->setReadOnly(s.Has("readonly"));
        if (s.Has("password")) edit->setEchoMode(QLineEdit::Password);
        if (s.Has("right")) edit->setAlignment(Qt::AlignRight);
        edit->SetProgramText(text);
        w = edit;
      }
      break;
    }
    case DlgKind::PushButton:
    case DlgKind::DefPushButton: {
      auto* button = new QPushButton(text, parent);
      button->setMinimumWidth(DluToPixelsX(window_, kButtonWidthDlu));
      if (item.kind == DlgKind::DefPushButton) {
        button->setDefault(true);
        defaultId_ = item.id;
      }
      w = button;
      break;
    }
    case DlgKind::CheckBox: {
      auto* box = new QCheckBox(text, parent);
      box->setTristate(s.Has("3state"));
      w = box;
      break;
    }
    case DlgKind::RadioButton: {
      auto* button = new QRadioButton(text, parent);
      JoinRadioRun(button, item);
      w = button;
      break;
    }
    case DlgKind::ComboBox: {
      auto* combo = new QComboBox(parent);
      combo->setEditable(s.Has("dropdown"));
      combo->setProperty("vorelSorted", s.Has("sorted"));
      w = combo;
      break;
    }
    case DlgKind::ListBox: {
      auto* list = new QListWidget(parent);
      list->setProperty("vorelSorted", s.Has("sorted"));
      if (s.Has("multiple")) list->setSelectionMode(QAbstractItemView::MultiSelection);
      // Comes second, so "extended" wins when both styles are given.
      if (s.Has("extended")) list->setSelectionMode(QAbstractItemView::ExtendedSelection);
      w = list;
      break;
    }
    case DlgKind::Frame: {
      auto* frame = new QFrame(parent);
      frame->setFrameShape(QFrame::NoFrame);
      // With no margins, a widget added to this layout later fills the whole frame.
      auto* inside = new QVBoxLayout(frame);
      inside->setContentsMargins(0, 0, 0, 0);
      w = frame;
      break;
    }
    case DlgKind::Icon:
    // A kind without a case of its own also ends up as an empty, centred label, so the steps below
    // have a widget to work on.
    default: {
      auto* icon = new QLabel(parent);
      icon->setAlignment(Qt::AlignCenter);
      w = icon;
      break;
    }
  }
  ApplyCommonStyle(w, item);
  SetDlgIdOf(w, item.id);
  if (item.id != -1) window_->AddControl(item.id, w);
  // The order matters: AssignBuddies() searches forward from a label's place in this list.
  made_.push_back({w, &item});
  return w;
}

void Builder::ApplyCommonStyle(QWidget* w, const DlgItem& item) {
  const DlgStyle& s = item.style;
  // Tests for the key, not its value: without "w" the widget keeps its natural width.
  if (s.values.count("w")) {
    int width = DluToPixelsX(window_, s.Value("w", 0));
    // A static keeps its place whatever text it is given later, as in a
    // fixed dialog template.
    if (item.kind == DlgKind::Static && !s.Has("stretch"))
      w->setFixedWidth(width);
    else
      w->setMinimumWidth(width);
  }
  if (s.values.count("h")) w->setMinimumHeight(DluToPixelsY(window_, s.Value("h", 0)));
  if (s.Has("disabled")) w->setEnabled(false);
  if (s.Has("hidden")) {
    // A hidden control keeps its place, so that showing it moves nothing.
    QSizePolicy policy = w->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    w->setSizePolicy(policy);
    w->setVisible(false);
  }
}

// Four radio buttons A, B, C and D in a row, with "group" on C, give the runs A-B and C-D.
void Builder::JoinRadioRun(QRadioButton* button, const DlgItem& item) {
  if (!radioRun_ || item.style.Has("group")) {
    // Qt by itself makes radio buttons of one parent widget exclude each other; an explicit group
    // replaces that, so several runs can share a parent. The window owns the group.
    radioRun_ = new QButtonGroup(window_);
    radioRun_->setExclusive(true);
  }
  radioRun_->addButton(button);
}

void Builder::AssignBuddies() {
  for (std::size_t i = 0; i < made_.size(); ++i) {
    auto* label = qobject_cast<QLabel*>(made_[i].widget);
    const DlgItem& item = *made_[i].item;
    if (!label || item.kind != DlgKind::Static || item.style.Has("noprefix") || !HasMnemonic(item.text))
      continue;
    // As in a Windows dialog, a label's mnemonic leads to the next control
    // that takes the focus.
    for (std::size_t j = i + 1; j < made_.size(); ++j)
      if (TakesFocus(made_[j].widget)) {
        label->setBuddy(made_[j].widget);
        break;
      }
    // With a buddy the mark now stays in the text and the label shows its mnemonic. If no control
    // follows, the result is the stripped text as before.
    SetControlText(label, item.text);
  }
}

}  // namespace

int BuildDialogControls(const DialogDescription& description, DialogWindow* window) {
  return Builder(window).Build(description);
}
