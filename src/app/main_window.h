#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>

#include "session/window_layout.h"
#include "session/window_session.h"
#include "session/window_view.h"

class QAction;
class QCheckBox;
class QEventLoop;
class QFileDialog;
class QLabel;
class QLineEdit;
class QMenu;
class QPoint;
class QPushButton;
class QTreeView;

namespace zandrop {

class EntryListModel;

// The main window: it builds the controls, forwards each to a command or a
// request of its WindowSession, and draws what the session shows. What the
// window does lives in the session; this class only knows Qt.
class MainWindow : public QWidget, private WindowView {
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
  // loadArchive() as a command, for an archive named from outside the
  // window (the command line, a drop): a failure shows in the error box.
  void openFromOutside(const QString& path);
  // True from a command's start to its end.
  bool commandRunning() const { return session_.busy(); }

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // The controls and dialogs, each with an objectName equal to its field name.
  struct Controls {
    QPushButton* selectFileButton = nullptr;
    QLineEdit* archivePathEdit = nullptr;
    QPushButton* outputFolderButton = nullptr;
    QLineEdit* outputFolderEdit = nullptr;
    QTreeView* entryView = nullptr;
    EntryListModel* entryModel = nullptr;
    QLabel* statusLabel = nullptr;
    QLabel* entryCountLabel = nullptr;
    QPushButton* cancelButton = nullptr;
    QPushButton* playButton = nullptr;
    QPushButton* stopCurrentButton = nullptr;
    QPushButton* stopAllButton = nullptr;
    QPushButton* runFileButton = nullptr;
    QCheckBox* ripperModeBox = nullptr;
    QCheckBox* unpackBox = nullptr;
    QLineEdit* extensionEdit = nullptr;
    QPushButton* extractSelectedButton = nullptr;
    QPushButton* extractAllButton = nullptr;
    QFileDialog* openArchiveDialog = nullptr;
    QFileDialog* outputFolderDialog = nullptr;
    QFileDialog* replaceFileDialog = nullptr;
    QMenu* entryMenu = nullptr;
    QAction* replaceAction = nullptr;
  };

  void buildControls();
  // A control of the window's layout, at its place for the smallest size.
  template <typename Widget>
  Widget* makeControl(Control role, const QString& text = {});
  // Places every control of the layout for the window's present size.
  void layOutControls();
  void buildDialogs();
  void buildEntryMenu();
  void setTabOrder();
  void connectControls();
  void connectCommand(QPushButton* button, Command command);
  void showEntryMenu(const QPoint& position);

  // Gives the window the size, place and maximized state it had when it
  // last closed; the first time, the smallest size at its first place.
  void restorePlace();
  void rememberPlace();
  // Moves the window wholly inside its screen's available area when its
  // place would put part of it outside, and makes it smaller when it is
  // larger than that area.
  void keepOnScreen();
  // Gives the focus back after a command.
  void restoreFocus();

  // WindowView: what the session asks of the window.
  void showArchivePath(const std::string& path) override;
  void showOutputFolder(const std::string& folder) override;
  void showRipperMode(bool ripperMode) override;
  void showUnpack(bool unpack) override;
  void showStatus(const std::string& text) override;
  void showEntryCount(std::size_t count) override;
  void showCancel(bool shown) override;
  void showControlStates(const ControlStates& states) override;
  void resetRows() override;
  void appendRows(std::span<const ListedEntry> rows) override;
  void showArchiveChooserAt(const std::string& folder, const std::string& file) override;
  bool rowSelected(std::size_t row) const override;
  std::size_t selectedRowCount() const override;
  void selectOnlyRow(std::size_t row) override;
  std::optional<std::string> chooseArchive() override;
  std::optional<std::string> chooseOutputFolder(const std::string& current) override;
  std::optional<std::string> chooseReplacement(bool ripperMode,
                                               const std::string& startFolder) override;
  void showError(const std::string& text) override;
  void paint() override;
  void handleInput() override;
  void waitForInput(int maxMs) override;
  void endWait() override;
  void closeWindow() override;
  bool openWithAssociatedProgram(const std::string& path) override;
  SoundStart startSound(const std::string& path) override;
  bool soundPlaying() override;
  void stopSound() override;
  std::string rememberedFolder(RememberedFolder which) override;
  void rememberFolder(RememberedFolder which, const std::string& folder) override;
  bool rememberedUnpack() override;
  void rememberUnpack(bool unpack) override;
  std::string programFolder() override;
  std::string homeFolder() override;

  Controls ui_;
  // Every control of the layout, by role.
  std::array<QWidget*, kControlCount> placed_{};
  WindowSession session_;
  QEventLoop* waitLoop_ = nullptr;
  bool shownBusy_ = false;
  QPointer<QWidget> focusBeforeCommand_;
};

}  // namespace zandrop
