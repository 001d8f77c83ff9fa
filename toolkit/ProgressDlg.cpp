#include "toolkit/ProgressDlg.h"

#include <QCoreApplication>
#include <QDialog>
#include <QIcon>
#include <QLayout>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <algorithm>

#include "platform/qt/AnsiText.h"
#include "toolkit/ControlText.h"
#include "toolkit/TextFill.h"

namespace {

// The longest caption remembered for restoring.
constexpr std::size_t kCaptionMax = 255;

// Icon 20693: a gauge, half full.
QIcon ProgressIcon() {
  QPixmap picture(32, 32);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(64, 64, 64), 2));
  painter.setBrush(Qt::white);
  painter.drawRoundedRect(QRectF(2, 10, 28, 12), 2, 2);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0, 0, 160));
  painter.drawRect(QRectF(4, 12, 13, 8));
  return QIcon(picture);
}

}  // namespace

ProgressDlg::ProgressDlg(QWidget* parent, int resId, const std::string& textFormat)
    : FDialog(parent, resId), textFormat_(textFormat) {
  // Qt's modality keeps every other window from input, and hands it back
  // only to windows that no other modal window still blocks.
  SetModelessModality(Qt::ApplicationModal);
}

bool ProgressDlg::Create() { return FDialog::Create(); }

void ProgressDlg::Destroy(int result) {
  // A parent hidden while minimised must not stay hidden.
  RestoreParent();
  FDialog::Destroy(result);
}

void ProgressDlg::RestoreParent() {
  QWidget* parent = Parent();
  if (hidParent_ && parent) {
    // Window managers that minimise a window's whole transient group have
    // minimised the parent too: bring it back as it was before.
    parent->setWindowState(parent->windowState() & ~Qt::WindowMinimized);
    parent->show();
  }
  hidParent_ = false;
}

void ProgressDlg::SetupWindow() {
  FDialog::SetupWindow();
  QDialog* window = Window();
  caption_ = GetControlText(window).substr(0, kCaptionMax);
  auto* gauge = new QProgressBar(window);
  gauge->setRange(0, 100);
  gauge->setValue(percent_);
  gauge->setFormat(QStringLiteral("%p%"));
  gauge->setAlignment(Qt::AlignCenter);
  gauge->setTextVisible(true);
  QWidget* place = Item(kGaugeFrameId);
  if (place && place->layout())
    place->layout()->addWidget(gauge);
  else if (window->layout())
    window->layout()->addWidget(gauge);
  gauge_ = gauge;
  window->setWindowIcon(ProgressIcon());
  window->adjustSize();
  CenterWindow(window);
  window->setFocus();
}

bool ProgressDlg::EvCommand(int id) {
  if (id == IDCANCEL) {
    cancelled_ = true;
    return true;
  }
  return FDialog::EvCommand(id);
}

void ProgressDlg::BeginPhase(int percentOfRemainder) {
  if (phaseShare_ != 100) completed_ += phaseShare_;
  phaseShare_ = static_cast<std::int16_t>(percentOfRemainder * (100 - completed_) / 100);
}

void ProgressDlg::SetProgress(std::int64_t done, std::int64_t total) {
  // Nothing to do counts as all done, never as a division by zero.
  std::int64_t share = total > 0 ? phaseShare_ * done / total : phaseShare_;
  share = std::clamp<std::int64_t>(share, -100, 100);
  SetPercent(static_cast<int>(share) + completed_);
}

void ProgressDlg::SetDone(std::int64_t done) {
  done_ = done;
  SetProgress(done_, total_);
}

void ProgressDlg::AddDone(std::int64_t amount) {
  done_ += amount;
  SetProgress(done_, total_);
}

void ProgressDlg::SetPercent(int percent) {
  QCoreApplication::processEvents();
  percent = std::clamp(percent, 0, 100);
  if (percent == percent_) return;
  percent_ = percent;
  if (!gauge_) return;
  gauge_->setValue(percent);
  QDialog* window = Window();
  if (window && window->isMinimized() && !textFormat_.empty())
    window->setWindowTitle(FromAnsi(MinimizedTitle()));
}

std::string ProgressDlg::MinimizedTitle() const {
  return FillPlaceholder(textFormat_, 'd', std::to_string(percent_));
}

void ProgressDlg::EvMinimized(bool minimized) {
  QDialog* window = Window();
  QWidget* parent = Parent();
  if (minimized) {
    if (parent && parent->isVisible()) {
      parent->hide();
      hidParent_ = true;
    }
    if (window && !textFormat_.empty()) window->setWindowTitle(FromAnsi(MinimizedTitle()));
    return;
  }
  RestoreParent();
  if (window) window->setWindowTitle(FromAnsi(caption_));
}
