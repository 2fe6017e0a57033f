#include "app/error_box.h"

#include <QCoreApplication>
#include <QFile>
#include <QMessageBox>

#include "session/window_texts.h"

namespace zandrop {

QString applicationTitle() {
  return QFile::decodeName(
      zandrop::applicationTitle(
          QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString())
          .c_str());
}

void showErrorBox(QWidget* owner, const QString& text) {
  QMessageBox box(QMessageBox::Critical, applicationTitle(), text, QMessageBox::Ok, owner);
  box.setObjectName("ErrorBox");
  box.exec();
}

}  // namespace zandrop
