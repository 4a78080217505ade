#pragma once
// A program's history as one list: its task records (completed or missed) and the learner's
// program badges, newest first whatever the kind, equal dates by title (canonically equivalent
// titles are equal and keep their order). Main thread (the records are the main context's).

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Zova/programs/ui/journeys/HistoryItem.hpp"

namespace zova {

class NUVAchievementBadgeUserData;
class NUVProgram;
class NUVProgramHistory;

// A task entry: the record's title (empty when absent) and sort date (0 when absent).
HistoryItem makeTaskHistoryItem(const std::shared_ptr<NUVProgramHistory>& record);
// A badge entry: earned at the badge's own time, else at the "dateEarnedTimestamp" of the first
// entry of the program's badge list naming its id, else 0 (sorted last).
HistoryItem makeBadgeHistoryItem(const std::shared_ptr<NUVAchievementBadgeUserData>& badge,
                                 const std::optional<platform::Value>& historyBadges);
// The ids the program's badge list names, one per entry in order; an entry without an integer
// "badgeId" gives none.
std::vector<std::optional<std::int64_t>> historyBadgeIDs(const std::optional<platform::Value>& historyBadges);

// Whether a comes before b: the later date first, then the smaller title (by the scalar values
// of its composed form).
bool historyComesBefore(const HistoryItem& a, const HistoryItem& b);
// Stable: entries equal in both keys keep the order they were added in.
void sortHistory(std::vector<HistoryItem>& items);

// Every task record of the program, then its program badges the learner holds, ordered.
std::vector<HistoryItem> programHistoryItems(const NUVProgram* program);

}  // namespace zova
