#pragma once
// The store's messages to the log. Never pass a secret.

#include <string_view>

#include "Platform/runtime/Log.hpp"

namespace zova::detail {

inline void storeLog(std::string_view message, platform::Log::Level level = platform::Log::Level::Error) {
    platform::Log::write("store", level, message);
}

}  // namespace zova::detail
