#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>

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

class Archive;
class EntryListModel;
struct ExtractionTarget;

// The main window: an archive's entry list and the commands that extract,
// play and open its entries. Each command button runs its command through
// runCommand(), which keeps commands from nesting and shows a command's
// failure in the error box.
class MainWindow : public QWidget {
  Q_OBJECT

 public:
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

  // The folder entries are written to; always ends with exactly one "/".
  const QString& outputFolder() const { return outputFolder_; }
  void setOutputFolder(const QString& folder);

  // Shows path as the archive, lists its entries and sets the mode from its
  // name, as choosing it in "Select file" does.
  void loadArchive(const QString& path);
  // loadArchive() as a command, for an archive named from outside the
  // window (the command line, a drop): a failure shows in the error box.
  void openFromOutside(const QString& path);

  // The commands. Called directly, they run without the busy state of the
  // buttons and let their failures through.
  void selectArchive();
  void chooseOutputFolder();
  void extractAll();
  void extractSelected();
  void playSelected();
  void runSelected();
  // Replaces the one selected row's entry with a file the user chooses.
  void replaceSelected();

  // Requests that running commands look at between entries.
  void requestCancel();
  void stopCurrent();
  void stopAll();

  // True from a command's start to its end.
  bool commandRunning() const { return commandDepth_ > 0; }

 protected:
  void showEvent(QShowEvent* event) override;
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
    QLineEdit* extensionEdit = nullptr;
    QPushButton* extractSelectedButton = nullptr;
    QPushButton* extractAllButton = nullptr;
    QFileDialog* openArchiveDialog = nullptr;
    QFileDialog* outputFolderDialog = nullptr;
    QFileDialog* replaceFileDialog = nullptr;
    QMenu* entryMenu = nullptr;
    QAction* replaceAction = nullptr;
  };

  // Moves the window wholly inside its screen's available area when its
  // specified place would put part of it outside.
  void keepOnScreen();

  void buildControls();
  void buildDialogs();
  void buildEntryMenu();
  void setTabOrder();
  void connectControls();
  void connectCommand(QPushButton* button, void (MainWindow::*command)());

  // Runs a command: the buttons that start other commands are disabled
  // meanwhile, a failure is shown in the error box, and a close asked for
  // during the command happens once it has ended.
  void runCommand(const std::function<void()>& command);
  void setBusy(bool busy);
  // Gives the focus back after a command.
  void restoreFocus(QWidget* focusBefore);

  void loadEntryList(Archive& archive);
  // The archive whose path the window shows, opened for a command.
  Archive openShownArchive() const;
  void showEntryMenu(const QPoint& position);
  // Plays the selected rows in voice mode and opens them in ripper mode.
  void activateSelected();

  // The steps of Extract selected, which Run 1 file shares: each selected
  // row written into the output folder, then its path handed to afterWrite.
  void writeSelectedRows(const std::function<void(const QString& path)>& afterWrite);

  // Where an entry goes by the mode and extension as they stand now: the
  // user may change them between entries.
  ExtractionTarget currentTarget(const QString& folder) const;

  // Window services of the commands.
  void setStatus(const QString& text);
  void setEntryCount(int count);
  bool paintDue() const;
  void paintNow();
  void pumpMessages();

  // What became of the selected rows of a run.
  struct RowOutcome {
    int visited = 0;       // selected rows whose step was taken
    int failed = 0;        // of those, rows whose step failed
    QString firstFailure;  // the message of the first failure
  };

  // Visits the selected rows in row order with the row count taken once.
  // Each gets the status line statusText + (row index + numberShown) and the
  // offset and stored size its texts show; a row whose step fails is
  // skipped, and the others still follow. A close of the window ends the
  // visit before the next row.
  using RowStep =
      std::function<void(std::uint16_t row, std::int32_t entryOffset, std::int32_t storedSize)>;
  RowOutcome forEachSelectedRow(const QString& statusText, int numberShown,
                                const std::function<bool()>& stopRequested, const RowStep& step);
  // "2 of the 3 selected entries could not be written." and the first
  // failure's message.
  static QString unwrittenRowsMessage(const RowOutcome& outcome);

  // Handles input until done() is true, looking again every pollMs
  // milliseconds and whenever endWait() is called.
  void waitUntil(const std::function<bool()>& done, int pollMs);
  void endWait();

  Controls ui_;
  QString outputFolder_;
  bool cancelRequested_ = false;
  bool stopCurrentRequested_ = false;
  bool stopAllRequested_ = false;

  QEventLoop* waitLoop_ = nullptr;
  int commandDepth_ = 0;
  bool closeRequested_ = false;
  QElapsedTimer lastPaint_;
  QElapsedTimer lastPump_;
};

}  // namespace zandrop
