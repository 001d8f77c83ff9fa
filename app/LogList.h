#pragma once
// LogList: the list of the log window.  It keeps the newest lines (100 at
// most), each with the time it arrived, and keeps the newest in view.
#include <QListWidget>
#include <cstdint>
#include <string>

class LogList : public QListWidget {
 public:
  static constexpr std::uint16_t kMaxLines = 100;
  // The longest text of a line; the rest is cut.
  static constexpr std::size_t kMaxText = 400;

  explicit LogList(QWidget* parent);

  void AddLine(const std::string& text);
  // The line as shown: the time now, three blanks and the cut text.
  static std::string FormatLine(const std::string& stamp, const std::string& text);
  // The row of the selected line, -1 for none.
  int SelectedRow() const;

 private:
  void DropOldest();
};
