// The sound player on SDL's disk audio driver, which plays to a file.

#include "preview/sound_player.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "support/archive_builder.h"
#include "support/temp_dir.h"

namespace zandrop::test {
namespace {

// Starting the sound library must leave the program's signal handling as it
// was: a desktop session ends its programs with SIGTERM, a terminal with
// SIGINT. A child forked after the sound started inherits the handlers and
// shows whether the signal still ends the process.
TEST(SoundPlayerTest, TerminationSignalsStillEndTheProgramAfterASound) {
  const TempDir work;
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", (work.path() / "played.raw").c_str(), 1);
  startSound(work.write("tone.wav", makeWav(std::vector<std::int16_t>(4000, 1000))));
  ASSERT_TRUE(soundPlaying()) << "the disk audio device did not start";

  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(strsignal(signal));
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      raise(signal);
      _exit(0);  // reached only when the signal was caught
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal)
        << "the child " << (WIFEXITED(status) ? "exited normally" : "ended otherwise");
  }
  stopSound();
  closeSoundDevice();
}

// The player says what became of a sound: the window tells the user when no
// device exists, and passes an unplayable file by.
TEST(SoundPlayerTest, StartSaysWhetherTheSoundPlays) {
  const TempDir work;
  const std::string tone = work.write("tone.wav", makeWav(std::vector<std::int16_t>(400, 1000)));
  const std::string notes = work.write("notes.wav", "not a sound");
  setenv("SDL_DISKAUDIOFILE", (work.path() / "played.raw").c_str(), 1);
  struct Case {
    const char* driver;
    std::string path;
    SoundStart expected;
  };
  const Case cases[] = {
      {"disk", tone, SoundStart::Playing},
      {"disk", notes, SoundStart::Unplayable},
      {"nosuchdriver", tone, SoundStart::NoDevice},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(std::string(testCase.driver) + " " + testCase.path);
    // The library reads its driver when it starts.
    closeSoundDevice();
    setenv("SDL_AUDIODRIVER", testCase.driver, 1);
    EXPECT_EQ(startSound(testCase.path), testCase.expected);
    EXPECT_EQ(soundPlaying(), testCase.expected == SoundStart::Playing);
    stopSound();
  }
  closeSoundDevice();
}

}  // namespace
}  // namespace zandrop::test
