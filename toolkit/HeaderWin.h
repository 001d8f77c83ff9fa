#pragma once
// HeaderWin: the strip of column buttons above a pane's list.  It draws one
// raised button per column, lets the user drag the edge between two columns
// and, where the owner allows it, press a column button; it reports through
// a HeaderMsgHandler.  Edges are kept in tenths of the average character
// width of the header's font, so the columns follow a font change.
#include <QRect>
#include <QWidget>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class HeaderMsgHandler;

// The column data: count + 1 entries, the last one a sentinel at 0x7FFF.
struct HeaderWinX {
  struct Col {
    std::int16_t edge = 0;      // left edge, tenths of the average width; -1 for column 0
    std::int16_t minWidth = 0;  // pixels
    std::string title;          // Windows-1252
  };
  std::vector<Col> cols;
  int aveCharWidth = 1;

  explicit HeaderWinX(int count);
  int Count() const { return static_cast<int>(cols.size()) - 1; }
  // -1 for column 0, 0x7FFF for the sentinel.
  int PixelEdge(int column) const;
};

class HeaderWin : public QWidget {
 public:
  static constexpr std::int16_t kSentinelEdge = 0x7FFF;

  // The handler is not owned and may be null.
  HeaderWin(QWidget* parent, QWidget* listBelow, HeaderMsgHandler* handler, std::int16_t count,
            bool clickable, bool cornerMark);

  // The left edges of columns 1 .. count - 1; each at least one unit right
  // of the one before.
  void SetColumnPositions(std::span<const std::int16_t> edges);
  std::vector<std::int16_t> GetColumnPositions() const;
  // Every column's left edge in pixels as shown (column 0 gives -1).
  std::vector<std::int16_t> GetColumnPixelPositions() const;
  void SetColumnTitle(std::int16_t column, const std::string& text);
  // The least width of a column.  The last column's is kept inside the
  // header: where the header is too narrow for the stored edges, the edges
  // are shown further left (the columns before keeping their least widths
  // first), while the stored edges stay as they are.
  void SetMinColumnWidth(std::int16_t column, std::int16_t pixels);
  void SetActive(bool active);
  void ShowCornerMark(bool show);

  int ColumnCount() const { return data_.Count(); }
  int AveCharWidth() const { return data_.aveCharWidth; }
  bool IsActive() const { return active_; }
  QWidget* ListBelow() const { return listBelow_; }
  // The pixel width of the zone around an edge that grabs it.
  int EdgeZoneWidth() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void SetUp();
  // Every column's left edge in pixels as shown, and past them the
  // sentinel's; column 0 gives -1.  Worked out together, since each edge
  // depends on its neighbours'.
  std::vector<int> ShownEdges() const;
  QRect ColumnRect(const std::vector<int>& edges, int column) const;
  void DrawButton(QPainter& dc, const std::vector<int>& edges, int column, bool pressed);
  void DrawCornerMark(QPainter& dc);
  void HitTestEdges(int x);
  int LimitDrag(int x) const;
  void StartResize(int x);
  void EndResize(int x);
  void StartPress(int x);
  void EndPress(const QPoint& point);
  void RaiseEdgesFrom(int column, int minStep);

  HeaderWinX data_;
  QWidget* listBelow_;
  HeaderMsgHandler* handler_;
  int height_ = 0;
  int textOffset_ = 0;
  bool captured_ = false;
  int pressedColumn_ = -1;
  QRect pressedRect_;
  bool pressedShown_ = false;
  bool resizing_ = false;
  int firstEdge_ = 0;
  int lastEdge_ = 0;
  int leftLimit_ = 0;
  int threshold_ = 0;
  int rightLimit_ = 0;
  bool active_ = false;
  bool clickable_;
  bool cornerMark_;
};
