#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace zandrop::platform {

// Removes from folder each regular file whose name chosen() accepts and that
// was last written more than minimumAge seconds ago. Folders, links and
// anything that cannot be read or removed are left alone.
void removeOldFiles(const std::string& folder,
                    const std::function<bool(std::string_view name)>& chosen,
                    std::int64_t minimumAge);

}  // namespace zandrop::platform
