#pragma once
// The program's help: a window of its own over HTML pages, one page per
// context id (<id>.html), with a contents page (index.html) and a search
// of the page shown.  Pages come from the help directory of the shared
// directory when it has them, else from those compiled in (":/help/").
#include <QPointer>
#include <QLineEdit>
#include <QString>
#include <QTextBrowser>
#include <string>

class QWidget;

class HelpWindow {
 public:
  explicit HelpWindow(const std::string& helpDir);
  ~HelpWindow();
  HelpWindow(const HelpWindow&) = delete;
  HelpWindow& operator=(const HelpWindow&) = delete;

  // A help request as the application's help commands make it (HELP_*).
  void Show(int command, int data);

  // The page shown, as its file name ("4142.html"); empty before any.
  QString CurrentPage() const { return page_; }
  QWidget* Window() const { return window_.data(); }
  QTextBrowser* Browser() const { return browser_.data(); }

 private:
  void Build();
  void Open(const QString& page);
  QString Find(const QString& page) const;

  QString dir_;
  QString page_;
  QPointer<QWidget> window_;
  QPointer<QTextBrowser> browser_;
  QPointer<QLineEdit> search_;
};
