// The window grows and shrinks down to its smallest size, its list taking
// the room, and it comes back at the next start with the size, place and
// maximized state it had.

#include <QScreen>
#include <QSettings>
#include <QTreeView>
#include <QtTest>
#include <memory>

#include "support/window_driver.h"

namespace zandrop::test {
class WindowSizeTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { dropOffscreenPlatformWarnings(); }
  void init() { driver_ = std::make_unique<WindowDriver>(); }
  void cleanup() { driver_.reset(); }

  void listTakesTheRoom();
  void smallestSizeHolds();
  void maximizes();
  void sizeAndPlaceComeBack();
  void maximizedComesBackMaximized();
  void rememberedPlaceOffTheScreenComesBackOnIt();

 private:
  QRect geometryOf(const char* name) const { return driver_->control(name)->geometry(); }

  std::unique_ptr<WindowDriver> driver_;
};

void WindowSizeTest::listTakesTheRoom() {
  MainWindow& window = driver_->window();
  QCOMPARE(window.size(), QSize(487, 250));
  window.resize(787, 450);  // 300 wider, 200 higher

  QCOMPARE(geometryOf("entryView"), QRect(8, 64, 605, 377));
  QCOMPARE(geometryOf("archivePathEdit"), QRect(136, 8, 645, 19));
  QCOMPARE(geometryOf("selectFileButton"), QRect(8, 8, 121, 24));      // above and left: stays
  QCOMPARE(geometryOf("runFileButton"), QRect(716, 104, 65, 25));      // right: follows the right
  QCOMPARE(geometryOf("extractAllButton"), QRect(620, 416, 121, 25));  // and level with the
  QCOMPARE(geometryOf("statusCaption").topLeft(), QPoint(620, 64));    // list's bottom: both

  window.resize(487, 250);
  QCOMPARE(geometryOf("entryView"), QRect(8, 64, 305, 177));
  QCOMPARE(geometryOf("extractAllButton"), QRect(320, 216, 121, 25));
}

void WindowSizeTest::smallestSizeHolds() {
  MainWindow& window = driver_->window();
  QCOMPARE(window.minimumSize(), QSize(487, 250));
  QCOMPARE(window.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
  QVERIFY(window.windowFlags() & Qt::WindowMaximizeButtonHint);
  QVERIFY(!(window.windowFlags() & Qt::MSWindowsFixedSizeDialogHint));

  window.resize(300, 100);
  QCOMPARE(window.size(), QSize(487, 250));
  window.resize(600, 100);
  QCOMPARE(window.size(), QSize(600, 250));
  QCOMPARE(geometryOf("entryView"), QRect(8, 64, 418, 177));
}

void WindowSizeTest::maximizes() {
  MainWindow& window = driver_->window();
  window.showMaximized();
  QTRY_VERIFY(window.isMaximized());
  const QRect available = window.screen()->availableGeometry();
  QTRY_VERIFY(window.width() > 487 && window.height() > 250);
  QVERIFY(available.contains(window.frameGeometry()));
  // The list ends where the extract buttons' column starts, 7 pixels before.
  QCOMPARE(geometryOf("entryView").right() + 8, geometryOf("extractAllButton").left());
  QCOMPARE(geometryOf("extractAllButton").bottom(), window.height() - 10);
}

void WindowSizeTest::sizeAndPlaceComeBack() {
  driver_->window().setGeometry(150, 100, 560, 320);
  driver_->reopen();
  QCOMPARE(driver_->window().geometry(), QRect(150, 100, 560, 320));
  QCOMPARE(geometryOf("entryView"), QRect(8, 64, 378, 247));
  QVERIFY(!driver_->window().isMaximized());
}

void WindowSizeTest::maximizedComesBackMaximized() {
  driver_->window().setGeometry(150, 100, 560, 320);
  driver_->window().showMaximized();
  QTRY_VERIFY(driver_->window().isMaximized());
  driver_->reopen();

  MainWindow& window = driver_->window();
  QVERIFY(window.isMaximized());
  QTRY_VERIFY(window.width() > 560);
  // Back to the size and place it had before it was maximized.
  window.showNormal();
  QTRY_COMPARE(window.geometry(), QRect(150, 100, 560, 320));
}

void WindowSizeTest::rememberedPlaceOffTheScreenComesBackOnIt() {
  // As a window last closed on a larger screen, or on one now gone, would
  // have left it.
  const QRect available = driver_->window().screen()->availableGeometry();
  const struct {
    const char* name;
    QRect remembered;
  } cases[] = {
      {"off the right and bottom", {available.right() + 100, available.bottom() + 50, 560, 320}},
      {"larger than the screen", {100, 80, available.width() + 400, available.height() + 300}},
      {"smaller than the smallest size", {100, 80, 200, 100}}};
  for (const auto& testCase : cases) {
    driver_->window().close();  // remembers its place; then the test's is put instead
    QSettings().setValue("window/place", testCase.remembered);
    driver_->reopen();
    const MainWindow& window = driver_->window();
    QTRY_VERIFY2(available.contains(window.frameGeometry()), testCase.name);
    QVERIFY2(window.width() >= 487 && window.height() >= 250, testCase.name);
  }
}

}  // namespace zandrop::test

QTEST_MAIN(zandrop::test::WindowSizeTest)
#include "window_size_test.moc"
