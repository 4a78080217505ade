#include "Zova/session/NUVLearnerAchievementDetails.hpp"

#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/session/internal/ArchiveFields.hpp"

namespace zova {

std::shared_ptr<NUVLearnerAchievementDetails> NUVLearnerAchievementDetails::initWithAchievementDetails(
    const platform::Dictionary& details) {
    auto record = std::make_shared<NUVLearnerAchievementDetails>();
    record->leanerAchievementsDetails(details);
    return record;
}

void NUVLearnerAchievementDetails::leanerAchievementsDetails(const platform::Dictionary& details) {
    NUVJSONFields in(details);
    if (auto points = in.integer(ExperiencePointsKey)) experiencePoints = points;
    if (auto level = in.integer(CurrentLevelKey)) currentLevel = level;
    if (const platform::Value* levels = in.value(AllLevelsKey)) allLevels = *levels;
    if (experiencePoints.value_or(0) == 0) currentLevel = 1;
}

void NUVLearnerAchievementDetails::updateCurrentExperiencePointsAndLevel(const platform::Dictionary& details) {
    NUVJSONFields in(details);
    if (auto points = in.integer(ExperiencePointsKey); points && *points > experiencePoints.value_or(0))
        experiencePoints = points;
    if (auto level = in.integer(CurrentLevelKey); level && *level > currentLevel.value_or(0))
        currentLevel = level;
}

std::shared_ptr<NUVLearnerAchievementDetails> NUVLearnerAchievementDetails::initWithCoder(
    const platform::KeyedUnarchiver& coder) {
    auto record = std::make_shared<NUVLearnerAchievementDetails>();
    record->experiencePoints = coder.integer(ExperiencePointsKey);
    record->currentLevel = coder.integer(CurrentLevelKey);
    record->allLevels = detail::decodeValue(coder, AllLevelsKey);
    return record;
}

void NUVLearnerAchievementDetails::encodeWithCoder(platform::KeyedArchiver& coder) const {
    detail::encodeOptional(coder, ExperiencePointsKey, experiencePoints);
    detail::encodeOptional(coder, CurrentLevelKey, currentLevel);
    detail::encodeOptional(coder, AllLevelsKey, allLevels);
}

}  // namespace zova
