/*
 * Works out the program's title and shows two modal message boxes. Both block in exec() until the
 * user answers, and only the question hands an answer back.
 */
#include "app/error_box.h"

#include <QCoreApplication>
#include <QMessageBox>

#include "app/file_system_path.h"
#include "session/window_texts.h"

namespace zandrop {

QString applicationTitle() {
  return shownText(
      zandrop::applicationTitle(fileSystemPath(QCoreApplication::applicationFilePath())));
}

void showErrorBox(QWidget* owner, const QString& text) {
  QMessageBox box(QMessageBox::Critical, applicationTitle(), text, QMessageBox::Ok, owner);
  box.setObjectName("ErrorBox");
  box.exec();
}

bool askYesNoBox(QWidget* owner, const QString& title, const QString& text) {
  QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, owner);
  box.setObjectName("YesNoBox");
  box.setDefaultButton(QMessageBox::No);
  // Escape and closing the window count as No, so only choosing Yes returns true.
  box.setEscapeButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

}  // namespace zandrop
