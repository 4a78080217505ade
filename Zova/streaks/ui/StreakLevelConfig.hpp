#pragma once
// The learner's streak level as the ring draws it: four levels by their counts, each with the
// colour of its progress arc and the flame's tint once the ring is full. Any count other than 4,
// 16 or 32 is level1: counts between the thresholds do not round to the nearest level.

#include <array>
#include <cstdint>

#include "Platform/ui/core/Color.hpp"

namespace zova {

enum class StreakLevelConfig : std::int64_t { level1 = 1, level4 = 4, level16 = 16, level32 = 32 };

struct StreakLevelConfigs {
    static constexpr std::array<StreakLevelConfig, 4> allCases{StreakLevelConfig::level1, StreakLevelConfig::level4,
                                                               StreakLevelConfig::level16, StreakLevelConfig::level32};

    // The level of that raw value, level1 for every other.
    static StreakLevelConfig fromLevelCount(std::int64_t levelCount);
    static std::int64_t rawValue(StreakLevelConfig level) { return static_cast<std::int64_t>(level); }
    // Adaptive system colours, resolved where they are drawn.
    static platform::Color ringColor(StreakLevelConfig level);
    static platform::Color flameColor(StreakLevelConfig level);
};

}  // namespace zova
