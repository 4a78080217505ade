/*
 * Keeps a learner's points and level and works out progress from the level table. The table stays
 * in the raw form the server sent and is parsed into rows on each question, so there are no
 * derived values to keep in step. Adding points for the signed-in learner goes through the
 * session, which is handed a changed copy of the record, and only then are the callback and the
 * observers told. The progress figures build on each other: the bounds of the current level's row
 * feed the remaining points, the span and the percentage.
 */
#include "Zova/session/NUVLearnerAchievementDetails.hpp"

#include <limits>
#include <vector>

#include "Platform/runtime/Log.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/session/internal/ArchiveFields.hpp"

namespace zova {

namespace {

// Wide enough that no sum, difference or product of two 64-bit values here overflows.
__extension__ typedef __int128 Wide;

// Each value may be missing on its own. A row without toPoints is open at the top.
struct LevelRow {
    std::optional<std::int64_t> levelId, fromPoints, toPoints;
};

// The level dictionaries of the table; elements that are no dictionary hold no level.
std::vector<LevelRow> levelRows(const std::optional<platform::Value>& allLevels) {
    std::vector<LevelRow> rows;
    const platform::Array* list = allLevels ? allLevels->array() : nullptr;
    if (!list) return rows;
    for (const platform::Value& element : *list) {
        const platform::Dictionary* level = element.dictionary();
        if (!level) continue;
        NUVJSONFields in(*level);
        rows.push_back({in.integer("levelId"), in.integer("fromPoints"), in.integer("toPoints")});
    }
    return rows;
}

// Clamps to the 64-bit range, so adding 10 to the largest value gives the largest value and not a
// negative number.
std::int64_t saturated(Wide value) {
    constexpr auto low = std::numeric_limits<std::int64_t>::min();
    constexpr auto high = std::numeric_limits<std::int64_t>::max();
    return value < low ? low : value > high ? high : static_cast<std::int64_t>(value);
}

// The level whose range holds the points; none for an empty table or points in no range.
std::optional<std::int64_t> levelHolding(const std::vector<LevelRow>& rows, std::int64_t points) {
    for (const LevelRow& row : rows) {
        // An open row ends the search with the ID of the table's last row, so rows placed after it
        // are never compared with the points.
        if (!row.toPoints) return rows.back().levelId.value_or(0);
        // Both ends belong to the level. With level 1 at 0 to 99 and level 2 at 100 to 249, 150
        // points give level 2. A missing lower end counts as 0, a missing ID as level 0.
        if (row.fromPoints.value_or(0) <= points && points <= *row.toPoints) return row.levelId.value_or(0);
    }
    return std::nullopt;
}

}  // namespace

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
    // Runs after the fields are taken, so zero or missing points override even a level that the
    // dictionary has just supplied.
    if (experiencePoints.value_or(0) == 0) currentLevel = 1;
}

void NUVLearnerAchievementDetails::updateCurrentExperiencePointsAndLevel(const platform::Dictionary& details) {
    NUVJSONFields in(details);
    // Points and level are compared separately, so one can rise while the other stays. A missing
    // value counts as 0, so an incoming 0 does not fill it.
    if (auto points = in.integer(ExperiencePointsKey); points && *points > experiencePoints.value_or(0))
        experiencePoints = points;
    if (auto level = in.integer(CurrentLevelKey); level && *level > currentLevel.value_or(0))
        currentLevel = level;
}

std::int64_t NUVLearnerAchievementDetails::levelFromPoints(std::int64_t points) const {
    auto rows = levelRows(allLevels);
    // Checked first, because the fallback below would otherwise answer an empty table with the
    // current level.
    if (rows.empty()) return 0;
    return levelHolding(rows, points).value_or(currentLevel.value_or(0));
}

bool NUVLearnerAchievementDetails::addExperiencePointsToRecord(std::int64_t points) {
    // The sum is kept whether or not a level is found for it. A negative amount lowers the total,
    // with no floor at zero.
    experiencePoints = saturated(static_cast<Wide>(experiencePoints.value_or(0)) + points);
    // An empty table or a gap would otherwise report a change (to level 0, or to a made-up level)
    // and the engine would award a level-up that never happened.
    auto level = levelHolding(levelRows(allLevels), *experiencePoints);
    // With no current level set, any level that is found counts as a change.
    if (!level || level == currentLevel) return false;
    currentLevel = level;
    return true;
}

