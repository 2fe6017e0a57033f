# The Debian packages Zandrop's scripts install, sourced by them.

# Building and running zandrop and zandrop-cli (scripts/start.sh); Nimbus Sans
# (fonts-urw-base35) is the window's font.
app_packages=(g++ cmake ninja-build pkg-config qt6-base-dev libsdl2-dev nlohmann-json3-dev
              libcli11-dev libxxhash-dev xdg-utils fonts-urw-base35)

# Everything else the tests, the package and the Windows build need
# (scripts/setup.sh, scripts/test.sh). The MinGW-w64 cross compiler,
# GoogleTest's sources and Wine are for the Windows build of zandrop-cli and
# its tests; NSIS and zip package the Windows programs, and unzip reads the
# zip back in its test.
test_packages=(libgtest-dev python3 xvfb xauth xdotool x11-utils file dpkg-dev
               desktop-file-utils appstream shared-mime-info
               g++-mingw-w64-x86-64 mingw-w64 googletest wine wine64 nsis zip unzip)
