#include "hub/HubContent.h"

// The build names its source tree's content folder and its own tree on this one file only
// (CMakeLists.txt), so the other units compile the same in every clone and share the cache.
#ifndef HALVANE_BUILD_SOURCE_CONTENT
#define HALVANE_BUILD_SOURCE_CONTENT ""
#endif
#ifndef HALVANE_BUILD_TREE
#define HALVANE_BUILD_TREE ""
#endif

namespace halvane::HubContent {

std::filesystem::path BuildRecord::SourceContent() { return HALVANE_BUILD_SOURCE_CONTENT; }
std::filesystem::path BuildRecord::Tree() { return HALVANE_BUILD_TREE; }

}  // namespace halvane::HubContent
