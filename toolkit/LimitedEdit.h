#pragma once
// The edit widgets of dialogs.  Their text limit and character filter apply
// to what the user types, never to text the program sets: a stored value
// longer than the limit is shown whole, and the user may shorten it but not
// lengthen it.  A limit of 0 means no limit.
#include <QLineEdit>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QString>
#include <functional>

// The interface both kinds of edit share.
class DlgEditWidget {
 public:
  // Decides whether the user may type these characters.
  using InputFilter = std::function<bool(const QString& typed)>;

  virtual ~DlgEditWidget() = default;
  virtual void SetTypingLimit(int maxChars) = 0;
  virtual int TypingLimit() const = 0;
  virtual void SetInputFilter(InputFilter filter) = 0;
  // Sets the text as the program's own: neither limit nor filter applies.
  virtual void SetProgramText(const QString& text) = 0;
  virtual QString Text() const = 0;
};

class LimitedLineEdit : public QLineEdit, public DlgEditWidget {
 public:
  explicit LimitedLineEdit(QWidget* parent = nullptr);

  void SetTypingLimit(int maxChars) override { limit_ = maxChars; }
  int TypingLimit() const override { return limit_; }
  void SetInputFilter(InputFilter filter) override { filter_ = std::move(filter); }
  void SetProgramText(const QString& text) override;
  QString Text() const override { return text(); }

 private:
  class TypingValidator;
  friend class TypingValidator;

  int limit_ = 0;
  InputFilter filter_;
  bool programSetting_ = false;
  QString accepted_;  // the text before the change being checked
};

// A multi-line edit.  Its texts have '\n' line ends, and the symbols of
// EditLineEnds.h for a lone CR or LF; the program stores a line end as
// CR LF, which counts two characters towards the limit.
class LimitedTextEdit : public QPlainTextEdit, public DlgEditWidget {
 public:
  explicit LimitedTextEdit(QWidget* parent = nullptr);

  void SetTypingLimit(int maxChars) override { limit_ = maxChars; }
  int TypingLimit() const override { return limit_; }
  void SetInputFilter(InputFilter filter) override { filter_ = std::move(filter); }
  void SetProgramText(const QString& text) override;
  QString Text() const override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void OnContentsChange(int position, int removed, int added);
  // Removes [from, to) of the document without checking it again.
  void Take(QTextCursor& cursor, int from, int to);
  int Weight() const;

  int limit_ = 0;
  InputFilter filter_;
  bool programSetting_ = false;
};
