#include "app/stop_all_icon.h"

#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <algorithm>

namespace zandrop {

namespace {

// Draws the icon when it is asked for, in the button's palette of that moment.
class StopAllIconEngine : public QIconEngine {
 public:
  explicit StopAllIconEngine(const QWidget* button) : button_(button) {}

  // Two squares, each 6/16 of the icon's side, 2/16 apart, in the middle of rect.
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
    const qreal unit = std::min(rect.width(), rect.height()) / 16.0;
    const int side = qRound(6 * unit);
    const int gap = std::max(1, qRound(2 * unit));
    const int left = rect.x() + (rect.width() - 2 * side - gap) / 2;
    const int top = rect.y() + (rect.height() - side) / 2;
    const QColor colour = textColour(mode);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->fillRect(left, top, side, side, colour);
    painter->fillRect(left + side + gap, top, side, side, colour);
    painter->restore();
  }

  // size is in device pixels: QIcon asks for the size times the ratio.
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint(&painter, image.rect(), mode, state);
    painter.end();
    return QPixmap::fromImage(image);
  }

  QIconEngine* clone() const override { return new StopAllIconEngine(button_.data()); }

 private:
  QColor textColour(QIcon::Mode mode) const {
    const QPalette palette = button_ != nullptr ? button_->palette() : QPalette();
    return palette.color(mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Normal,
                         QPalette::ButtonText);
  }

  QPointer<const QWidget> button_;
};

}  // namespace

QIcon stopAllIcon(const QWidget* button) { return QIcon(new StopAllIconEngine(button)); }

}  // namespace zandrop
