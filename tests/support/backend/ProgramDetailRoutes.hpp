/*
 * Turns a Program value into the JSON bodies of the program and history routes and registers both
 * through ProgramRoutes. serve() renders the bodies once, at the call, so a later change to the
 * Program or to the clock shows only after another serve(). badgeDefinitions() and learnerBadges()
 * are put on no route; they return arrays for the caller to import. The parts are tied together by
 * IDs: sections name their items by recommendationID, and the badge lists share badgeId with the
 * history reply.
 */
#pragma once
// One program of store 7 (program 70, level 701 current with the sublevel 3701) whose tasks,
// sublevel state and history a test chooses, answered by the program and history routes as the
// back end sends them; the learner's program badges are stored through the achievements import.
// Dates are in milliseconds around the manual clock's now.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/runtime/Clock.hpp"
#include "tests/support/backend/ProgramRoutes.hpp"

namespace zovatest {

class ProgramDetailRoutes {
public:
    static constexpr std::int64_t ProgramID = 70;
    static constexpr std::int64_t StoreID = 7;
    static constexpr std::int64_t LevelID = 701;
    static constexpr std::int64_t SublevelID = 3701;
    // 24 * 60 * 60 * 1000 milliseconds; the day counts below are multiplied by it.
    static constexpr std::int64_t Day = 86'400'000;

    // The cases exclude each other and change only the sublevel item: completed sets its
    // ulmarCompletion to 1, invisible adds a section with an asset, withoutPrincipal leaves out
    // principalID, and open changes nothing.
    enum class Sublevel { open, completed, invisible, withoutPrincipal };
    struct Task {
        // "CALENDAR" makes a compliance task.
        Task(std::string title, std::int64_t endInDays = 5, bool featured = false, std::string type = "LIST")
            : title(std::move(title)), endInDays(endInDays), featured(featured), type(std::move(type)) {}
        std::string title;
        // Counted forward from now, so the default 5 ends 432,000,000 ms ahead and a negative
        // number gives a task that has already ended.
        std::int64_t endInDays;
        bool featured;
        std::string type;
    };
    struct HistoryRecord {
        HistoryRecord(std::string title, std::int64_t daysAgo, bool completed = true)
            : title(std::move(title)), daysAgo(daysAgo), completed(completed) {}
        std::string title;
        // Counted backward, unlike a task's endInDays: 3 means now minus 259,200,000 ms.
        std::int64_t daysAgo;
        bool completed;
    };
    struct Badge {
        Badge(std::int64_t badgeID, std::string title, std::int64_t daysAgo) : badgeID(badgeID), title(std::move(title)), daysAgo(daysAgo) {}
        std::int64_t badgeID;
        std::string title;
        std::int64_t daysAgo;
    };
    struct Program {
        Program(std::vector<Task> tasks, Sublevel sublevel, std::vector<HistoryRecord> history = {}, std::vector<Badge> badges = {})
            : tasks(std::move(tasks)), sublevel(sublevel), history(std::move(history)), badges(std::move(badges)) {}
        std::vector<Task> tasks;
        Sublevel sublevel;
        std::vector<HistoryRecord> history;
        std::vector<Badge> badges;
        // No constructor parameter sets this; a test assigns it on the Program before serve(), and
        // it goes into the level's description unchanged.
        std::string levelDescription = "<p>Serve <b>every</b> visitor</p>";
    };

    explicit ProgramDetailRoutes(zova::backend::LocalBackend& backend) : routes_(backend) {}

    // Each call reads the shared clock again, so dates built by separate calls agree only while
    // that clock stands still. Set the clock before serve().
    static std::int64_t now() { return platform::Clock::shared().now().millisecondsSince1970(); }

    // From now on the program and history routes answer this program.
    void serve(const Program& program) {
        routes_.program(ProgramID, ProgramRoutes::BackendReply::json(programReply(program)));
        routes_.history(ProgramID, ProgramRoutes::BackendReply::json(historyReply(program)));
    }
    // Gives access to the other program routes. Setting program 70's reply or history through it
    // replaces what serve() registered.
    ProgramRoutes& routes() { return routes_; }

