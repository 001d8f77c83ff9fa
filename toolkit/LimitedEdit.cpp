#include "toolkit/LimitedEdit.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QValidator>
#include <algorithm>

#include "toolkit/SafeCall.h"

namespace {

// The part of `now` that replaced a part of `before`.
struct Change {
  qsizetype prefix;
  qsizetype suffix;
  QString inserted;
};

Change Diff(const QString& before, const QString& now) {
  qsizetype n = std::min(before.size(), now.size());
  qsizetype prefix = 0;
  while (prefix < n && before[prefix] == now[prefix]) ++prefix;
  qsizetype suffix = 0;
  while (suffix < n - prefix && before[before.size() - 1 - suffix] == now[now.size() - 1 - suffix])
    ++suffix;
  return {prefix, suffix, now.mid(prefix, now.size() - prefix - suffix)};
}

// The filter is the program's code, called from inside Qt: a failure in it
// is reported and refuses the keystroke.
bool Admits(const DlgEditWidget::InputFilter& filter, const QString& typed) {
  if (!filter) return true;
  bool admitted = false;
  GuardedCall([&] { admitted = filter(typed); });
  return admitted;
}

}  // namespace

class LimitedLineEdit::TypingValidator : public QValidator {
 public:
  explicit TypingValidator(LimitedLineEdit* edit) : QValidator(edit), edit_(edit) {}

  State validate(QString& input, int& pos) const override {
    if (edit_->programSetting_) return Acceptable;
    Change change = Diff(edit_->accepted_, input);
    if (change.inserted.isEmpty()) return Acceptable;
    if (!Admits(edit_->filter_, change.inserted)) return Invalid;
    int limit = edit_->limit_;
    if (limit <= 0 || input.size() <= limit) return Acceptable;
    // Keep as much of the typed text as fits; the rest is refused.
    qsizetype kept = input.size() - change.inserted.size();
    qsizetype room = std::max<qsizetype>(0, limit - kept);
    if (room == 0) return Invalid;
    input = input.left(change.prefix) + change.inserted.left(room) + input.right(change.suffix);
    pos = static_cast<int>(change.prefix + room);
    return Acceptable;
  }

 private:
  LimitedLineEdit* edit_;
};

LimitedLineEdit::LimitedLineEdit(QWidget* parent) : QLineEdit(parent) {
  setValidator(new TypingValidator(this));
  connect(this, &QLineEdit::textChanged, this, [this](const QString& text) { accepted_ = text; });
}

void LimitedLineEdit::SetProgramText(const QString& text) {
  programSetting_ = true;
  setText(text);
  programSetting_ = false;
  accepted_ = text;
}

LimitedTextEdit::LimitedTextEdit(QWidget* parent) : QPlainTextEdit(parent) {
  // In a dialog Tab moves to the next control, as in Windows' dialogs.
  setTabChangesFocus(true);
  connect(document(), &QTextDocument::contentsChange, this,
          Guarded([this](int position, int removed, int added) {
            OnContentsChange(position, removed, added);
          }));
}

void LimitedTextEdit::SetProgramText(const QString& text) {
  programSetting_ = true;
  setPlainText(text);
  programSetting_ = false;
}

int LimitedTextEdit::Weight() const {
  // Characters plus one more for each line end, which the program stores as CR LF.
  const QTextDocument* doc = document();
  return (doc->characterCount() - 1) + (doc->blockCount() - 1);
}

void LimitedTextEdit::OnContentsChange(int position, int /*removed*/, int added) {
  if (programSetting_ || added <= 0) return;
  if (!filter_ && limit_ <= 0) return;
  QTextCursor cursor(document());
  cursor.setPosition(position);
  cursor.setPosition(std::min(position + added, document()->characterCount() - 1),
                     QTextCursor::KeepAnchor);
  QString inserted = cursor.selectedText();  // line ends read as U+2029
  if (inserted.isEmpty()) return;
  int keep = static_cast<int>(inserted.size());
  if (!Admits(filter_, QString(inserted).replace(QChar(0x2029), QLatin1Char('\n')))) {
    keep = 0;
  } else if (limit_ > 0 && Weight() > limit_) {
    int insertedWeight = 0;
    for (QChar c : inserted) insertedWeight += c == QChar(0x2029) ? 2 : 1;
    int room = std::max(0, limit_ - (Weight() - insertedWeight));
    keep = 0;
    for (int used = 0; keep < inserted.size(); ++keep) {
      int w = inserted[keep] == QChar(0x2029) ? 2 : 1;
      if (used + w > room) break;
      used += w;
    }
  }
  if (keep == inserted.size()) return;
  // Take back what does not fit, without coming here again.
  programSetting_ = true;
  cursor.setPosition(position + keep);
  cursor.setPosition(position + static_cast<int>(inserted.size()), QTextCursor::KeepAnchor);
  cursor.removeSelectedText();
  programSetting_ = false;
}
