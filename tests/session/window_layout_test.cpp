// Where the main window's controls lie as the window grows.

#include "session/window_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "session/screen_print.h"
#include "session/window_view.h"

namespace zandrop {
namespace {

bool overlap(const ScreenRect& a, const ScreenRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The sizes the window is tried at: the smallest, a pixel more, a little
// wider than high and the other way round, a small and a large screen.
const ScreenSize kSizes[] = {kSmallestClientSize, {488, 251},  {700, 260},
                             {500, 600},          {1024, 700}, {3840, 2160}};

TEST(WindowLayoutTest, ControlsFollowTheEdgesAsTheWindowGrows) {
  struct Case {
    const char* name;
    // At 487 x 250, where each control has always been; the two buttons that
    // overlapped the one below them by a pixel are a pixel lower; the mode
    // box took Cancel's place to make room for Unpack beside it, and Cancel
    // moved down, left of the extension.
    ScreenRect smallest;
    ScreenRect grown;  // at 687 x 400: 200 pixels wider, 150 higher
  };
  const Case cases[] = {
      // Above the list: the buttons stay, the path boxes widen.
      {"selectFileButton", {8, 8, 121, 24}, {8, 8, 121, 24}},
      {"archivePathEdit", {136, 8, 345, 19}, {136, 8, 545, 19}},
      {"outputFolderButton", {8, 32, 121, 25}, {8, 32, 121, 25}},
      {"outputFolderEdit", {136, 32, 345, 19}, {136, 32, 545, 19}},
      // The list takes the extra width and height.
      {"entryView", {8, 64, 305, 177}, {8, 64, 505, 327}},
      // Right of the list: they keep their distance to the right edge.
      {"statusCaption", {320, 64, 31, 13}, {520, 64, 31, 13}},
      {"statusLabel", {360, 64, 121, 13}, {560, 64, 121, 13}},
      {"entryCountCaption", {320, 80, 34, 13}, {520, 80, 34, 13}},
      {"entryCountLabel", {360, 80, 121, 13}, {560, 80, 121, 13}},
      {"progressBar", {360, 80, 121, 13}, {560, 80, 121, 13}},  // in the count's place
      {"playButton", {320, 104, 25, 25}, {520, 104, 25, 25}},
      {"stopCurrentButton", {352, 104, 25, 25}, {552, 104, 25, 25}},
      {"stopAllButton", {379, 104, 25, 25}, {579, 104, 25, 25}},
      {"runFileButton", {416, 104, 65, 25}, {616, 104, 65, 25}},
      {"ripperModeBox", {320, 136, 97, 17}, {520, 136, 97, 17}},
      {"unpackBox", {424, 136, 57, 17}, {624, 136, 57, 17}},
      {"cancelButton", {320, 160, 46, 25}, {520, 160, 46, 25}},
      {"extensionCaption", {368, 160, 49, 26}, {568, 160, 49, 26}},
      {"extensionEdit", {424, 160, 57, 21}, {624, 160, 57, 21}},
      // Right of the list and level with its bottom: both distances kept.
      {"extractSelectedButton", {320, 192, 121, 24}, {520, 342, 121, 24}},
      {"extractAllButton", {320, 216, 121, 25}, {520, 366, 121, 25}},
  };
  ASSERT_EQ(std::size(cases), windowLayout().size());
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    const ControlPlace* found = nullptr;
    for (const ControlPlace& place : windowLayout())
      if (std::string(place.name) == testCase.name) found = &place;
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->base, testCase.smallest);
    EXPECT_EQ(placeAt(*found, kSmallestClientSize), testCase.smallest);
    EXPECT_EQ(placeAt(*found, {687, 400}), testCase.grown);
    // A size below the smallest counts as the smallest.
    EXPECT_EQ(placeAt(*found, {300, 100}), testCase.smallest);
  }
}

TEST(WindowLayoutTest, EveryControlIsFoundByItsRole) {
  for (const ControlPlace& place : windowLayout()) {
    SCOPED_TRACE(place.name);
    EXPECT_EQ(&controlPlace(place.control), &place);
  }
}

// No two controls shown at once overlap: at rest, while a listing shows
// Cancel, and while Extract all shows Cancel and its progress in place of
// the entry count.
TEST(WindowLayoutTest, NoTwoControlsShownTogetherOverlap) {
  ControlStates resting;
  ControlStates listing;
  listing.cancel = true;
  ControlStates extracting = listing;
  extracting.progress = true;
  for (const auto& [states, stateName] :
       {std::pair{resting, "at rest"}, {listing, "listing"}, {extracting, "extracting"}})
    for (const ScreenSize& size : kSizes) {
      SCOPED_TRACE(std::string(stateName) + ", " + std::to_string(size.width) + " x " +
                   std::to_string(size.height));
      std::vector<std::pair<std::string, ScreenRect>> placed;
      for (const ControlPlace& place : windowLayout())
        if (states.shown(place.control)) placed.emplace_back(place.name, placeAt(place, size));
      for (std::size_t i = 0; i < placed.size(); ++i) {
        const auto& [name, rect] = placed[i];
        EXPECT_TRUE(rect.x >= 0 && rect.y >= 0 && rect.x + rect.width <= size.width &&
                    rect.y + rect.height <= size.height)
            << name << " lies outside the window";
        for (std::size_t j = i + 1; j < placed.size(); ++j)
          EXPECT_FALSE(overlap(rect, placed[j].second)) << name << " overlaps " << placed[j].first;
      }
    }
}

}  // namespace
}  // namespace zandrop
