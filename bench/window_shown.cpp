// Times a program from its start to its window being mapped on the X server,
// then ends it. Watches the root window's children without polling: the
// time is taken when the server reports the map of a top-level window whose
// title starts with TITLE (or when such a title is set on a mapped one).
//
//   window_shown TITLE COMMAND [ARGUMENT...]
//
// Prints the seconds from the fork to the map. The program is then sent
// SIGTERM and waited for; exits 1 when no such window shows within 60 s.

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

double seconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The window's title: _NET_WM_NAME where set (UTF-8), else WM_NAME.
std::string titleOf(Display* display, Window window) {
  const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string title;
  if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count,
                         &after, &data) == Success &&
      data != nullptr && type == utf8)
    title.assign(reinterpret_cast<char*>(data), count);
  if (data != nullptr) XFree(data);
  if (!title.empty()) return title;
  char* name = nullptr;
  if (XFetchName(display, window, &name) && name != nullptr) {
    title = name;
    XFree(name);
  }
  return title;
}

bool viewable(Display* display, Window window) {
  XWindowAttributes attributes{};
  return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: window_shown TITLE COMMAND [ARGUMENT...]\n");
    return 2;
  }
  const std::string prefix = argv[1];
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "window_shown: cannot open the display\n");
    return 2;
  }
  // A window errors that vanish between the event and the query are ignored.
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  const Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, False);

  const double start = seconds();
  const pid_t child = fork();
  if (child == 0) {
    close(ConnectionNumber(display));
    execvp(argv[2], argv + 2);
    _exit(127);
  }
  const auto matches = [&](Window window) {
    return titleOf(display, window).compare(0, prefix.size(), prefix) == 0;
  };
  double shownAt = -1;
  while (shownAt < 0 && seconds() - start < 60) {
    while (XPending(display) > 0 && shownAt < 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == CreateNotify) {
        // Its title may come after its map.
        XSelectInput(display, event.xcreatewindow.window, PropertyChangeMask);
      } else if (event.type == MapNotify) {
        if (matches(event.xmap.window)) shownAt = seconds();
      } else if (event.type == PropertyNotify) {
        if (viewable(display, event.xproperty.window) && matches(event.xproperty.window))
          shownAt = seconds();
      }
    }
    if (shownAt >= 0) break;
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) {
      std::fprintf(stderr, "window_shown: %s ended before its window showed\n", argv[2]);
      return 1;
    }
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    poll(&connection, 1, 100);
  }
  kill(child, SIGTERM);
  waitpid(child, nullptr, 0);
  XCloseDisplay(display);
  if (shownAt < 0) {
    std::fprintf(stderr, "window_shown: no window titled %s... within 60 s\n", prefix.c_str());
    return 1;
  }
  std::printf("%.6f\n", shownAt - start);
  return 0;
}