void NUVLearnerAchievementDetails::addExperiencePoints(std::int64_t points,
                                                       const std::function<void(bool changed)>& levelUp) {
    bool changed = false;
    bool updated = NUVAppSession::sharedSession().updateLearnerDetails([&](NUVLearnerDetails& details) {
        // Works on a copy, so code still holding the old record does not see it change.
        auto record = details.achievementDetails
                          ? std::make_shared<NUVLearnerAchievementDetails>(*details.achievementDetails)
                          : std::make_shared<NUVLearnerAchievementDetails>();
        // Carries the result out of the lambda; it is read further down only if the session
        // reports that the update took place.
        changed = record->addExperiencePointsToRecord(points);
        details.achievementDetails = std::move(record);
    });
    if (!updated) {
        platform::Log::error("achievements", "learnerID is nil: experience points not added");
        return;
    }
    if (levelUp) levelUp(changed);
    platform::NotificationCenter::defaultCenter().post(LearnerExperiencePointsChangedNotification);
}

std::optional<std::int64_t> NUVLearnerAchievementDetails::nextLevelMaxExperiencePoints() const {
    std::optional<std::int64_t> toPoints;
    for (const LevelRow& row : levelRows(allLevels))
        if (row.levelId && row.levelId == currentLevel && row.toPoints) toPoints = row.toPoints;
    if (!toPoints) return std::nullopt;
    // A level ending at 249 gives 250. The sum is formed in the wide type, so the largest 64-bit
    // value stays where it is instead of wrapping.
    return saturated(static_cast<Wide>(*toPoints) + 1);
}

std::optional<std::int64_t> NUVLearnerAchievementDetails::nextLevelMinExperiencePoints() const {
    std::optional<LevelRow> current;
    for (const LevelRow& row : levelRows(allLevels))
        if (row.levelId && row.levelId == currentLevel) current = row;
    if (!current) return std::nullopt;
    // Despite the name this is the lower end of the current level; it is empty both when the level
    // has no row and when the row has no fromPoints.
    return current->fromPoints;
}

std::int64_t NUVLearnerAchievementDetails::nextLevel() const {
    std::int64_t level = currentLevel.value_or(0);
    std::int64_t next = saturated(static_cast<Wide>(level) + 1);
    // With five rows, level 4 gives 5 and level 5 stays 5. A negative next level turns into a huge
    // unsigned number, so the current level is kept there too.
    return static_cast<std::uint64_t>(next) > static_cast<std::uint64_t>(levelRows(allLevels).size()) ? level : next;
}

std::optional<std::int64_t> NUVLearnerAchievementDetails::experiencePointsToLevelUp() const {
    auto max = nextLevelMaxExperiencePoints();
    if (!max || *max < 1) return std::nullopt;
    // Counts down to the first point of the next level: 175 points with an upper bound of 250
    // leave 75. The result is negative once the points have passed that bound.
    return saturated(static_cast<Wide>(*max) - experiencePoints.value_or(0));
}

std::optional<std::int64_t> NUVLearnerAchievementDetails::nextLevelTotalExperiencePoints() const {
    auto max = nextLevelMaxExperiencePoints();
    if (!max || *max < 1) return std::nullopt;
    // The width of the current level: a row from 100 to 249 gives 250 - 100 = 150. A missing lower
    // end counts as 0.
    return saturated(static_cast<Wide>(*max) - nextLevelMinExperiencePoints().value_or(0));
}

std::int64_t NUVLearnerAchievementDetails::nextLevelCurrentExperiencePoints() const {
    std::int64_t min = nextLevelMinExperiencePoints().value_or(0);
    if (min < 1) return 0;
    return saturated(static_cast<Wide>(experiencePoints.value_or(0)) - min);
}

std::int64_t NUVLearnerAchievementDetails::percentageLevelCompletion() const {
    auto max = nextLevelMaxExperiencePoints();
    // Also the answer when the current level has no row in the table.
    if (!max) return 100;
    std::int64_t min = nextLevelMinExperiencePoints().value_or(0);
    Wide span = static_cast<Wide>(*max) - min;
    // Guards the division below against a zero divisor.
    if (span == 0) return 0;
    // Wide division cuts towards zero, as the 64-bit one does.
    return saturated((static_cast<Wide>(experiencePoints.value_or(0)) - min) * 100 / span);
}

std::shared_ptr<NUVLearnerAchievementDetails> NUVLearnerAchievementDetails::initWithCoder(
    const platform::KeyedUnarchiver& coder) {
    auto record = std::make_shared<NUVLearnerAchievementDetails>();
    // The stored values are restored as they are, without the rule that sets level 1 when there
    // are no points.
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
