#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>

#include "session/desktop_services.h"
#include "session/entry_columns.h"
#include "session/window_layout.h"
#include "session/window_session.h"
#include "session/window_view.h"

class QAction;
class QEventLoop;
class QFileDialog;
class QMenu;
class QPoint;
class QProgressBar;
class QTreeView;

namespace zandrop {

class EntryListModel;

// The main window: it builds itself from the session's tables (controls,
// places, texts, tab order, menu, choosers), forwards each control to its
// WindowSession, and draws what the session shows. What the window does
// lives in the session; this class only knows Qt.
class MainWindow : public QWidget, private WindowView, private DesktopServices {
  Q_OBJECT

 public:
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

  WindowSession& session() { return session_; }

  // The folder entries are written to; always ends with exactly one "/".
  QString outputFolder() const;
  void setOutputFolder(const QString& folder);
  // Shows path as the archive and lists its entries, as choosing it in
  // "Select file" does; a failure is thrown.
  void loadArchive(const QString& path);
  // Archives named from outside the window (the command line, a drop),
  // opened as a command: the first is listed, the others named in the status
  // line, and a failure shows in the error box.
  void openFromOutside(const QStringList& paths);
  // True from a command's start to its end.
  bool commandRunning() const { return session_.busy(); }

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // main_window_layout.cpp: the controls, made and placed by the layout.
  void buildControls();
  QWidget* makeControl(const ControlPlace& place);
  void buildEntryView(QTreeView* view);
  void layOutControls();
  void buildEntryMenu();
  void setTabOrder();
  void showEntryMenu(const QPoint& position);
  // Each column at least as wide as the layout gives it, and as its longest
  // text in the list's font.
  void fitColumns();

  // main_window.cpp: the window's own place.
  void restorePlace();
  void rememberPlace();
  // Moves the window wholly inside its screen's available area when its
  // place would put part of it outside, and makes it smaller when it is
  // larger than that area.
  void keepOnScreen();

  QWidget* control(Control role) const { return placed_[static_cast<std::size_t>(role)]; }
  QFileDialog& chooserDialog(FileChooser chooser);

  // WindowView: what the session asks the window to draw.
  void showCaption(const std::string& caption) override;
  void showArchivePath(const std::string& path) override;
  void showOutputFolder(const std::string& folder) override;
  void showRipperMode(bool ripperMode) override;
  void showUnpack(bool unpack) override;
  void showStatus(const std::string& text) override;
  void showEntryCount(std::size_t count) override;
  void showProgress(const RunProgress& progress, const std::string& text) override;
  void showControlStates(const ControlStates& states) override;
  void resetRows() override;
  void appendRows(std::span<const ListedEntry> rows) override;
  bool rowSelected(std::size_t row) const override;
  std::size_t selectedRowCount() const override;
  void selectOnlyRow(std::size_t row) override;
  std::optional<Control> focusedControl() const override;
  void focusControl(Control control) override;
  void showError(const std::string& text) override;
  bool askYesNo(const std::string& title, const std::string& text) override;
  std::optional<std::vector<bool>> showPutBackBox(const PutBackBox& box) override;
  void paint() override;
  void handleInput() override;
  void waitForInput(int maxMs) override;
  void endWait() override;
  void closeWindow() override;

  // DesktopServices: what the session asks of the desktop.
  std::optional<std::string> choose(FileChooser chooser, const std::string& folder,
                                    const std::string& file, const std::string& title) override;
  bool openWithAssociatedProgram(const std::string& path) override;
  bool openFolder(const std::string& folder) override;
  SoundStart startSound(const std::string& path) override;
  bool soundPlaying() override;
  void stopSound() override;
  void releaseSoundDevice() override;
  std::string rememberedFolder(RememberedFolder which) override;
  void rememberFolder(RememberedFolder which, const std::string& folder) override;
  bool rememberedUnpack() override;
  void rememberUnpack(bool unpack) override;
  std::string programFolder() override;
  std::string homeFolder() override;

  // Every control of the layout, by role, each with the objectName the
  // layout gives it.
  std::array<QWidget*, kControlCount> placed_{};
  QTreeView* entryView_ = nullptr;
  EntryListModel* entryModel_ = nullptr;
  QProgressBar* progressBar_ = nullptr;
  QMenu* entryMenu_ = nullptr;
  std::vector<std::pair<QAction*, Command>> menuActions_;
  std::array<QPointer<QFileDialog>, 5> choosers_;  // by FileChooser, made when first asked
  ColumnTexts longestCells_;                       // the longest text of each column so far
  WindowSession session_;
  QEventLoop* waitLoop_ = nullptr;
  // The widget that had the focus before Tab took it to Cancel, noted while
  // focusWatch_ is connected: until the window starts going, as its
  // controls then hand the focus around.
  QPointer<QWidget> focusBeforeCancel_;
  QMetaObject::Connection focusWatch_;
};

}  // namespace zandrop
