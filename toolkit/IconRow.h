#pragma once
// A row of small state pictures in a list row: a few columns, each showing
// one of its states' pictures or nothing.  The pictures are the program's
// drawings; each state is given as a pair of resource ids, the picture and
// its mask, where the drawing's own transparency serves as the mask.
#include <memory>
#include <span>
#include <vector>

class QPainter;
class QSvgRenderer;

class IconRow {
 public:
  // `stateCounts` per column; `resourceIds` lists, column by column and state
  // by state, the picture's id and then its mask's.  A picture the program
  // lacks takes no room and draws nothing.
  IconRow(std::span<const int> stateCounts, std::span<const int> resourceIds);
  ~IconRow();

  int ColumnCount() const { return static_cast<int>(columns_.size()); }
  int ColumnWidth(int column) const { return columns_[column].width; }
  int TotalWidth() const { return totalWidth_; }
  int RowHeight() const { return rowHeight_; }

  // Draws the state of each column (-1: nothing there) from x, centred in a
  // row of `rowHeight` from y; a column takes its width whether drawn or not.
  void Draw(QPainter& painter, int x, int y, int rowHeight, std::span<const int> states) const;
  // The column under x for a row that starts at `left`; -1 outside them.
  int HitTest(int left, int x) const;

 private:
  struct Column {
    int firstPicture;
    int stateCount;
    int width;
  };
  struct Picture {
    std::shared_ptr<QSvgRenderer> svg;
    int width = 0;
    int height = 0;
  };

  std::vector<Column> columns_;
  std::vector<Picture> pictures_;
  int totalWidth_ = 0;
  int rowHeight_ = 0;
};
