// A program's history as one list: task and badge entries made from their records, a badge's
// earned date from its own time or its program's badge list, and the order (newest first, equal
// dates by canonically composed title, ties kept in the order added).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/foundation/JSON.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/ui/journeys/ProgramHistoryItems.hpp"
#include "tests/Zova/programs/ui/journeys/history/HistoryRecordsTestSupport.hpp"
#include "tests/Zova/programs/ui/journeys/history/HistoryScreenTestSupport.hpp"

namespace programhistoryitemstest {

using historyrecordstest::BadgeFields;
using historyrecordstest::TaskFields;
using zova::HistoryItem;
using zova::HistoryType;

// The entries come from zova's own factories, not from hand-filled items, so the sorting tests
// also depend on how a record's title and date are read. Each record is inserted into main().
class ProgramHistoryItemsTest : public historyscreentest::HistoryScreenTest {
protected:
    static std::optional<platform::Value> badgeList(const char* json) { return platform::JSON::parse(json); }
    // Every badge made here belongs to Learner, the last field. The history test at the end goes
    // past this helper when it needs a badge held by somebody else.
    std::shared_ptr<zova::NUVAchievementBadgeUserData> badge(std::int64_t id, std::optional<std::int64_t> timestamp, std::string title) {
        return historyrecordstest::badge(*main(), BadgeFields{id, timestamp, std::move(title), {}, {}, {}, Learner});
    }
    // The date goes in twice, and the fourth field stays empty because the task is done. The
    // missed tasks further down fill the fourth field and leave the third empty.
    HistoryItem taskEntry(std::string title, std::int64_t date) {
        return zova::makeTaskHistoryItem(historyrecordstest::task(*main(), TaskFields{std::move(title), true, date, {}, date}));
    }
    // With no list to fall back on, the date must come from the badge itself. The id follows the
    // title's length in bytes, so "Acorn" gets 905 and "Newest" 906. The title is copied, not
    // moved, because the same call also reads its size and the order of arguments is unspecified.
    HistoryItem badgeEntry(std::string title, std::int64_t date) {
        return zova::makeBadgeHistoryItem(badge(900 + static_cast<std::int64_t>(title.size()), date, title), std::nullopt);
    }
    // The kind leads each line because titles and dates can be equal: without it the task "Same"
    // and the badge "Same" at 400 could not be told apart.
    static std::vector<std::string> described(const std::vector<HistoryItem>& items) {
        std::vector<std::string> lines;
        for (const auto& item : items)
            lines.push_back(std::string(item.assetType == HistoryType::Task ? "task " : "badge ") + item.title + " " +
                            std::to_string(item.sortOrderDate));
        return lines;
    }
};

TEST_F(ProgramHistoryItemsTest, ATaskEntryTakesItsRecordsTitleAndSortDate) {
    auto record = historyrecordstest::task(*main(), TaskFields{"Stock count", false, {}, 500, 500});
    auto item = zova::makeTaskHistoryItem(record);
    EXPECT_EQ(item.history, record);
    EXPECT_EQ(item.title, "Stock count");
    EXPECT_EQ(item.assetType, HistoryType::Task);
    EXPECT_EQ(item.sortOrderDate, 500);
    EXPECT_FALSE(item.dateEarnedTimestamp);

    // A record with neither title nor date still gives a usable entry, with an empty title and
    // date 0, so sorting needs no special case for it.
    auto bare = zova::makeTaskHistoryItem(historyrecordstest::task(*main(), TaskFields{}));
    EXPECT_EQ(bare.title, "");
    EXPECT_EQ(bare.sortOrderDate, 0);
}

// The badge's own time wins; without it the first entry of the program's list naming its id; an
// entry whose id is no integer names nothing.
TEST_F(ProgramHistoryItemsTest, ABadgeIsEarnedAtItsOwnTimeElseAtItsProgramEntrysDate) {
    // The order matters. The string id comes first, so reading it as a number would give 111, and
    // taking the last match instead of the first would give 333.
    const auto list = badgeList(R"([{"badgeId": "31", "dateEarnedTimestamp": 111},
                                    {"badgeId": 31, "dateEarnedTimestamp": 222},
                                    {"badgeId": 31, "dateEarnedTimestamp": 333},
                                    {"badgeId": 32},
                                    {"badgeId": 33, "dateEarnedTimestamp": "444"}])");
    struct Case {
        const char* name;
        std::int64_t badgeID;
        std::optional<std::int64_t> timestamp;
        std::int64_t earned;
    } cases[] = {
        {"its own time", 31, 999, 999},
        {"none of its own: the first entry of its id", 31, std::nullopt, 222},
        {"zero counts as none", 31, 0, 222},
        {"an entry without a date", 32, std::nullopt, 0},
        {"a date that is no integer", 33, std::nullopt, 0},
        {"no entry at all", 34, std::nullopt, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto record = badge(c.badgeID, c.timestamp, "Safety star");
        auto item = zova::makeBadgeHistoryItem(record, list);
        EXPECT_EQ(item.history, record);
        EXPECT_EQ(item.assetType, HistoryType::Badge);
        EXPECT_EQ(item.title, "Safety star");
        EXPECT_EQ(item.sortOrderDate, c.earned);
        // The earned date is filled in even when nothing was found: it then holds 0, which is not
        // the same as being empty.
        EXPECT_EQ(item.dateEarnedTimestamp, c.earned);
    }
    EXPECT_EQ(zova::makeBadgeHistoryItem(badge(35, std::nullopt, "x"), std::nullopt).sortOrderDate, 0) << "no list";

    // Elements without an integer id keep their slot as an empty optional, so five elements give
    // five results and the positions still match the list.
    const auto ids = zova::historyBadgeIDs(badgeList(R"([{"badgeId": 31}, {"badgeId": "32"}, {}, 7, {"badgeId": 33}])"));
    EXPECT_EQ(ids, (std::vector<std::optional<std::int64_t>>{31, std::nullopt, std::nullopt, std::nullopt, 33}));
    EXPECT_TRUE(zova::historyBadgeIDs(badgeList(R"({"badgeId": 31})")).empty()) << "not a list";
}

TEST_F(ProgramHistoryItemsTest, NewestFirstThenByComposedTitleTiesInTheOrderAdded) {
    // The "q" also ends the hex escape before it; a letter from a to f there would be read as part
    // of the byte.
    const std::string composed = "\xC3\xA9quipe";     // "é" as one scalar
    const std::string decomposed = "e\xCC\x81quipe";  // "e" and the combining acute
    std::vector<HistoryItem> items = {
        taskEntry("Banana", 100),      badgeEntry("Acorn", 100), taskEntry("Older", 50), badgeEntry("Newest", 300),
        taskEntry(decomposed, 200),    badgeEntry(composed, 200), taskEntry("Same", 400), badgeEntry("Same", 400),
        taskEntry("Zebra", 200),
    };
    // Five dates give five groups: 400, 300, 200, 100, 50. The sort has to be stable, or the two
    // entries named "Same" could change places.
    zova::sortHistory(items);
    EXPECT_EQ(described(items), (std::vector<std::string>{
                                    "task Same 400", "badge Same 400",  // equal in both keys: as added
                                    "badge Newest 300",
                                    "task Zebra 200",  // "Z" (U+005A) is below "é" (U+00E9)
                                    "task " + decomposed + " 200", "badge " + composed + " 200",  // equivalent: as added
                                    "badge Acorn 100", "task Banana 100", "task Older 50"}));

    EXPECT_TRUE(zova::historyComesBefore(taskEntry("A", 2), taskEntry("A", 1)));
    EXPECT_TRUE(zova::historyComesBefore(taskEntry("A", 1), taskEntry("B", 1)));
    // False in both directions is what makes two titles equal for the sort. A comparison of raw
    // bytes would answer true here, since "e" (0x65) is below 0xC3.
    EXPECT_FALSE(zova::historyComesBefore(taskEntry(decomposed, 1), badgeEntry(composed, 1)));
    EXPECT_FALSE(zova::historyComesBefore(badgeEntry(composed, 1), taskEntry(decomposed, 1)));
}

// The dashboards' list: every record of the program and its listed badges the learner holds; a
// badge without a date of its own or in the list goes last.
TEST_F(ProgramHistoryItemsTest, AProgramsHistoryHoldsItsRecordsAndHeldBadgesInOrder) {
    auto program = main()->insert<zova::NUVProgram>();
    for (const auto& fields : {TaskFields{"Walk", true, 300, {}, 300}, TaskFields{"Count", false, {}, 100, 100}})
        program->history().add(historyrecordstest::task(*main(), fields));
    // The program is tied to its badges by these ids alone. Badge 41 takes 200 from the list and
    // lands between the tasks at 300 and 100; badge 42 finds no date and sorts as 0.
    program->setHistoryBadges(badgeList(R"([{"badgeId": 41, "dateEarnedTimestamp": 200}, {"badgeId": 42}, {"badgeId": 43}])"));
    badge(41, std::nullopt, "Star");
    badge(42, std::nullopt, "Undated");
    // Listed and dated 999, this badge would come first if the holder were not checked.
    historyrecordstest::badge(*main(), BadgeFields{43, 999, "Another learner's", {}, {}, {}, Learner + 1});
    EXPECT_EQ(described(zova::programHistoryItems(program.get())),
              (std::vector<std::string>{"task Walk 300", "badge Star 200", "task Count 100", "badge Undated 0"}));
    EXPECT_TRUE(zova::programHistoryItems(nullptr).empty());
}

}  // namespace programhistoryitemstest
