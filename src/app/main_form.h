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

class TArchive;
class TEntryListModel;

// The working state that lives outside the controls: one copy for the program.
extern QString OutputFolder;  // always ends with exactly one "/"
extern bool CancelRequested;
extern bool StopCurrentRequested;
extern bool StopAllRequested;

// The main window. Each button's handler runs its command; a command's
// failure reaches the user through the error box.
class TForm1 : public QWidget {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  // The controls and dialogs, in the order the window holds them.
  QPushButton* Button1;
  QLineEdit* VoxFile;
  QPushButton* Button2;
  QFileDialog* OpenVOX;
  QPushButton* Button3;
  QLineEdit* OutPath;
  QFileDialog* OutPathDlg;
  QTreeView* ResList;
  QPushButton* Button4;
  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;
  QLabel* Label4;
  QPushButton* Button5;
  QPushButton* Button6;
  QPushButton* Button7;
  QCheckBox* def;
  QPushButton* CancBtn;
  QLabel* Label5;
  QLineEdit* Extent;
  QPushButton* Button8;

  // The rows of ResList.
  TEntryListModel* Entries;

  void Button1Click();
  void Button2Click();
  void FormShow();
  void Button3Click();
  void Button4Click();
  void Button5Click();
  void Button6Click();
  void Button7Click();
  void CancBtnClick();
  void Button8Click();

  void LoadEntryList();
  void ExtractAll();
  void ExtractSelected();
  void PlaySelected();
  void RunSelected();

  // Writes one entry into the output folder by the current mode and returns
  // the path written.
  QString ExtractEntry(TArchive& archive, std::int32_t entryOffset, std::int32_t storedSize,
                       std::uint16_t entryNumber);

  // True from a command's start to its end.
  bool CommandRunning() const { return commandDepth_ > 0; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  void BuildDialogs();
  void SetTabOrder();
  void ConnectHandlers();

  // Runs a command: the buttons that start other commands are disabled
  // meanwhile, a failure is shown in the error box, and a close asked for
  // during the command happens once it has ended.
  void RunCommand(const std::function<void()>& command);
  void SetCommandButtonsEnabled(bool enabled);

  // The steps of Extract selected, which Run 1 file shares: each selected
  // row written into the output folder, then its path handed to afterWrite.
  void WriteSelectedRows(const std::function<void(const QString& path)>& afterWrite);

  // ".wav" in voice mode, the user's extension in ripper mode; refused when
  // it would leave the output folder.
  QString ModeSuffix() const;
  void CheckModeSuffix() const;

  // Window services of the commands.
  void SetStatus(const QString& text);
  void SetEntryCount(int count);
  bool PaintDue() const;
  void PaintNow();
  void PumpMessages();

  // Visits the selected rows in row order with the row count taken once.
  // Each gets the status line statusText + (row index + numberShown) and the
  // offset and stored size its texts show; a row whose step fails is
  // skipped without a message.
  using RowStep = std::function<void(std::uint16_t row, std::int32_t entryOffset, std::int32_t storedSize)>;
  void ForEachSelectedRow(const QString& statusText, int numberShown,
                          const std::function<bool()>& stopRequested, const RowStep& step);

  // Handles input until done() is true, looking again every pollMs
  // milliseconds and whenever EndWait() is called.
  void WaitUntil(const std::function<bool()>& done, int pollMs);
  void EndWait();

  class QEventLoop* waitLoop_ = nullptr;
  int commandDepth_ = 0;
  bool closeRequested_ = false;
  QElapsedTimer lastPaint_;
  QElapsedTimer lastPump_;
};

// The window's one instance, made by the program's entry point.
extern TForm1* Form1;

}  // namespace zandrop
