// Keeping the window on screen, and the texts of its title and error boxes.

#include "session/window_place.h"

#include <gtest/gtest.h>

#include <string>

#include "session/screen_print.h"
#include "session/window_texts.h"

namespace zandrop {
namespace {

// placeInside gives back only a corner, so the frame keeps its size. A frame past the right or
// bottom is moved back until that edge touches: 418 + 976 passes 1280, so x becomes 1280 - 976 =
// 304. The left and top edges win when both can't hold: 1280 - 1400 is negative, so the larger
// frame starts at 0.
TEST(WindowPlaceTest, FrameIsMovedInsideTheScreen) {
  struct Case {
    const char* name;
    ScreenRect frame;
    ScreenRect available;
    ScreenPoint place;
  };
  const ScreenRect screen{0, 0, 1280, 800};
  // The window at twice the size on a 1280 x 800 screen, as a scale factor of 2 gives.
  const Case cases[] = {
      {"fits", {209, 146, 487, 275}, screen, {209, 146}},
      {"touches the edges", {0, 0, 1280, 800}, screen, {0, 0}},
      {"past the right and bottom", {418, 292, 976, 522}, screen, {304, 278}},
      {"past the left and top", {-50, -10, 487, 275}, screen, {0, 0}},
      {"below a top panel", {209, 10, 487, 275}, {0, 30, 1280, 770}, {209, 30}},
      {"second screen", {1900, 146, 487, 275}, {1280, 0, 800, 600}, {1593, 146}},
      {"larger than the screen", {209, 146, 1400, 900}, screen, {0, 0}},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    EXPECT_EQ(placeInside(testCase.frame, testCase.available), testCase.place);
  }
}

// Here the size may change as well. A side longer than the screen is cut to it before the frame is
// moved, each direction by itself: 1500 wide becomes 1024 and x goes to 0, while y 200 and height
// 400 stay.
TEST(WindowPlaceTest, RememberedFrameIsFittedToTheScreen) {
  struct Case {
    const char* name;
    ScreenRect frame;
    ScreenRect available;
    ScreenRect fitted;
  };
  const ScreenRect screen{0, 0, 1024, 700};
  // The lower limit for cutting: on a 400 x 200 screen the frame stays 489 x 275 and reaches past
  // the edges. An empty screen rectangle leaves the frame as it is, even at 5000, 5000.
  const ScreenSize smallest{489, 275};  // 487 x 250 in a frame
  const Case cases[] = {
      {"fits", {100, 50, 700, 400}, screen, {100, 50, 700, 400}},
      {"fills the screen", {0, 0, 1024, 700}, screen, {0, 0, 1024, 700}},
      {"off the right and bottom", {800, 600, 700, 400}, screen, {324, 300, 700, 400}},
      {"from a larger screen", {300, 200, 1920, 1080}, screen, {0, 0, 1024, 700}},
      {"wider only", {300, 200, 1500, 400}, screen, {0, 200, 1024, 400}},
      {"on a second screen", {1100, 100, 600, 400}, {1024, 0, 800, 600}, {1100, 100, 600, 400}},
      {"from a screen now gone", {3000, 100, 600, 400}, {1024, 0, 800, 600}, {1224, 100, 600, 400}},
      {"screen below the smallest size", {0, 0, 489, 275}, {0, 0, 400, 200}, {0, 0, 489, 275}},
      {"no screen known", {5000, 5000, 600, 400}, {0, 0, 0, 0}, {5000, 5000, 600, 400}},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    EXPECT_EQ(fitInside(testCase.frame, testCase.available, smallest), testCase.fitted);
  }
}

TEST(WindowTextsTest, TitleIsTheProgramNameInTitleCase) {
  struct Case {
    std::string programPath;
    std::string title;
  };
  // A hex escape takes in every hex digit after it, so the C behind \x89 is written \x43 and the B
  // stands in a literal of its own. The first letter is kept, not raised: "zandrop" stays lower
  // case.
  const Case cases[] = {
      {"/usr/bin/zandrop", "zandrop"},
      {"/opt/ZANDROP.EXE", "Zandrop"},
      {"Zan.Drop.exe", "Zan"},                      // cut at the first "."
      {"/x/\xC3\x89\x43LAIR", "\xC3\x89\x63lair"},  // the first letter kept whole: "ÉCLAIR"
      {"/x/A\xC3\x89"
       "B",
       "A\xC3\x89"
       "b"},  // only ASCII capitals fold
      {"/x/.hidden", ""},
#ifdef _WIN32
      {"C:\\Programs\\ZANDROP.EXE", "Zandrop"},
#endif
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.programPath);
    EXPECT_EQ(applicationTitle(testCase.programPath), testCase.title);
  }
}

// The last character decides whether a full stop is added. The closing bracket gets one although
// it sorts before ".", so byte order alone is not the rule. The last byte of "é", 0xA9, must count
// as above ".", which a signed char comparison would get wrong. An empty message has no last
// character and stays empty.
TEST(WindowTextsTest, ErrorBoxEndsTheSentence) {
  struct Case {
    std::string message;
    std::string text;
  };
  const Case cases[] = {
      {"abc", "abc."},
      {"abc.", "abc."},
      {"abc!", "abc!"},  // "!" sorts before "."
      {"abc ", "abc "},
      {"Asked?", "Asked?."},  // "?" sorts after "."
      {"A list,", "A list,"},
      {"Cannot create file /x/a.wav (Permission denied)",
       "Cannot create file /x/a.wav (Permission denied)."},
      {"caf\xC3\xA9", "caf\xC3\xA9."},  // a letter beyond ASCII
      {"", ""},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.message);
    EXPECT_EQ(errorBoxText(testCase.message), testCase.text);
  }
}

}  // namespace
}  // namespace zandrop
