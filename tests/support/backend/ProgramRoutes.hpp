#pragma once
// The programs routes of the in-process back end, answered from fixtures a test chooses: the
// program list (all programs, or one), the level journeys, a program's history, the history
// summary, the registration, the staging list (answered only with "Scope: BOTH" and "Stage:
// true") and the monthly streaks. Every route is under "/NUVService"; each setter replaces that
// route's earlier answer.

#include <cstdint>
#include <stdexcept>
#include <string>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/Text.hpp"
#include "tests/support/SourceTree.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace zovatest {

class ProgramRoutes {
public:
    static constexpr const char* FixtureFolder = "tests/support/backend/data/programs";
    using BackendReply = zova::backend::BackendReply;

    explicit ProgramRoutes(zova::backend::LocalBackend& backend) : backend_(backend) {}

    static std::string fixture(const std::string& name) {
        std::string path = sourcePath(std::string(FixtureFolder) + "/" + name);
        auto bytes = platform::readFile(path);
        if (!bytes) throw std::runtime_error("no fixture " + path);
        return std::string(bytes->begin(), bytes->end());
    }
    static platform::Value parsedFixture(const std::string& name) {
        auto value = platform::JSON::parse(fixture(name));
        if (!value) throw std::runtime_error("fixture " + name + " is not JSON");
        return *value;
    }
    static std::string json(const platform::Value& value) { return platform::JSON::write(value).value_or("{}"); }
    // The list reply for one program: its program items and every item that is no program.
    static platform::Value oneProgramReply(std::int64_t programID) {
        platform::Value reply = parsedFixture("program-list.json");
        platform::Array kept;
        for (const platform::Value& item : *reply["recommendations"].array()) {
            bool isProgram = platform::Text::lowercased(item["recommendationType"].textValue().value_or("")) == "program";
            if (!isProgram || item["ulmarProgramID"].integerValue() == programID) kept.push_back(item);
        }
        reply.dictionary()->set("recommendations", kept);
        return reply;
    }

    void list(BackendReply reply) { backend_.setReply("GET", path("/program/list"), std::move(reply)); }
    void listJSON(const std::string& body) { list(BackendReply::json(body)); }
    void program(std::int64_t programID, BackendReply reply) {
        backend_.setReply("GET", path("/program/" + std::to_string(programID)), std::move(reply));
    }
    void journeys(BackendReply reply) { backend_.setReply("GET", path("/program/level-journeys"), std::move(reply)); }
    void history(std::int64_t programID, BackendReply reply) {
        backend_.setReply("GET", path("/program/history/" + std::to_string(programID)), std::move(reply));
    }
    void historySummary(BackendReply reply) { backend_.setReply("GET", path("/misc/program/history"), std::move(reply)); }
    void registration(BackendReply reply) { backend_.setReply("POST", path("/program/registration"), std::move(reply)); }
    // Without both headers: 403.
    void staging(BackendReply reply) {
        backend_.setHandler("GET", path("/program/stage"), [reply](const zova::backend::RecordedRequest& request) {
            if (request.header("Scope") == "BOTH" && request.header("Stage") == "true") return reply;
            return BackendReply::json(R"({"errorCode":"FORBIDDEN"})", 403);
        });
    }
    void monthlyStreaks(BackendReply reply) { backend_.setReply("GET", path("/streaks/monthly"), std::move(reply)); }
    void handler(const std::string& method, const std::string& route, zova::backend::LocalBackend::Handler answer) {
        backend_.setHandler(method, path(route), std::move(answer));
    }

    // The fixtures' list, journeys, history of program 10, monthly streaks and staging list.
    void useFixtures() {
        listJSON(fixture("program-list.json"));
        journeys(BackendReply::json(fixture("level-journeys.json")));
        history(10, BackendReply::json(fixture("program-history.json")));
        monthlyStreaks(BackendReply::json(fixture("monthly-streaks.json")));
        staging(BackendReply::json(fixture("staging-programs.json")));
    }

    // The registration's bad replies: a 500 whose body names the server's error 9000 (the HTTP
    // layer's error reaches the app), and a reply that is a list and no object.
    static BackendReply registrationFailure() {
        return BackendReply::json(R"({"errorCode":9000,"message":"The program is closed for registration"})", 500);
    }
    static BackendReply registrationList() { return BackendReply::json(R"([{"optInTimestamp":1784100000000}])"); }

    static std::string path(const std::string& route) { return "/NUVService" + route; }

private:
    zova::backend::LocalBackend& backend_;
};

}  // namespace zovatest
