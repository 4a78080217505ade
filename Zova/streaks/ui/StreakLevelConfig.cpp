/*
 * Turns a raw count into one of four levels by exact match, then gives each level two adaptive
 * colours through switches whose closing return serves level1.
 */
#include "Zova/streaks/ui/StreakLevelConfig.hpp"

#include "Platform/ui/core/SystemColor.hpp"

namespace zova {

StreakLevelConfig StreakLevelConfigs::fromLevelCount(std::int64_t levelCount) {
    for (auto level : allCases)
        if (rawValue(level) == levelCount) return level;
    // Counts such as 0, 5 or -1 match no case and end here, so callers may pass one unchecked.
    return StreakLevelConfig::level1;
}

platform::Color StreakLevelConfigs::ringColor(StreakLevelConfig level) {
    switch (level) {
        case StreakLevelConfig::level4: return platform::SystemColor::systemOrange();
        case StreakLevelConfig::level16: return platform::SystemColor::systemIndigo();
        case StreakLevelConfig::level32: return platform::SystemColor::systemBlue();
        // Leaves the switch for the final return, which a value cast from outside the four names
        // would reach too.
        case StreakLevelConfig::level1: break;
    }
    return platform::SystemColor::systemYellow();
}

platform::Color StreakLevelConfigs::flameColor(StreakLevelConfig level) {
    switch (level) {
        case StreakLevelConfig::level4: return platform::SystemColor::systemYellow();
        case StreakLevelConfig::level16: return platform::SystemColor::systemPurple();
        case StreakLevelConfig::level32: return platform::SystemColor::systemCyan();
        case StreakLevelConfig::level1: break;
    }
    return platform::SystemColor::systemOrange();
}

}  // namespace zova