    static std::string programReply(const Program& program) {
        using platform::Array;
        using platform::Dictionary;
        using platform::Value;
        // Serves as both the tasks' start and the program's entry date. An endInDays below -10
        // would therefore put a task's end before its start.
        const std::int64_t start = now() - 10 * Day;
        Array taskEntities;
        Array items;
        for (std::size_t i = 0; i < program.tasks.size(); ++i) {
            const auto& task = program.tasks[i];
            // IDs follow from the index: the first task has recommendationID 2701, ulmarTaskID
            // 12701 and principalID 27010. From the 101st task on they would run into 2801, where
            // the history records' IDs begin.
            const auto ID = static_cast<std::int64_t>(2701 + i);
            // The TASK section refers to the task by this entityId, which must equal the
            // recommendationID of the item pushed next; display positions start at 1.
            taskEntities.push_back(Dictionary{{"entityId", ID}, {"entityDisplayPosition", static_cast<std::int64_t>(i + 1)}});
            items.push_back(Dictionary{{"recommendationType", "TASK"},
                                       {"recommendationID", ID},
                                       {"ulmarTaskID", ID + 10000},
                                       {"ulmarProgramID", ProgramID},
                                       {"storeTrelbyId", StoreID},
                                       {"title", task.title},
                                       {"principalID", ID * 10},
                                       {"startDate", start},
                                       {"endDate", now() + task.endInDays * Day},
                                       {"completed", 0},
                                       {"ulmarCompletion", 0},
                                       {"isViewed", 1},
                                       {"featured", task.featured ? 1 : 0},
                                       {"taskType", task.type}});
        }
        // Built by the same offsets as the tasks: 3701 gives ulmarSubLevelID 13701 and principalID
        // 37010. Only ulmarCompletion tells a completed sublevel; "completed" stays 0.
        Dictionary sublevel{{"recommendationType", "SUBLEVEL"}, {"recommendationID", SublevelID},
                            {"ulmarSubLevelID", SublevelID + 10000}, {"ulmarProgramID", ProgramID},
                            {"storeTrelbyId", StoreID}, {"title", "Greet every visitor"},
                            {"completed", 0}, {"ulmarCompletion", program.sublevel == Sublevel::completed ? 1 : 0}};
        // The key is left out altogether in the withoutPrincipal case, not sent as null or 0.
        if (program.sublevel != Sublevel::withoutPrincipal) sublevel.set("principalID", SublevelID * 10);
        // Its content is not stored here, so the import marks it not visible.
        if (program.sublevel == Sublevel::invisible)
            sublevel.set("sections", Array{Dictionary{{"sectionId", 8701}, {"sectionType", "SUBLEVEL"}, {"title", "Greeting"},
                                                      {"entities", Array{Dictionary{{"entityId", 4999}, {"entityType", "ASSET"}}}}}});
        items.push_back(sublevel);
        // The level and its single entity stay current whatever the sublevel's state, and the
        // entityId must match the sublevel item's recommendationID.
        Dictionary level{{"sectionType", "LEVEL"}, {"sectionId", 7001}, {"ulmarLevelID", LevelID}, {"isCurrent", 1},
                         {"displayPosition", 1}, {"title", "Store host"}, {"description", program.levelDescription},
                         {"completed", 0}, {"hidden", false},
                         {"entities", Array{Dictionary{{"entityId", SublevelID}, {"isCurrent", 1}, {"entityDisplayPosition", 1}}}}};
        // Both sections are sent even when the program has no tasks; the TASK section then has an
        // empty entity list.
        Dictionary item{{"recommendationType", "PROGRAM"}, {"recommendationID", 700}, {"ulmarProgramID", ProgramID},
                        {"storeTrelbyId", StoreID}, {"title", "Store Host Program"}, {"status", "ACTIVE"},
                        {"programEntryDate", start}, {"optInEnabled", 0}, {"optOutEnabled", 0}, {"hideJourney", 0},
                        {"sections", Array{level, Dictionary{{"sectionType", "TASK"}, {"entities", taskEntities}}}}};
        // The program goes in front, so the reply's order is program, tasks, sublevel.
        items.insert(items.begin(), Value(item));
        return ProgramRoutes::json(Value(Dictionary{{"recommendations", items}}));
    }

    // An empty history or badge list gives an empty array, so both keys are present in each reply.
    static std::string historyReply(const Program& program) {
        using platform::Array;
        using platform::Dictionary;
        using platform::Value;
        Array records;
        for (std::size_t i = 0; i < program.history.size(); ++i) {
            const auto& record = program.history[i];
            const std::int64_t at = now() - record.daysAgo * Day;
            // A missed record differs from a done one only by "completed" being false and by
            // having no completionDate; ulmarCompletion is 1 for both.
            Dictionary entry{{"recommendationID", static_cast<std::int64_t>(2801 + i)}, {"recommendationType", "TASK"},
                             {"ulmarCompletion", 1}, {"ulmarProgramID", ProgramID}, {"title", record.title},
                             {"endDate", at}, {"completed", record.completed}};
            // A completed record gets the same time for its completion as for its end.
            if (record.completed) entry.set("completionDate", at);
            records.push_back(entry);
        }
        Array badges;
        // Only the ID and the earned time are sent here; the badge's title comes from
        // badgeDefinitions().
        for (const auto& badge : program.badges)
            badges.push_back(Dictionary{{"badgeId", badge.badgeID}, {"dateEarnedTimestamp", now() - badge.daysAgo * Day}});
        return ProgramRoutes::json(Value(Dictionary{{"recommendations", records}, {"badges", badges}}));
    }

    // The achievements import's two lists for the program's badges: the definitions (program
    // badges) and the learner's records, earned as the history says.
    static platform::Array badgeDefinitions(const Program& program) {
        platform::Array definitions;
        for (const auto& badge : program.badges)
            definitions.push_back(platform::Dictionary{{"badgeId", badge.badgeID}, {"title", badge.title},
                                                       {"programBadge", true}, {"backgroundColor", "#1F6FEB"},
                                                       {"textColor", "#000000"}, {"modifiedTimestamp", 1}});
        return definitions;
    }
    // Uses the same date formula as historyReply(), so both give a badge the same earned time as
    // long as the clock has not moved between the two calls.
    static platform::Array learnerBadges(const Program& program) {
        platform::Array records;
        for (const auto& badge : program.badges)
            records.push_back(platform::Dictionary{{"badgeId", badge.badgeID}, {"dateEarnedTimestamp", now() - badge.daysAgo * Day},
                                                   {"totalTimesEarned", 1}});
        return records;
    }

private:
    ProgramRoutes routes_;
};

}  // namespace zovatest
