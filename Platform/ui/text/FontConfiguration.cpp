/*
 * Holds one process-wide flag, created on first use, which starts false and is only ever set.
 */
#include "Platform/ui/text/FontConfiguration.hpp"

#include <atomic>

namespace platform {

namespace {

std::atomic<bool>& kept() {
    static std::atomic<bool> flag = false;
    return flag;
}

}  // namespace

void FontConfiguration::keepAtExit() { kept() = true; }

bool FontConfiguration::isKeptAtExit() { return kept(); }

}  // namespace platform
