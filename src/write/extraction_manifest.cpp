#include "write/extraction_manifest.h"

namespace zandrop {

ExtractionManifest::ExtractionManifest(const std::string&, const ExtractionTarget& target)
    : target_(target) {}

void ExtractionManifest::written(Archive&, const ListedEntry&, const EntryNumber&,
                                 const std::string&) {}

void ExtractionManifest::saveWholeArchive(Archive&, std::string*) {}

void ExtractionManifest::saveSelectedRows() {}

}  // namespace zandrop
