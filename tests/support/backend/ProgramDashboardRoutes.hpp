#pragma once
// The program routes a dashboard test needs, answered from the dashboard fixtures: the list, each
// program's own reply (as the back end filters it by program and store), the level journeys, the
// monthly streaks and program 10's history; the others' histories are empty. Programs: 10
// monthly (every group kind, the warning applies), 20 quarterly, 50 with exactly two list tasks,
// 51 without a store id, 52 with more list and workshop places than rows.

#include <cstdint>
#include <string>

#include "tests/support/backend/ProgramRoutes.hpp"

namespace zovatest {

class ProgramDashboardRoutes {
public:
    static constexpr const char* ProgramsFixture = "dashboard-programs.json";
    static constexpr std::int64_t MonthlyProgramID = 10;
    static constexpr std::int64_t QuarterlyProgramID = 20;
    static constexpr std::int64_t TwoTaskProgramID = 50;
    static constexpr std::int64_t StorelessProgramID = 51;
    static constexpr std::int64_t ShapesProgramID = 52;
    static constexpr std::int64_t StoreID = 301;

    explicit ProgramDashboardRoutes(zova::backend::LocalBackend& backend) : routes_(backend) {}

    ProgramRoutes& routes() { return routes_; }

    // One program's reply: its program items of the store (any store when none is given) and
    // every item that is no program.
    static platform::Value programReply(std::int64_t programID, const std::string& store = "") {
        platform::Value reply = ProgramRoutes::parsedFixture(ProgramsFixture);
        platform::Array kept;
        for (const platform::Value& item : *reply["recommendations"].array()) {
            bool isProgram = platform::Text::lowercased(item["recommendationType"].textValue().value_or("")) == "program";
            bool ofStore = store.empty() || std::to_string(item["storeTrelbyId"].integerValue().value_or(0)) == store;
            if (!isProgram || (item["ulmarProgramID"].integerValue() == programID && ofStore)) kept.push_back(item);
        }
        reply.dictionary()->set("recommendations", kept);
        return reply;
    }

    void useDashboardFixtures() {
        routes_.listJSON(ProgramRoutes::fixture(ProgramsFixture));
        for (std::int64_t ID : {MonthlyProgramID, QuarterlyProgramID, TwoTaskProgramID, StorelessProgramID, ShapesProgramID}) {
            routes_.handler("GET", "/program/" + std::to_string(ID), [ID](const zova::backend::RecordedRequest& request) {
                return ProgramRoutes::BackendReply::json(ProgramRoutes::json(programReply(ID, storeOf(request.query))));
            });
            routes_.history(ID, ProgramRoutes::BackendReply::json(R"({"recommendations":[],"badges":[]})"));
        }
        routes_.journeys(ProgramRoutes::BackendReply::json(ProgramRoutes::fixture("dashboard-level-journeys.json")));
        routes_.monthlyStreaks(ProgramRoutes::BackendReply::json(ProgramRoutes::fixture("dashboard-streaks.json")));
        routes_.history(MonthlyProgramID, ProgramRoutes::BackendReply::json(ProgramRoutes::fixture("dashboard-history.json")));
    }
    // The program's history answers HTTP 500.
    void historyFails(std::int64_t programID) {
        routes_.history(programID, ProgramRoutes::BackendReply::json(ProgramRoutes::fixture("dashboard-history-500.json"), 500));
    }

private:
    static std::string storeOf(const std::string& query) {
        const std::string name = "storeTrelbyId=";
        auto at = query.find(name);
        if (at == std::string::npos) return "";
        return query.substr(at + name.size(), query.find('&', at) - at - name.size());
    }

    ProgramRoutes routes_;
};

}  // namespace zovatest
