#pragma once
// Every toolkit call is main-thread only. Builds with ZOVA_CHECK_QUEUES (the dev and tsan presets)
// check it on entry and abort naming the call.

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/Fatal.hpp"

#include <string>

namespace platform::ui_detail {

[[noreturn]] inline void offMainThread(const char* call) {
    detail::fatal(std::string(call) + " called off the main thread");
}

inline void requireMainThread([[maybe_unused]] const char* call) {
#ifdef ZOVA_CHECK_QUEUES
    if (!isMainThread()) offMainThread(call);
#endif
}

}  // namespace platform::ui_detail
