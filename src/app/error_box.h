#pragma once

#include <QString>

class QWidget;

namespace zandrop {

// The program's title, from the running program's file name.
QString applicationTitle();

// The modal error box: critical icon, one OK button, the application title,
// the text as it stands.
void showErrorBox(QWidget* owner, const QString& text);

}  // namespace zandrop
