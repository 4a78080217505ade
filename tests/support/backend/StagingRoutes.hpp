#pragma once
// The staging answers the tests choose over the program routes: the staged and published list
// empty, failing or long, and a program load that fails. Each setter replaces the route's earlier
// answer; the demo tenant's answers stand until one is set.

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "tests/support/backend/ProgramRoutes.hpp"

namespace zovatest {

class StagingRoutes {
public:
    using BackendReply = zova::backend::BackendReply;

    explicit StagingRoutes(zova::backend::LocalBackend& backend) : backend_(backend), routes_(backend) {}
    StagingRoutes(const StagingRoutes&) = delete;
    StagingRoutes& operator=(const StagingRoutes&) = delete;

    void emptyList() { routes_.staging(BackendReply::json(R"({"programs":[]})")); }
    void failingList() { routes_.staging(BackendReply::json(R"({"errorCode":"SERVER_ERROR"})", 500)); }
    // Programs "Program 0001" ... staged and published in turn, ids from 1000.
    void longList(int count) {
        platform::Array programs;
        for (int i = 0; i < count; ++i) {
            std::string number = std::to_string(10000 + i + 1).substr(1);
            programs.push_back(platform::Dictionary{{"ulmarProgramID", 1000 + i},
                                                    {"storeTrelbyId", 301},
                                                    {"title", "Program " + number},
                                                    {"status", i % 2 ? "PUBLISHED" : "STAGED"}});
        }
        routes_.staging(BackendReply::json(ProgramRoutes::json(platform::Dictionary{{"programs", programs}})));
    }
    // Until this object goes: the test world's back end outlives every test, and a later test must
    // find the demo tenant's answer again.
    void failingProgram(std::int64_t programID) {
        routes_.program(programID, BackendReply::json(R"({"errorCode":"SERVER_ERROR"})", 500));
        failing_.push_back(programID);
    }
    ~StagingRoutes() {
        for (std::int64_t programID : failing_) backend_.removeRoute("GET", ProgramRoutes::path("/program/" + std::to_string(programID)));
    }

private:
    zova::backend::LocalBackend& backend_;
    ProgramRoutes routes_;
    std::vector<std::int64_t> failing_;
};

}  // namespace zovatest
