// The entry list's context menu, made from the session's table of its items.

#include <QAction>
#include <QMenu>
#include <QTreeView>

#include "app/main_window.h"
#include "session/window_controls.h"

namespace zandrop {

void MainWindow::buildEntryMenu() {
  entryMenu_ = new QMenu(this);
  entryMenu_->setObjectName("entryMenu");
  for (const MenuItem& item : entryMenu()) {
    QAction* action =
        entryMenu_->addAction(QString::fromUtf8(item.caption.data(), item.caption.size()));
    action->setObjectName(item.name);
    action->setEnabled(false);
    const Command command = item.command;
    connect(action, &QAction::triggered, this, [this, command] { session_.run(command); });
    menuActions_.emplace_back(action, command);
  }

  // Right-click on a row, or the context-menu key.
  entryView_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(entryView_, &QWidget::customContextMenuRequested, this, &MainWindow::showEntryMenu);
}

void MainWindow::showEntryMenu(const QPoint& position) {
  // Not exec(): the menu must not hold a nested event loop open while the
  // command it starts runs.
  entryMenu_->popup(entryView_->viewport()->mapToGlobal(position));
}

}  // namespace zandrop
