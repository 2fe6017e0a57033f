// The file choosers of the session's table as Qt's own file dialogs, each
// made once and kept, so it remembers what the user did in it.

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QFileDialog>

#include "app/file_system_path.h"
#include "app/main_window.h"

namespace zandrop {

namespace {

QString qText(std::string_view text) { return QString::fromUtf8(text.data(), text.size()); }

// "Archives (*.vox *.VOX *.hqr *.HQR)": file names here are case-sensitive,
// so each pattern is offered in both cases.
QString nameFilter(const ChooserFilter& filter) {
  QStringList patterns;
  for (const std::string_view pattern : filter.patterns) {
    const QString lower = qText(pattern);
    patterns << lower;
    if (lower.toUpper() != lower) patterns << lower.toUpper();
  }
  return qText(filter.name) + " (" + patterns.join(' ') + ")";
}

// A dialog's completion list is a window of its own, without a parent. Left
// open when its dialog closes, it would stay on screen and take the next
// click, so every popup of the dialog closes with it.
void closePopupsWithDialog(QDialog* dialog) {
  QObject::connect(dialog, &QDialog::finished, dialog, [dialog] {
    for (QCompleter* completer : dialog->findChildren<QCompleter*>())
      if (completer->popup() != nullptr) completer->popup()->hide();
    for (QWidget* window : QApplication::topLevelWidgets())
      if (window->windowType() == Qt::Popup && dialog->isAncestorOf(window)) window->hide();
  });
}

QFileDialog* makeDialog(const FileChooserSpec& spec, QWidget* owner) {
  auto* dialog = new QFileDialog(owner, qText(spec.title));
  dialog->setObjectName(spec.name);
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  switch (spec.picks) {
    case ChooserPicks::AnyFile:
      // No default suffix: the dialog would add it to a chosen file that
      // has none, too; the session adds it to typed names only.
      dialog->setAcceptMode(QFileDialog::AcceptOpen);
      dialog->setFileMode(QFileDialog::AnyFile);
      break;
    case ChooserPicks::ExistingFile:
      dialog->setAcceptMode(QFileDialog::AcceptOpen);
      dialog->setFileMode(QFileDialog::ExistingFile);
      break;
    case ChooserPicks::Folder:
      dialog->setOption(QFileDialog::ShowDirsOnly);
      dialog->setFileMode(QFileDialog::Directory);
      break;
  }
  QStringList filters;
  for (const ChooserFilter& filter : spec.filters) filters << nameFilter(filter);
  if (!filters.isEmpty()) dialog->setNameFilters(filters);
  if (!spec.fileNameLabel.empty())
    dialog->setLabelText(QFileDialog::FileName, qText(spec.fileNameLabel));
  closePopupsWithDialog(dialog);
  return dialog;
}

}  // namespace

QFileDialog& MainWindow::chooserDialog(FileChooser chooser) {
  QPointer<QFileDialog>& dialog = choosers_[static_cast<std::size_t>(chooser)];
  if (dialog == nullptr) dialog = makeDialog(fileChooser(chooser), this);
  return *dialog;
}

std::optional<std::string> MainWindow::choose(FileChooser chooser, const std::string& folder,
                                              const std::string& file, const std::string& title) {
  QFileDialog& dialog = chooserDialog(chooser);
  // A title for this call names what the file is for, "Replace ID 12 with file".
  dialog.setWindowTitle(title.empty() ? qText(fileChooser(chooser).title) : shownText(title));
  if (!folder.empty()) dialog.setDirectory(shownText(folder));
  if (!file.empty()) dialog.selectFile(shownText(file));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return fileSystemPath(dialog.selectedFiles().constFirst());
}

}  // namespace zandrop
