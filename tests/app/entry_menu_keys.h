#pragma once

// The entry list's context menu used as a person uses it: opened with the
// menu key or a right-click on a row, an item reached with the arrow keys
// and started with Return.

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTreeView>
#include <QWindow>
#include <QtTest>

#include "support/window_driver.h"

namespace zandrop::test {

enum class MenuOpening { MenuKey, RightClick };

// Opens the menu on row (which becomes the current row) and returns it once
// it shows, or nullptr.
inline QMenu* openEntryMenu(WindowDriver& driver, int row, MenuOpening how) {
  QTreeView* view = driver.entryView();
  const QModelIndex index = view->model()->index(row, 1);
  if (how == MenuOpening::MenuKey) {
    view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    view->setFocus();
    // The window system turns the menu key into a keyboard context-menu
    // event for the focused widget, at its current item; the offscreen
    // platform has no such key, so the test sends that event.
    const QPoint at = view->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    QContextMenuEvent event(QContextMenuEvent::Keyboard, at, view->mapToGlobal(at));
    QApplication::sendEvent(view, &event);
  } else {
    // Through the window, as the window system delivers a click: Qt makes
    // the context-menu event from the button's press there.
    const QPoint at = view->viewport()->mapTo(&driver.window(), view->visualRect(index).center());
    QTest::mouseClick(driver.window().windowHandle(), Qt::RightButton, {}, at);
  }
  auto* menu = driver.control<QMenu>("entryMenu");
  return QTest::qWaitForWindowExposed(menu) ? menu : nullptr;
}

// Presses Down until the item named is the active one, then Return; false,
// with the menu closed, when the arrow keys never reach it (it is off).
inline bool startMenuItem(QMenu& menu, const QString& name) {
  for (int presses = 0; presses <= menu.actions().size(); ++presses) {
    QTest::keyClick(&menu, Qt::Key_Down);
    if (menu.activeAction() != nullptr && menu.activeAction()->objectName() == name) {
      QTest::keyClick(&menu, Qt::Key_Return);
      return true;
    }
  }
  menu.close();
  return false;
}

}  // namespace zandrop::test
