/*
 * Builds the records that history tests list, and the HistoryItem values that point to them. A
 * test fills a plain field struct and hands it with a context to a record maker, which inserts the
 * record there and returns it; an item maker then wraps that record. The context is never saved
 * here, so saving is left to the caller. Both item makers accept a null record, which lets a test
 * set an item's kind first and put a record of another kind into it afterwards.
 */
#pragma once
// Records of the history lists made on a test's main context: a task's history record and a
// learner's badge with its definition, and the items the screens take of them.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeMetaData.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeUserData.hpp"
#include "Zova/programs/data/NUVProgramHistory.hpp"
#include "Zova/programs/ui/journeys/HistoryItem.hpp"

namespace historyrecordstest {

// The constructor's defaults let a braced list stop after any field: {"Walk", true, July15} leaves
// endDate and sortOrderDate empty, and {"Hidden 1"} is a completed task without dates.
struct TaskFields {
    TaskFields(std::optional<std::string> title = std::nullopt, bool completed = true, std::optional<std::int64_t> completionDate = std::nullopt,
               std::optional<std::int64_t> endDate = std::nullopt, std::optional<std::int64_t> sortOrderDate = std::nullopt)
        : title(std::move(title)), completed(completed), completionDate(completionDate), endDate(endDate), sortOrderDate(sortOrderDate) {}
    std::optional<std::string> title;
    bool completed = true;
    std::optional<std::int64_t> completionDate;
    std::optional<std::int64_t> endDate;
    std::optional<std::int64_t> sortOrderDate;
};
// Copies the fields as they are, empty optionals included; no date is derived from another, so a
// case that needs a sort date must give one.
inline std::shared_ptr<zova::NUVProgramHistory> task(platform::ManagedObjectContext& context, const TaskFields& fields) {
    auto record = context.insert<zova::NUVProgramHistory>();
    record->setTitle(fields.title);
    record->setCompleted(fields.completed);
    record->setCompletionDate(fields.completionDate);
    record->setEndDate(fields.endDate);
    record->setSortOrderDate(fields.sortOrderDate);
    return record;
}

// Only the badge id is required. The fields feed two records: title, colours and image address go
// to the definition, timestamp and learner to the learner's badge.
struct BadgeFields {
    BadgeFields(std::int64_t badgeID, std::optional<std::int64_t> timestamp = std::nullopt, std::optional<std::string> title = std::nullopt,
                std::optional<std::string> background = std::nullopt, std::optional<std::string> text = std::nullopt,
                std::optional<std::string> imageURL = std::nullopt, std::optional<std::int64_t> learnerID = std::nullopt)
        : badgeID(badgeID), timestamp(timestamp), title(std::move(title)), background(std::move(background)), text(std::move(text)),
          imageURL(std::move(imageURL)), learnerID(learnerID) {}
    std::int64_t badgeID = 0;
    std::optional<std::int64_t> timestamp;
    std::optional<std::string> title;
    std::optional<std::string> background, text, imageURL;
    // The look-ups find only the signed-in learner's badges.
    std::optional<std::int64_t> learnerID;
};
// Returns the learner's record; its definition is reached through the metadata link set at the
// end. Both carry the same badgeID, so a look-up by id and the link agree.
inline std::shared_ptr<zova::NUVAchievementBadgeUserData> badge(platform::ManagedObjectContext& context, const BadgeFields& fields) {
    auto definition = context.insert<zova::NUVAchievementBadgeMetaData>();
    definition->setBadgeID(fields.badgeID);
    definition->setTitle(fields.title);
    definition->setBackgroundColor(fields.background);
    definition->setTextColor(fields.text);
    definition->setBadgeImageURL(fields.imageURL);
    definition->setIsProgramBadge(true);
    auto record = context.insert<zova::NUVAchievementBadgeUserData>();
    record->setBadgeID(fields.badgeID);
    record->setTimestamp(fields.timestamp);
    record->setLearnerID(fields.learnerID);
    record->setMetaData(definition);
    return record;
}

inline zova::HistoryItem taskItem(std::shared_ptr<zova::NUVProgramHistory> record) {
    zova::HistoryItem item;
    // Read before the move below, which leaves `record` null; the other way round every title
    // would be empty.
    item.title = record && record->title() ? std::string(*record->title()) : std::string();
    item.history = std::move(record);
    return item;
}
// `earned` is kept on the item apart from the record's own timestamp, so a test can make the two
// differ and see which one a row shows.
inline zova::HistoryItem badgeItem(std::shared_ptr<zova::NUVAchievementBadgeUserData> record, std::optional<std::int64_t> earned) {
    zova::HistoryItem item;
    item.history = std::move(record);
    item.assetType = zova::HistoryType::Badge;
    item.dateEarnedTimestamp = earned;
    return item;
}

}  // namespace historyrecordstest
