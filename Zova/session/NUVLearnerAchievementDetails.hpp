#pragma once
// The learner's experience points, current level and level table, archived with the learner.

#include <cstdint>
#include <functional>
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

    static constexpr const char* LearnerExperiencePointsChangedNotification =
        "LearnerExperiencePointsChangedNotification";

    // Adds the points to the signed-in learner's record on the session's road (a copy changed,
    // then published), then calls levelUp with whether the level changed and posts
    // LearnerExperiencePointsChangedNotification on the calling thread, so observers read the new
    // points. Points no level holds keep the level, and so does an empty level table: neither is
    // reported as a change. Without learner details nothing happens and nothing is called; a
    // learner without achievement details starts from an empty record.
    static void addExperiencePoints(std::int64_t points, const std::function<void(bool changed)>& levelUp);
    // The same step on this record alone (no call back, no post): whether the level changed.
    [[nodiscard]] bool addExperiencePointsToRecord(std::int64_t points);

    // The level that holds the points, the table read in order: 0 for an empty table; the last
    // level's ID once a level without "toPoints" is reached; the current level (0 without one)
    // when no level holds them.
    [[nodiscard]] std::int64_t levelFromPoints(std::int64_t points) const;

    // Derived from the current level's row (the last row with its ID). All arithmetic is 64-bit
    // and saturates instead of wrapping.
    // The first point total of the next level: the row's "toPoints" + 1.
    [[nodiscard]] std::optional<std::int64_t> nextLevelMaxExperiencePoints() const;
    [[nodiscard]] std::optional<std::int64_t> nextLevelMinExperiencePoints() const;
    // currentLevel + 1, or currentLevel when that passes the number of levels (compared unsigned).
    [[nodiscard]] std::int64_t nextLevel() const;
    [[nodiscard]] std::optional<std::int64_t> experiencePointsToLevelUp() const;
    [[nodiscard]] std::optional<std::int64_t> nextLevelTotalExperiencePoints() const;
    [[nodiscard]] std::int64_t nextLevelCurrentExperiencePoints() const;
    // 100 on the open last level; not limited to 0..100.
    [[nodiscard]] std::int64_t percentageLevelCompletion() const;

    [[nodiscard]] static std::shared_ptr<NUVLearnerAchievementDetails> initWithCoder(const platform::KeyedUnarchiver& coder);
    std::string archiveClassName() const override { return ArchiveClassName; }
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
};

}  // namespace zova
