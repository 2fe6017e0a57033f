// zandrop: the desktop program.

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QIcon>
#include <QPixmap>
#include <QStringList>
#include <csignal>
#include <cstdio>
#include <memory>
#include <string_view>

#include "app/main_window.h"
#include "preview/sound_player.h"
#include "session/window_texts.h"

namespace {

#include "app/zandrop.xpm"

// --help and --version only print: they need no display, so they get an
// application without one.
std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help" || argument == "-h" || argument == "--help-all" ||
        argument == "--version" || argument == "-v")
      return std::make_unique<QCoreApplication>(argc, argv);
  }
  return std::make_unique<QApplication>(argc, argv);
}

}  // namespace

int main(int argc, char** argv) {
  const std::unique_ptr<QCoreApplication> application = makeApplication(argc, argv);
  // Where the window's settings are kept: ~/.config/Zandrop/zandrop.conf.
  QCoreApplication::setOrganizationName("Zandrop");
  QCoreApplication::setApplicationName("zandrop");
  QCoreApplication::setApplicationVersion(ZANDROP_VERSION);

  QCommandLineParser arguments;
  arguments.setApplicationDescription(
      QString::fromUtf8(zandrop::kProgramSummary.data(), zandrop::kProgramSummary.size()));
  arguments.addHelpOption();
  arguments.addVersionOption();
  arguments.addPositionalArgument(
      "ARCHIVE",
      QString::fromUtf8(zandrop::kArchiveArgumentHelp.data(), zandrop::kArchiveArgumentHelp.size()),
      "[ARCHIVE]");
  arguments.process(*application);  // --help and --version print and end here

  // The window holds one archive: of several, the first is opened and the
  // status line names the others.
  QStringList archives;
  for (const QString& archive : arguments.positionalArguments())
    archives << QFileInfo(archive).absoluteFilePath();

  // A file-size limit fails a write with a message instead of ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
  QApplication::setWindowIcon(QIcon(QPixmap(zandrop_icon)));
  zandrop::MainWindow window;
  window.show();
  window.openFromOutside(archives);
  const int status = QApplication::exec();
  zandrop::closeSoundDevice();
  return status;
}
