#pragma once
// Internal to the runtime: the end of the process for a programming error that would otherwise
// deadlock or corrupt state.

#include <string_view>

namespace platform::detail {

[[noreturn]] void fatal(std::string_view message);

}  // namespace platform::detail
