#pragma once
// The pictures of the window layout dialog, drawn rather than stored: an
// arrangement shows where the three panes go; a pane order shows, in the
// arrangement chosen, which pane goes where (the group pane, the article
// list pane and the article pane each in a colour of its own).
#include <QPixmap>
#include <vector>

inline constexpr int kArrangementCount = 6;
inline constexpr int kPaneOrderCount = 6;

// The slot rectangles of an arrangement in a picture of that size.
std::vector<QRect> ArrangementRects(int arrangement, const QSize& size);
// Which pane (0 group, 1 article list, 2 article) a pane order puts in a slot.
int PaneInSlot(int paneOrder, int slot);

std::vector<QPixmap> ArrangementPictures();
std::vector<QPixmap> PaneOrderPictures(int arrangement);
