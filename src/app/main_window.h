#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>

class QCheckBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;

namespace zandrop {

class Archive;
class EntryListModel;

// The working state that lives outside the controls: one copy for the program.
extern QString outputFolder_;  // always ends with exactly one "/"
extern bool cancelRequested_;
extern bool stopCurrentRequested_;
extern bool stopAllRequested_;

// The main window. Each button's handler runs its command; a command's
// failure reaches the user through the error box.
class MainWindow : public QWidget {
  Q_OBJECT

 public:
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

  // The controls and dialogs, in the order the window holds them.
  QPushButton* selectFileButton;
  QLineEdit* archivePathEdit;
  QPushButton* extractAllButton;
  QFileDialog* openArchiveDialog;
  QPushButton* outputFolderButton;
  QLineEdit* outputFolderEdit;
  QFileDialog* outputFolderDialog;
  QTreeView* entryView;
  QPushButton* extractSelectedButton;
  QLabel* statusLabel;
  QLabel* entryCountCaption;
  QLabel* statusCaption;
  QLabel* entryCountLabel;
  QPushButton* playButton;
  QPushButton* stopCurrentButton;
  QPushButton* stopAllButton;
  QCheckBox* ripperModeBox;
  QPushButton* cancelButton;
  QLabel* extensionCaption;
  QLineEdit* extensionEdit;
  QPushButton* runFileButton;

  // The rows of entryView.
  EntryListModel* entryModel;

  void selectArchive();
  void extractAllClicked();
  void startInProgramFolder();
  void chooseOutputFolder();
  void extractSelectedClicked();
  void playSelectedClicked();
  void stopCurrent();
  void stopAll();
  void requestCancel();
  void runSelectedClicked();

  void loadEntryList();
  void extractAll();
  void extractSelected();
  void playSelected();
  void runSelected();

  // Writes one entry into the output folder by the current mode and returns
  // the path written.
  QString extractEntry(Archive& archive, std::int32_t entryOffset, std::int32_t storedSize,
                       std::uint16_t entryNumber);

  // True from a command's start to its end.
  bool commandRunning() const { return commandDepth_ > 0; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildControls();
  void buildDialogs();
  void setTabOrder();
  void connectHandlers();

  // Runs a command: the buttons that start other commands are disabled
  // meanwhile, a failure is shown in the error box, and a close asked for
  // during the command happens once it has ended.
  void runCommand(const std::function<void()>& command);
  void setCommandButtonsEnabled(bool enabled);

  // The steps of Extract selected, which Run 1 file shares: each selected
  // row written into the output folder, then its path handed to afterWrite.
  void writeSelectedRows(const std::function<void(const QString& path)>& afterWrite);

  // ".wav" in voice mode, the user's extension in ripper mode; refused when
  // it would leave the output folder.
  QString modeSuffix() const;
  void checkModeSuffix() const;

  // Window services of the commands.
  void setStatus(const QString& text);
  void setEntryCount(int count);
  bool paintDue() const;
  void paintNow();
  void pumpMessages();

  // Visits the selected rows in row order with the row count taken once.
  // Each gets the status line statusText + (row index + numberShown) and the
  // offset and stored size its texts show; a row whose step fails is
  // skipped without a message.
  using RowStep = std::function<void(std::uint16_t row, std::int32_t entryOffset, std::int32_t storedSize)>;
  void forEachSelectedRow(const QString& statusText, int numberShown,
                          const std::function<bool()>& stopRequested, const RowStep& step);

  // Handles input until done() is true, looking again every pollMs
  // milliseconds and whenever endWait() is called.
  void waitUntil(const std::function<bool()>& done, int pollMs);
  void endWait();

  class QEventLoop* waitLoop_ = nullptr;
  int commandDepth_ = 0;
  bool closeRequested_ = false;
  QElapsedTimer lastPaint_;
  QElapsedTimer lastPump_;
};

// The window's one instance, made by the program's entry point.
extern MainWindow* Form1;

}  // namespace zandrop
