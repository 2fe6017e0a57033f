#include "write/put_back.h"

namespace zandrop {

bool PutBackPlan::refused() const noexcept { return layoutRefusal.has_value(); }

PutBackPlan planPutBack(const std::string& archivePath, const Manifest&, const std::string& folder,
                        const StopRequest&) {
  PutBackPlan plan;
  plan.archivePath = archivePath;
  plan.folder = folder;
  return plan;
}

ReplaceResult putBackFiles(const PutBackPlan&, const std::set<std::size_t>&, ReplaceOptions) {
  return {};
}

std::string sizeChangeText(std::int64_t, std::int64_t) { return {}; }

std::string putBackSummary(std::size_t, std::size_t) { return {}; }

}  // namespace zandrop
