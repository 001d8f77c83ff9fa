#pragma once
// TabsWin: the row of tabs over a zoomed pane, one tab per pane; a click on
// a tab sends its command to the browser client.
#include <QWidget>
#include <string>
#include <vector>

class TabsWin : public QWidget {
 public:
  struct TabInfo {
    std::string text;  // Windows-1252
    int command;
  };

  TabsWin(QWidget* parent, std::vector<TabInfo> tabs);

  // Selects and repaints only when the index changes.
  void Select(int index);
  int Selected() const { return selected_; }
  int TabWidth() const { return tabWidth_; }
  int TabCount() const { return static_cast<int>(tabs_.size()); }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  std::vector<TabInfo> tabs_;
  int selected_ = 0;
  int tabWidth_ = 1;
  int rowHeight_;
};
