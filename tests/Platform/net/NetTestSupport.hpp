#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "Platform/foundation/Value.hpp"
#include "Platform/runtime/RunLoop.hpp"

namespace nettest {

// Runs the main loop (where completions of the session manager arrive) until done holds.
inline bool waitFor(const std::function<bool()>& done, double seconds = 10) {
    return platform::RunLoop::main().runUntil(done, seconds);
}

inline std::string text(const platform::Data& data) { return std::string(data.begin(), data.end()); }
inline platform::Data bytes(std::string_view text) { return platform::Data(text.begin(), text.end()); }

}  // namespace nettest
