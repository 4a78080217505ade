#pragma once

namespace runtimetest {

// Real seconds a test waits before it calls a hang a failure.
inline constexpr double patience = 10.0;

}  // namespace runtimetest
