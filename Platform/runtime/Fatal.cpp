/*
 * Prints the message to standard error, flushes it because abort() need not, and ends the process.
 */
#include "Platform/runtime/Fatal.hpp"

#include <cstdio>
#include <cstdlib>

namespace platform::detail {

void fatal(std::string_view message) {
    std::fprintf(stderr, "platform runtime: %.*s\n", static_cast<int>(message.size()), message.data());
    std::fflush(stderr);
    std::abort();
}

}  // namespace platform::detail
