#pragma once

#include <QString>

class QWidget;

namespace zandrop {

// The program's title, from the running program's file name.
QString applicationTitle();

// The modal error box: critical icon, one OK button, the application title,
// the text as it stands.
void showErrorBox(QWidget* owner, const QString& text);

// A modal question with Yes and No, No the default so that a hasty Return
// changes nothing; true for Yes.
bool askYesNoBox(QWidget* owner, const QString& title, const QString& text);

}  // namespace zandrop
