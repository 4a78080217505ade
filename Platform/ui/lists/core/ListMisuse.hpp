#pragma once
// A programming error in the use of a list (an identifier never registered, a duplicate item):
// the end in the dev build, one log line under "ui" in release, where the list goes on.

#include <string>

#include "Platform/runtime/Fatal.hpp"
#include "Platform/runtime/Log.hpp"

namespace platform::ui_detail {

inline void listMisuse(const std::string& message) {
#ifndef NDEBUG
    detail::fatal(message);
#else
    Log::error("ui", message);
#endif
}

}  // namespace platform::ui_detail
