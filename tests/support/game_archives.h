#pragma once

// Archives shaped as a game's are: entries that no slot points at after an
// entry (hidden entries), bytes of no entry between entries and behind the
// table, slots that share an entry, entries out of slot order, and all of
// them at once, also in a voice archive.

#include <string>
#include <vector>

namespace zandrop::test {

struct GameArchive {
  std::string label;
  std::string bytes;
  bool voice = false;  // its entries are WAV files stored with their first byte replaced
  // The IDs its list shows, table rows first, then the hidden ones.
  std::vector<std::string> ids;
};

std::vector<GameArchive> gameShapedArchives();

}  // namespace zandrop::test
