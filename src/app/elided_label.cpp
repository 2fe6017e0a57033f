#include "app/elided_label.h"

#include <QPainter>
#include <QStyle>

namespace zandrop {

void ElidedLabel::paintEvent(QPaintEvent* /*event*/) {
  const QRect room = contentsRect();
  const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, room.width());
  // The tool tip follows the text; a text that fits needs none.
  setToolTip(shown == text() ? QString() : text());
  QPainter painter(this);
  style()->drawItemText(&painter, room, static_cast<int>(alignment()), palette(), isEnabled(),
                        shown, foregroundRole());
}

}  // namespace zandrop
