#pragma once

#include <QLabel>

namespace zandrop {

// A one-line label whose text, when longer than the label, ends in "…"; the
// whole text is then its tool tip.
class ElidedLabel : public QLabel {
  Q_OBJECT

 public:
  using QLabel::QLabel;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace zandrop
