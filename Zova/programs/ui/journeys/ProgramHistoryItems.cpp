/*
 * Turns a program's task records and badges into one list of HistoryItem values and sorts it.
 * programHistoryItems drives the rest: it wraps the task records, reads the ids out of the
 * program's loosely typed badge list, asks the achievement service for those badges, wraps them
 * too and sorts last. The same badge list is then read a second time, to supply an earned date for
 * a badge that has none of its own.
 */
#include "Zova/programs/ui/journeys/ProgramHistoryItems.hpp"

#include <algorithm>
#include <numeric>
#include <string>

#include "Platform/foundation/Text.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeMetaData.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeUserData.hpp"
#include "Zova/achievements/data/NUVAchievementPersistentService.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramHistory.hpp"

namespace zova {

namespace {

const platform::Array* badgeEntries(const std::optional<platform::Value>& historyBadges) {
    return historyBadges ? historyBadges->array() : nullptr;
}

std::optional<std::int64_t> integerField(const platform::Dictionary& fields, const char* key) {
    const platform::Value& value = fields[key];
    return value.isInteger() ? value.integerValue() : std::nullopt;
}

// The first entry with the id decides, even when it has no integer date: the result is then 0 and
// later entries are not tried. An entry without an integer "badgeId" cannot match, since badgeID
// is known to be set here.
std::int64_t badgeListDate(const platform::Array* entries, const std::optional<std::int64_t>& badgeID) {
    if (!entries || !badgeID) return 0;
    for (const platform::Value& entry : *entries) {
        const platform::Dictionary* fields = entry.dictionary();
        if (!fields || integerField(*fields, "badgeId") != badgeID) continue;
        return integerField(*fields, "dateEarnedTimestamp").value_or(0);
    }
    return 0;
}

bool comesBefore(std::int64_t dateA, const std::string& titleA, std::int64_t dateB, const std::string& titleB) {
    if (dateA != dateB) return dateA > dateB;
    // UTF-8 byte order is scalar-value order.
    return titleA < titleB;
}

}  // namespace

// A null record still gives a Task item, with a null history and no title or date filled in.
HistoryItem makeTaskHistoryItem(const std::shared_ptr<NUVProgramHistory>& record) {
    HistoryItem item;
    item.history = record;
    item.assetType = HistoryType::Task;
    if (!record) return item;
    item.title = record->title() ? std::string(*record->title()) : std::string();
    item.sortOrderDate = record->sortOrderDate().value_or(0);
    return item;
}

HistoryItem makeBadgeHistoryItem(const std::shared_ptr<NUVAchievementBadgeUserData>& badge,
                                 const std::optional<platform::Value>& historyBadges) {
    HistoryItem item;
    item.history = badge;
    item.assetType = HistoryType::Badge;
    if (!badge) return item;
    std::int64_t earned = badge->timestamp().value_or(0);
    // An absent timestamp and a stored 0 both count as no date. With no timestamp, badge id 7 and
    // a list entry of badgeId 7 and dateEarnedTimestamp 1700, earned becomes 1700.
    if (earned == 0) earned = badgeListDate(badgeEntries(historyBadges), badge->badgeID());
    auto metaData = badge->metaData();
    item.title = metaData && metaData->title() ? std::string(*metaData->title()) : std::string();
    item.sortOrderDate = earned;
    item.dateEarnedTimestamp = earned;
    return item;
}

std::vector<std::optional<std::int64_t>> historyBadgeIDs(const std::optional<platform::Value>& historyBadges) {
    std::vector<std::optional<std::int64_t>> ids;
    const platform::Array* entries = badgeEntries(historyBadges);
    if (!entries) return ids;
    ids.reserve(entries->size());
    for (const platform::Value& entry : *entries) {
        const platform::Dictionary* fields = entry.dictionary();
        ids.push_back(fields ? integerField(*fields, "badgeId") : std::nullopt);
    }
    return ids;
}

bool historyComesBefore(const HistoryItem& a, const HistoryItem& b) {
    // Titles are composed only when the dates tie; the two zeros below make comesBefore go
    // straight to the titles.
    if (a.sortOrderDate != b.sortOrderDate) return a.sortOrderDate > b.sortOrderDate;
    return comesBefore(0, platform::Text::precomposed(a.title), 0, platform::Text::precomposed(b.title));
}

void sortHistory(std::vector<HistoryItem>& items) {
    // Each title composed once, not once per comparison.
    std::vector<std::string> titles;
    titles.reserve(items.size());
    for (const auto& item : items) titles.push_back(platform::Text::precomposed(item.title));
    // Indices are sorted instead of items, so titles and items stay aligned while the comparator
    // reads both. Dates 100, 200, 100 with titles B, A, C give the order 1, 0, 2.
    std::vector<std::size_t> order(items.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return comesBefore(items[a].sortOrderDate, titles[a], items[b].sortOrderDate, titles[b]);
    });
    std::vector<HistoryItem> sorted;
    sorted.reserve(items.size());
    // Moving empties the source items, so it must wait until sorting no longer reads them.
    for (std::size_t index : order) sorted.push_back(std::move(items[index]));
    items = std::move(sorted);
}

std::vector<HistoryItem> programHistoryItems(const NUVProgram* program) {
    std::vector<HistoryItem> items;
    if (!program) return items;
    // Tasks go in before badges, and the stable sort keeps a task ahead of a badge with the same
    // date and title.
    for (const auto& record : program->history().objects()) items.push_back(makeTaskHistoryItem(record));

    const auto& badgeList = program->historyBadges();
    std::vector<std::int64_t> badgeIDs;
    for (const auto& id : historyBadgeIDs(badgeList))
        if (id) badgeIDs.push_back(*id);
    // Without a badge list the service is not asked; a lookup that yields nothing adds no badges,
    // and the tasks are still returned.
    if (badgeList) {
        auto badges = NUVAchievementPersistentService::achievementsBadgesMetadataWithIDs(badgeIDs);
        for (const auto& badge : badges.value_or(NUVAchievementBadgeUserData::Records{}))
            if (badge) items.push_back(makeBadgeHistoryItem(badge, badgeList));
    }
    sortHistory(items);
    return items;
}

}  // namespace zova
