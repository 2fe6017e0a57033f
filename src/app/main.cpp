// zandrop: the desktop program.

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <csignal>

#include "app/main_window.h"
#include "preview/sound_player.h"

namespace {
#include "app/zandrop.xpm"
}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  // A file-size limit fails a write with a message instead of ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
  application.setWindowIcon(QIcon(QPixmap(zandrop_icon)));
  zandrop::MainWindow window;
  window.show();
  const int status = application.exec();
  zandrop::closeSoundDevice();
  return status;
}
