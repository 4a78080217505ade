#pragma once
// The collections routes of the in-process back end: the recommendation list (the fixture
// data/recommendation-list.json: a collection with a nested one and a course, a wrapper, a
// learning path, a task and entries the app must skip), the learning paths' true positions (any
// ID list) and the recently viewed list. Every route is under "/NUVService"; each setter
// replaces that route's earlier answer.

#include <string>

#include "tests/support/backend/LearnRoutes.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace zovatest {

class RecommendationRoutes {
public:
    static constexpr const char* ListFixture = "recommendation-list.json";
    static constexpr const char* TruePositionPrefix = "/NUVService/recommendation/truePosition/";
    static constexpr const char* RecentlyViewedPath = "/NUVService/misc/recent/viewed";
    // The position the learning path of the fixture (principal ID 8250) is at.
    static constexpr const char* FixturePositions =
        R"({"truePositions":[{"principalID":8250,"sectionId":82041,"entityId":3004,"position":1}]})";

    explicit RecommendationRoutes(zova::backend::LocalBackend& backend) : backend_(backend) {}

    static std::string fixtureList() { return LearnRoutes::fixture(ListFixture); }

    void list(zova::backend::BackendReply reply) {
        backend_.setReply("GET", "/NUVService/recommendation/list", std::move(reply));
    }
    void listJSON(const std::string& json) { list(zova::backend::BackendReply::json(json)); }
    void truePositions(zova::backend::BackendReply reply) {
        backend_.setReply("GET", std::string(TruePositionPrefix) + "*", std::move(reply));
    }
    void recentlyViewed(zova::backend::BackendReply reply) {
        backend_.setReply("GET", RecentlyViewedPath, std::move(reply));
    }
    // The fixture list and its true positions.
    void useFixtures() {
        listJSON(fixtureList());
        truePositions(zova::backend::BackendReply::json(FixturePositions));
    }

private:
    zova::backend::LocalBackend& backend_;
};

}  // namespace zovatest
