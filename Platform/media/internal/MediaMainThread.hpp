#pragma once
// Players, items, outputs and loopers are main-thread objects. Builds with ZOVA_CHECK_QUEUES (the
// dev and tsan presets) check it on entry and abort naming the call.

#include <string>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/Fatal.hpp"

namespace platform::media_detail {

inline void requireMainThread([[maybe_unused]] const char* call) {
#ifdef ZOVA_CHECK_QUEUES
    if (!isMainThread()) detail::fatal(std::string(call) + " called off the main thread");
#endif
}

}  // namespace platform::media_detail
