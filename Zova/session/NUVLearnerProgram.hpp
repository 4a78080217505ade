#pragma once
// One program the learner belongs to, as the back end's program list describes it.

#include <optional>

#include "Platform/foundation/Value.hpp"

namespace zova {

struct NUVLearnerProgram {
    platform::Dictionary programInfo;
    platform::Dictionary currentSublevelInfo;
    platform::Dictionary currentLevelInfo;

    // The value under "programID" of the program; nothing when absent.
    std::optional<platform::Value> programID() const;
    // The value under "levelID" of the current level; nothing when absent.
    std::optional<platform::Value> levelID() const;
};

}  // namespace zova
