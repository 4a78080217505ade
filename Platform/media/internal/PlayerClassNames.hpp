#pragma once
// The player screen's classes go into the toolkit's class registry (the names a screen walk and
// the capture of control kinds read) the first time one is made. Main thread.

#include "Platform/ui/resources/ClassRegistry.hpp"

namespace platform::media_detail {

inline void registerPlayerClass(const char* name, const char* parent) {
    auto& registry = ClassRegistry::shared();
    if (!registry.contains(name)) registry.registerClass(name, parent);
}

}  // namespace platform::media_detail
