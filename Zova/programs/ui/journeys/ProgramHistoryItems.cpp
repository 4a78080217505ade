#include "Zova/programs/ui/journeys/ProgramHistoryItems.hpp"

#include <algorithm>

#include "Zova/achievements/data/NUVAchievementBadgeMetaData.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeUserData.hpp"
#include "Zova/achievements/data/NUVAchievementPersistentService.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramHistory.hpp"

namespace zova {

std::vector<HistoryItem> programHistoryItems(const NUVProgram* program) {
    std::vector<HistoryItem> items;
    if (!program) return items;
    for (const auto& record : program->history().objects()) {
        HistoryItem item;
        item.history = record;
        item.title = record->title() ? std::string(*record->title()) : std::string();
        item.assetType = HistoryType::Task;
        item.sortOrderDate = record->sortOrderDate().value_or(0);
        items.push_back(std::move(item));
    }

    const auto& badgesValue = program->historyBadges();
    const platform::Array* badgeList = badgesValue ? badgesValue->array() : nullptr;
    std::vector<std::int64_t> badgeIDs;
    if (badgeList)
        for (const platform::Value& entry : *badgeList) {
            const platform::Dictionary* fields = entry.dictionary();
            if (!fields) continue;
            const platform::Value& id = (*fields)["badgeId"];
            if (id.isInteger()) badgeIDs.push_back(*id.integerValue());
        }
    // The date a badge entry of the reply gives, when the badge record has none.
    auto earnedDate = [badgeList](const std::optional<std::int64_t>& badgeID) -> std::int64_t {
        if (!badgeList || !badgeID) return 0;
        for (const platform::Value& entry : *badgeList) {
            const platform::Dictionary* fields = entry.dictionary();
            if (!fields) continue;
            const platform::Value& id = (*fields)["badgeId"];
            if (!id.isInteger() || *id.integerValue() != *badgeID) continue;
            const platform::Value& date = (*fields)["dateEarnedTimestamp"];
            return date.isInteger() ? *date.integerValue() : 0;
        }
        return 0;
    };
    auto badges = NUVAchievementPersistentService::achievementsBadgesMetadataWithIDs(badgeIDs);
    for (const auto& badge : badges.value_or(NUVAchievementBadgeUserData::Records{})) {
        if (!badge) continue;
        std::int64_t date = badge->timestamp().value_or(0);
        if (date == 0) date = earnedDate(badge->badgeID());
        HistoryItem item;
        item.history = badge;
        auto metaData = badge->metaData();
        item.title = metaData && metaData->title() ? std::string(*metaData->title()) : std::string();
        item.assetType = HistoryType::Badge;
        item.sortOrderDate = date;
        item.dateEarnedTimestamp = date;
        items.push_back(std::move(item));
    }
    std::stable_sort(items.begin(), items.end(), [](const HistoryItem& a, const HistoryItem& b) {
        if (a.sortOrderDate != b.sortOrderDate) return a.sortOrderDate > b.sortOrderDate;
        return a.title < b.title;
    });
    return items;
}

}  // namespace zova
