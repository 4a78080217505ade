#pragma once
// A program's history as the history screens' tests need it from the in-process back end: the
// fixtures' program list (program 10 of store 7 among others) and a history reply built from the
// records a case names, or a history route that fails with 500 or hangs behind a HoldGate, and a
// program list that fails. The records are the reply's own items, so they pass through the app's
// import as the back end's would.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "tests/support/backend/HoldGate.hpp"
#include "tests/support/backend/ProgramRoutes.hpp"

namespace zovatest {

class ProgramHistoryRoutes {
public:
    static constexpr std::int64_t ProgramID = 10;
    static constexpr std::int64_t StoreID = 7;
    using BackendReply = zova::backend::BackendReply;

    // One history item of the reply; the import keeps tasks and sublevels completed on the server.
    struct Record {
        std::string title;
        std::string type = "TASK";
        bool completed = true;
        std::optional<std::int64_t> completionDate;
        std::optional<std::int64_t> endDate;
        std::optional<std::int64_t> recommendationID;

        static Record done(std::string title, std::optional<std::int64_t> on, std::optional<std::int64_t> id = std::nullopt) {
            return {std::move(title), "TASK", true, on, std::nullopt, id};
        }
        static Record missed(std::string title, std::int64_t ended, std::optional<std::int64_t> id = std::nullopt) {
            return {std::move(title), "TASK", false, std::nullopt, ended, id};
        }
        // A sublevel without a completion time has no sort date and no month.
        static Record undatedSublevel(std::string title) { return {std::move(title), "SUBLEVEL", true, std::nullopt, std::nullopt, std::nullopt}; }
    };
    struct Badge {
        std::int64_t badgeID = 0;
        std::optional<std::int64_t> dateEarned;
    };

    explicit ProgramHistoryRoutes(zova::backend::LocalBackend& backend) : routes_(backend) { routes_.useFixtures(); }

    static platform::Value reply(const std::vector<Record>& records, const std::vector<Badge>& badges = {}) {
        platform::Array items;
        std::int64_t nextID = 9000;
        for (const auto& record : records) {
            platform::Dictionary item{{"recommendationType", record.type},
                                      {"recommendationID", record.recommendationID.value_or(nextID++)},
                                      {"ulmarProgramID", ProgramID},
                                      {"ulmarCompletion", 1},
                                      {"title", record.title},
                                      {"completed", record.completed}};
            if (record.completionDate) item.set("completionDate", *record.completionDate);
            if (record.endDate) item.set("endDate", *record.endDate);
            items.push_back(std::move(item));
        }
        platform::Array badgeItems;
        for (const auto& badge : badges) {
            platform::Dictionary item{{"badgeId", badge.badgeID}};
            if (badge.dateEarned) item.set("dateEarnedTimestamp", *badge.dateEarned);
            badgeItems.push_back(std::move(item));
        }
        return platform::Dictionary{{"recommendations", items}, {"badges", badgeItems}};
    }

    void history(const std::vector<Record>& records, const std::vector<Badge>& badges = {}) {
        routes_.history(ProgramID, BackendReply::json(ProgramRoutes::json(reply(records, badges))));
    }
    void historyFails() { routes_.history(ProgramID, BackendReply::json(R"({"errorCode":"SERVER_ERROR"})", 500)); }
    // Each history request waits at the gate; the reply is the records' when released.
    void historyHeld(const HoldGate& gate, const std::vector<Record>& records = {}) {
        const std::string body = ProgramRoutes::json(reply(records));
        routes_.handler("GET", "/program/history/" + std::to_string(ProgramID),
                        gate.holding([body](const zova::backend::RecordedRequest&) { return BackendReply::json(body); }));
    }
    void listFails() { routes_.list(BackendReply::json(R"({"errorCode":"SERVER_ERROR"})", 500)); }

    ProgramRoutes& routes() { return routes_; }

private:
    ProgramRoutes routes_;
};

}  // namespace zovatest
