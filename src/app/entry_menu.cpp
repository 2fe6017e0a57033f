// The entry list's context menu, made from the session's table of its items.

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QTreeView>

#include "app/main_window.h"
#include "session/window_controls.h"

namespace zandrop {

namespace {

QString qText(std::string_view text) { return QString::fromUtf8(text.data(), text.size()); }

}  // namespace

void MainWindow::buildEntryMenu() {
  entryMenu_ = new QMenu(this);
  entryMenu_->setObjectName("entryMenu");
  for (const MenuItem& item : entryMenu()) {
    if (item.separatorBefore) entryMenu_->addSeparator();
    QAction* action = entryMenu_->addAction(qText(item.caption));
    action->setObjectName(item.name);
    action->setEnabled(false);
    if (!item.shortcut.empty()) {
      action->setShortcut(QKeySequence(qText(item.shortcut), QKeySequence::PortableText));
      // Added to the window too, so that the key works wherever the focus
      // is in it, not only while the menu is open. A text box keeps the
      // key for its own typing, as every text box does.
      addAction(action);
    }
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
