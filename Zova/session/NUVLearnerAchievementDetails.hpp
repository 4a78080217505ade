#pragma once
// The learner's experience points, current level and level table, archived with the learner.

#include <cstdint>
#include <memory>
#include <optional>

#include "Platform/foundation/KeyedArchive.hpp"

namespace zova {

struct NUVLearnerAchievementDetails : platform::Archivable {
    static constexpr const char* ArchiveClassName = "NUVLearnerAchievementDetails";
    static constexpr const char* ExperiencePointsKey = "totalExperiencePoints";
    static constexpr const char* CurrentLevelKey = "currentLevel";
    static constexpr const char* AllLevelsKey = "allLevels";

    std::optional<std::int64_t> experiencePoints;
    std::optional<std::int64_t> currentLevel;
    // The level dictionaries, in the back end's order.
    std::optional<platform::Value> allLevels;

    [[nodiscard]] static std::shared_ptr<NUVLearnerAchievementDetails> initWithAchievementDetails(
        const platform::Dictionary& details);
    // Takes the values the dictionary has (a null is no value); no points means level 1.
    void leanerAchievementsDetails(const platform::Dictionary& details);
    // Raises points and level from a newer dictionary; never lowers them, keeps the level table.
    void updateCurrentExperiencePointsAndLevel(const platform::Dictionary& details);

    [[nodiscard]] static std::shared_ptr<NUVLearnerAchievementDetails> initWithCoder(const platform::KeyedUnarchiver& coder);
    std::string archiveClassName() const override { return ArchiveClassName; }
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
};

}  // namespace zova
