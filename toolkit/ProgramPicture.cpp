/*
 * Finds a picture by its resource id and wraps it in an icon engine that renders the drawing at
 * the size asked for. A missing or unreadable picture becomes a null renderer in Load and an empty
 * icon in Icon.
 */
#include "toolkit/ProgramPicture.h"

#include <QFile>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace {

// Draws the SVG anew for every size and device pixel ratio asked for.
class PictureEngine : public QIconEngine {
 public:
  explicit PictureEngine(std::shared_ptr<QSvgRenderer> svg) : svg_(std::move(svg)) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
    // Scales the opacity already set on the painter: 0.5 becomes 0.175.
    if (mode == QIcon::Disabled) painter->setOpacity(painter->opacity() * 0.35);
    svg_->render(painter, rect);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    QPixmap pixmap(size);
    // A new pixmap's contents are undefined, and the drawing may leave parts uncovered.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(&painter, QRect(QPoint(0, 0), size), mode, state);
    return pixmap;
  }
  // Copies of an icon share one parsed drawing through the shared pointer.
  QIconEngine* clone() const override { return new PictureEngine(svg_); }

 private:
  std::shared_ptr<QSvgRenderer> svg_;
};

}  // namespace

QString ProgramPicture::Path(int resourceId) { return QStringLiteral(":/icons/%1.svg").arg(resourceId); }

std::shared_ptr<QSvgRenderer> ProgramPicture::Load(int resourceId) {
  QString path = Path(resourceId);
  if (!QFile::exists(path)) return nullptr;
  auto svg = std::make_shared<QSvgRenderer>(path);
  if (!svg->isValid()) return nullptr;
  return svg;
}

QIcon ProgramPicture::Icon(int resourceId) {
  std::shared_ptr<QSvgRenderer> svg = Load(resourceId);
  // QIcon takes ownership of the engine.
  return svg ? QIcon(new PictureEngine(std::move(svg))) : QIcon();
}
