#include "Zova/session/NUVLearnerAchievementDetails.hpp"

#include "Zova/session/internal/RecordFields.hpp"

namespace zova {

namespace {

[[maybe_unused]] const bool registered =
    (platform::KeyedArchive::registerClass(
         NUVLearnerAchievementDetails::ArchiveClassName,
         [](platform::KeyedUnarchiver& coder) -> std::shared_ptr<platform::Archivable> {
             return NUVLearnerAchievementDetails::initWithCoder(coder);
         }),
     true);

std::optional<std::int64_t> presentInteger(const platform::Dictionary& details, const char* key) {
    const platform::Value* value = detail::presentValue(details, key);
    return value ? detail::integerOf(*value) : std::nullopt;
}

}  // namespace

std::shared_ptr<NUVLearnerAchievementDetails> NUVLearnerAchievementDetails::initWithAchievementDetails(
    const platform::Dictionary& details) {
    auto record = std::make_shared<NUVLearnerAchievementDetails>();
    record->leanerAchievementsDetails(details);
    return record;
}

void NUVLearnerAchievementDetails::leanerAchievementsDetails(const platform::Dictionary& details) {
    if (auto points = presentInteger(details, ExperiencePointsKey)) experiencePoints = points;
    if (auto level = presentInteger(details, CurrentLevelKey)) currentLevel = level;
    if (const platform::Value* levels = detail::presentValue(details, AllLevelsKey)) allLevels = *levels;
    if (experiencePoints.value_or(0) == 0) currentLevel = 1;
}

void NUVLearnerAchievementDetails::updateCurrentExperiencePointsAndLevel(const platform::Dictionary& details) {
    if (auto points = presentInteger(details, ExperiencePointsKey); points && *points > experiencePoints.value_or(0))
        experiencePoints = points;
    if (auto level = presentInteger(details, CurrentLevelKey); level && *level > currentLevel.value_or(0))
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
