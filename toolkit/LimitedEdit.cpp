#include "toolkit/LimitedEdit.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QValidator>
#include <algorithm>

#include "platform/qt/AnsiText.h"
#include "toolkit/EditLineEnds.h"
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
    // What the program could not store is never shown: it is dropped.
    QString typed = AnsiCharsOnly(change.inserted);
    // A one-line value holds no line break (the settings file refuses one):
    // a pasted run of CR and LF becomes one blank.
    static const QRegularExpression lineBreaks(QStringLiteral("[\r\n]+"));
    typed.replace(lineBreaks, QStringLiteral(" "));
    if (typed.isEmpty() || !Admits(edit_->filter_, typed)) return Invalid;
    int limit = edit_->limit_;
    qsizetype kept = input.size() - change.inserted.size();
    if (limit > 0 && kept + typed.size() > limit) {
      // Keep as much of the typed text as fits; the rest is refused.
      qsizetype room = std::max<qsizetype>(0, limit - kept);
      if (room == 0) return Invalid;
      typed = typed.left(room);
    }
    if (typed == change.inserted) return Acceptable;
    input = input.left(change.prefix) + typed + input.right(change.suffix);
    pos = static_cast<int>(change.prefix + typed.size());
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

QString LimitedTextEdit::Text() const {
  // Not toPlainText, which turns no-break spaces into spaces.
  return document()->toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

int LimitedTextEdit::Weight() const {
  // Characters plus one more for each line end, which the program stores as CR LF.
  const QTextDocument* doc = document();
  return (doc->characterCount() - 1) + (doc->blockCount() - 1);
}

void LimitedTextEdit::keyPressEvent(QKeyEvent* event) {
  // Shift+Enter would begin a line inside the paragraph, which the program
  // has no line end for: it is a line break like Enter.
  bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && (event->modifiers() & Qt::ShiftModifier)) {
    QKeyEvent plain(event->type(), event->key(), event->modifiers() & ~Qt::ShiftModifier,
                    event->text(), event->isAutoRepeat(), event->count());
    QPlainTextEdit::keyPressEvent(&plain);
    event->setAccepted(plain.isAccepted());
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

void LimitedTextEdit::Take(QTextCursor& cursor, int from, int to) {
  programSetting_ = true;
  cursor.setPosition(from);
  cursor.setPosition(to, QTextCursor::KeepAnchor);
  cursor.removeSelectedText();
  programSetting_ = false;
}

void LimitedTextEdit::OnContentsChange(int position, int /*removed*/, int added) {
  if (programSetting_ || added <= 0) return;
  QTextCursor cursor(document());
  cursor.setPosition(position);
  cursor.setPosition(std::min(position + added, document()->characterCount() - 1),
                     QTextCursor::KeepAnchor);
  QString inserted = cursor.selectedText();  // line ends read as U+2029
  // What the program could not store is never shown: it is dropped.
  for (auto i = inserted.size() - 1; i >= 0; --i)
    if (!IsMultiLineChar(inserted[i])) {
      Take(cursor, position + static_cast<int>(i), position + static_cast<int>(i) + 1);
      inserted.remove(i, 1);
    }
  if (inserted.isEmpty()) return;
  int keep = static_cast<int>(inserted.size());
  if (!Admits(filter_, QString(inserted).replace(QChar::ParagraphSeparator, QLatin1Char('\n')))) {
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
  // Take back what does not fit.
  if (keep < inserted.size()) Take(cursor, position + keep, position + static_cast<int>(inserted.size()));
}
