// The entry list's context menu and its one command, "Replace with file…".

#include <QAction>
#include <QMenu>
#include <QTreeView>

#include "app/main_window.h"

namespace zandrop {

void MainWindow::buildEntryMenu() {
  ui_.entryMenu = new QMenu(this);
  ui_.entryMenu->setObjectName("entryMenu");
  ui_.replaceAction = ui_.entryMenu->addAction("Replace with file…");
  ui_.replaceAction->setObjectName("replaceAction");
  ui_.replaceAction->setEnabled(false);
  connect(ui_.replaceAction, &QAction::triggered, this, [this] { session_.run(Command::Replace); });

  // Right-click on a row, or the context-menu key.
  ui_.entryView->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ui_.entryView, &QWidget::customContextMenuRequested, this, &MainWindow::showEntryMenu);
}

void MainWindow::showEntryMenu(const QPoint& position) {
  // Not exec(): the menu must not hold a nested event loop open while the
  // command it starts runs.
  ui_.entryMenu->popup(ui_.entryView->viewport()->mapToGlobal(position));
}

}  // namespace zandrop
