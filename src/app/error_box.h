#pragma once

#include <QString>

class QWidget;

namespace zandrop {

// The program's title: the executable's file name cut at its first ".",
// every character after the first in lower case.
QString applicationTitle();

// A message as the error box shows it: with "." appended when its last
// character sorts after ".", or is the ")" that closes a reason.
QString errorBoxText(const QString& message);

// The modal error box: critical icon, one OK button, the application title.
void showErrorBox(QWidget* owner, const QString& message);

}  // namespace zandrop
