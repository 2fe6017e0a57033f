#include "app/error_box.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>

namespace zandrop {

QString applicationTitle() {
  QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  name = name.left(name.indexOf('.'));  // the whole name when it has no "."
  return name.left(1) + name.mid(1).toLower();
}

QString errorBoxText(const QString& message) {
  // A message that ends with the system's reason in brackets ends its
  // sentence there too.
  if (!message.isEmpty() && (message.back() > QChar('.') || message.back() == QChar(')')))
    return message + '.';
  return message;
}

void showErrorBox(QWidget* owner, const QString& message) {
  QMessageBox box(QMessageBox::Critical, applicationTitle(), errorBoxText(message), QMessageBox::Ok,
                  owner);
  box.setObjectName("ErrorBox");
  box.exec();
}

}  // namespace zandrop
