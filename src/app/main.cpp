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
  arguments.setApplicationDescription("Lists, extracts and plays the entries of game archives.");
  arguments.addHelpOption();
  arguments.addVersionOption();
  arguments.addPositionalArgument("ARCHIVE", "The archive to open at start.", "[ARCHIVE]");
  arguments.process(*application);  // --help and --version print and end here

  // The window holds one archive. Of several, the first is opened and the
  // others are named on stderr: whoever asked for archives gets a window with
  // one of them rather than nothing, which is all a refusal would show when
  // the program was started from a file manager.
  const QStringList archives = arguments.positionalArguments();
  if (archives.size() > 1) {
    const QStringList ignored = archives.mid(1);
    std::fprintf(stderr, "zandrop opens one archive at a time: %s %s not opened\n",
                 qUtf8Printable(ignored.join(", ")), ignored.size() == 1 ? "was" : "were");
  }

  // A file-size limit fails a write with a message instead of ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
  QApplication::setWindowIcon(QIcon(QPixmap(zandrop_icon)));
  zandrop::MainWindow window;
  window.show();
  if (!archives.isEmpty())
    window.openFromOutside(QFileInfo(archives.constFirst()).absoluteFilePath());
  const int status = QApplication::exec();
  zandrop::closeSoundDevice();
  return status;
}
