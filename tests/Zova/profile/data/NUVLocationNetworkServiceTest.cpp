/*
 * Runs the location service's calls against a local backend with scripted replies, and checks both
 * the request that went out and the answer that came back. A test sets a reply on a route, starts
 * a call with a completion, waits for the answer and then reads the latest recorded request. The
 * completion writes into a holder that the test reads under its mutex, so the wait has to come
 * before the checks. A learner is signed in through the shared session before each test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "Platform/foundation/JSON.hpp"
#include "Zova/profile/data/NUVLocationNetworkService.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tests/support/backend/HoldGate.hpp"
#include "tests/support/backend/ProfileRoutes.hpp"

namespace locationservicetest {
namespace {

using zova::NUVLocationNetworkService;
using zova::backend::BackendReply;
using zovatest::ProfileRoutes;
using Service = NUVLocationNetworkService;

// The answers of one call: how many, and whether each had exactly one of result and error.
template <class Result>
struct Answer {
    // Raised last in the completion, so a waiter that sees it above zero also finds result, error
    // and exactlyOne written.
    std::atomic<int> calls{0};
    std::atomic<int> exactlyOne{0};
    // Guards result and error. The two counters are atomic because once() reads them without the
    // lock.
    std::mutex mutex;
    std::optional<Result> result;
    std::optional<platform::Error> error;

    // The function keeps a pointer to this holder, so the holder must outlive the call; the tests
    // wait with once() before leaving its scope.
    std::function<void(const std::optional<Result>&, const std::optional<platform::Error>&)> completion() {
        return [this](const std::optional<Result>& value, const std::optional<platform::Error>& failure) {
            {
                std::lock_guard lock(mutex);
                result = value;
                error = failure;
            }
            // The two sides differ when just one of them is set; both set or neither set is not
            // counted.
            if (value.has_value() != failure.has_value()) ++exactlyOne;
            ++calls;
        };
    }
    // After the first answer the main loop runs another 0.05 seconds, so that a second answer is
    // counted too. One good answer leaves both counters at 1; a repeat makes calls 2 and gives
    // false.
    bool once() {
        bool arrived = apitest::waitFor([this] { return calls > 0; });
        (void)platform::RunLoop::main().runUntil([] { return false; }, 0.05);
        return arrived && calls == 1 && exactlyOne == 1;
    }
};

class NUVLocationNetworkServiceTest : public apitest::ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        zova::NUVAppSession::sharedSession().setLearnerDetails(apitest::learner(501, "auth-501"));
    }
    // Takes the newest request, so a test can call one route several times and check each call
    // after its answer. With no request it returns a default one, because back() on an empty list
    // is undefined.
    apitest::RecordedRequest lastTo(const char* endpoint) {
        auto found = requestsTo(ProfileRoutes::path(endpoint));
        return found.empty() ? apitest::RecordedRequest{} : found.back();
    }
    // Bodies are compared as parsed values, so spacing in the JSON text plays no part. Text that
    // does not parse becomes an empty value.
    static platform::Value parse(const std::string& body) { return platform::JSON::parse(body).value_or(platform::Value()); }
    ProfileRoutes routes{backend()};
};

// A country code alone sends no query at all: "DE" without a coordinate leaves it empty, while
// "DE" with a coordinate sends all three parameters.
TEST_F(NUVLocationNetworkServiceTest, TheConfigurationSendsItsParametersOnlyWithALocation) {
    // The 3 in nearby is not an object and is dropped, so one of two items stays. The country with
    // a null name is kept, so both countries stay.
    routes.reply("GET", ProfileRoutes::LocationSearchConfig,
                 BackendReply::json(R"({"nearby":[{"trelbyId":7},3],"suggestedCountries":[],)"
                                    R"("allCountries":[{"countryName":"Germany","countryCode":"DE"},{"countryName":null}]})"));
    Answer<Service::SearchConfiguration> without;
    Service::getStoreLocationsWithCurrentLocation(std::nullopt, std::string("DE"), without.completion());
    ASSERT_TRUE(without.once());
    EXPECT_EQ(lastTo(ProfileRoutes::LocationSearchConfig).query, "");
    {
        std::lock_guard lock(without.mutex);
        ASSERT_TRUE(without.result);
        ASSERT_TRUE(without.result->nearby);
        EXPECT_EQ(without.result->nearby->size(), 1u);
        // An empty list in the reply comes out as an absent list, not as one of size 0.
        EXPECT_FALSE(without.result->suggestedCountries);
        ASSERT_TRUE(without.result->allCountries);
        ASSERT_EQ(without.result->allCountries->size(), 2u);
        EXPECT_EQ((*without.result->allCountries)[0].title, "Germany");
        EXPECT_EQ((*without.result->allCountries)[0].code, "DE");
        EXPECT_FALSE((*without.result->allCountries)[1].title);
    }
    Answer<Service::SearchConfiguration> with;
    Service::getStoreLocationsWithCurrentLocation(zova::NUVLocation::Coordinate{52.5, 13.25}, std::string("DE"),
                                                  with.completion());
    ASSERT_TRUE(with.once());
    std::string query = lastTo(ProfileRoutes::LocationSearchConfig).query;
    // Substring checks leave the order of the parameters open. Both 52.5 and 13.25 are exact in
    // binary, so no rounding digits can creep into the text.
    EXPECT_NE(query.find("latitude=52.5"), std::string::npos) << query;
    EXPECT_NE(query.find("longitude=13.25"), std::string::npos) << query;
    EXPECT_NE(query.find("countryCode=DE"), std::string::npos) << query;

    // Three empty lists still make a result and not an error; each list in it is absent.
    routes.reply("GET", ProfileRoutes::LocationSearchConfig,
                 BackendReply::json(R"({"nearby":[],"suggestedCountries":[],"allCountries":[]})"));
    Answer<Service::SearchConfiguration> empty;
    Service::getStoreLocationsWithCurrentLocation(std::nullopt, std::nullopt, empty.completion());
    ASSERT_TRUE(empty.once());
    std::lock_guard lock(empty.mutex);
    EXPECT_FALSE(empty.result->nearby || empty.result->suggestedCountries || empty.result->allCountries);
}

TEST_F(NUVLocationNetworkServiceTest, SearchSendsTheFieldsGivenAndDropsItemsThatGiveNoStore) {
    // The text "x" gives no store and is dropped without leaving a gap, so store 8 moves to index
    // 1. A store without a name is kept.
    routes.reply("POST", ProfileRoutes::LocationSearch,
                 BackendReply::json(R"({"locations":[{"trelbyId":7,"storeName":"Seven"},"x",{"trelbyId":8}]})"));
    Answer<Service::Locations> found;
    Service::searchForLocationsWithCountryCode(std::string("DE"), std::nullopt, std::string("Main 1"), std::nullopt,
                                               std::string("BE"), found.completion());
    ASSERT_TRUE(found.once());
    // Five optional fields go in and three are given, so the body has just three keys; the others
    // are left out, not sent as null.
    EXPECT_EQ(parse(lastTo(ProfileRoutes::LocationSearch).body),
              parse(R"({"countryCode":"DE","addressLine1":"Main 1","stateOrCounty":"BE"})"));
    {
        std::lock_guard lock(found.mutex);
        ASSERT_EQ(found.result->size(), 2u);
        EXPECT_EQ((*found.result)[1]->trelbyId, 8);
    }
    // A reply without a locations list is a success with no stores.
    routes.reply("POST", ProfileRoutes::LocationSearch, BackendReply::json("{}"));
    Answer<Service::Locations> none;
    Service::searchForLocationsWithCountryCode(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                               none.completion());
    ASSERT_TRUE(none.once());
    std::lock_guard lock(none.mutex);
    EXPECT_TRUE(none.result->empty());
}

// A missing employee and an empty one both send "" as employeeId. A missing store ID and an empty
// role list leave their keys out.
TEST_F(NUVLocationNetworkServiceTest, TheEntitlementBodyAlwaysHasTheEmployeeAndRolesOnlyWhenGiven) {
    struct Case {
        const char* name;
        std::optional<platform::Value> storeID;
        std::optional<std::string> employeeID;
        std::vector<std::string> roles;
        const char* body;
    };
    const Case cases[] = {
        {"everything", platform::Value(42), std::string("E-1"), {"1", "2"},
         R"({"location":{"trelbyId":42,"employeeId":"E-1","roleIds":["1","2"]}})"},
        {"no employee, no roles", platform::Value(42), std::nullopt, {}, R"({"location":{"trelbyId":42,"employeeId":""}})"},
        {"empty employee, no store", std::nullopt, std::string(""), {"3"}, R"({"location":{"employeeId":"","roleIds":["3"]}})"},
    };
    routes.reply("POST", ProfileRoutes::UpdateEntitlements, BackendReply::json(R"({"ok":true})"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh holder for each case, since the counters are never set back to zero.
        Answer<platform::Value> answer;
        Service::updateLocationWith(c.storeID, c.employeeID, c.roles, answer.completion());
        ASSERT_TRUE(answer.once());
        EXPECT_EQ(parse(lastTo(ProfileRoutes::UpdateEntitlements).body), parse(c.body));
    }
    // A success without a body still has a result: an empty object.
    routes.reply("POST", ProfileRoutes::DeleteLocation, BackendReply::json(""));
    Answer<platform::Value> deleted;
    Service::deleteLocationWith(12, deleted.completion());
    ASSERT_TRUE(deleted.once());
    // The number 12 goes out as the text "12", whereas the entitlement body keeps the store ID 42
    // a number.
    EXPECT_EQ(parse(lastTo(ProfileRoutes::DeleteLocation).body), parse(R"({"trelbyId":"12"})"));
    std::lock_guard lock(deleted.mutex);
    EXPECT_EQ(deleted.result, platform::Value(platform::Dictionary{}));
}

// The completion carries only a bool, so a failed request looks the same as no change in progress.
// The match is on the exact upper-case text inside an object.
TEST_F(NUVLocationNetworkServiceTest, OnlyAnInProgressStatusIsAChangeInProgress) {
    auto dropped = BackendReply();
    dropped.ending = BackendReply::Ending::Drop;
    const std::pair<BackendReply, bool> cases[] = {
        {BackendReply::json(R"({"status":"INPROGRESS"})"), true},
        {BackendReply::json(R"({"status":"COMPLETED"})"), false},
        {BackendReply::json(R"({"status":"inprogress"})"), false},
        {BackendReply::json("{}"), false},
        {BackendReply::json(R"(["INPROGRESS"])"), false},
        {BackendReply::text("<html>", "text/html", 500), false},
        {dropped, false},
    };
    for (const auto& [reply, inProgress] : cases) {
        routes.reply("GET", ProfileRoutes::PollLearnerProgress, reply);
        std::atomic<int> calls{0};
        // Starts as the opposite of the expected value, so the check cannot pass unless the
        // completion wrote the result.
        std::atomic<bool> result{!inProgress};
        // The lambda refers to this round's locals, so the round must wait for the answer before
        // they go. The result is written before the count for the same reason as in Answer.
        Service::isLocationChangeInProgressWithCompletion([&](bool value) {
            result = value;
            ++calls;
        });
        ASSERT_TRUE(apitest::waitFor([&] { return calls > 0; }));
        (void)platform::RunLoop::main().runUntil([] { return false; }, 0.05);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(result, inProgress) << reply.body;
    }
}

TEST_F(NUVLocationNetworkServiceTest, FailuresAndACancelAllGiveTheErrorOnce) {
    routes.reply("POST", ProfileRoutes::DeleteLocation, BackendReply::text("<html>", "text/html", 500));
    Answer<platform::Value> failed;
    Service::deleteLocationWith(12, failed.completion());
    ASSERT_TRUE(failed.once());

    zovatest::HoldGate gate;
    backend().setHandler("POST", ProfileRoutes::path(ProfileRoutes::LocationSearch),
                         gate.holding([](const apitest::RecordedRequest&) { return BackendReply::json(R"({"locations":[]})"); }));
    Answer<Service::Locations> held;
    Service::searchForLocationsWithCountryCode(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                               held.completion());
    // The cancel must find a request under way; sent earlier, it could run before there was
    // anything to cancel.
    ASSERT_TRUE(gate.waitForArrivals(1));
    zova::NUVNetworkService::cancelAllRunningServices();
    ASSERT_TRUE(held.once());
    // The held reply is let go only after the cancellation was answered. The count must still be 1
    // afterwards, so the late reply adds no second answer.
    gate.releaseAll();
    (void)platform::RunLoop::main().runUntil([] { return false; }, 0.1);
    EXPECT_EQ(held.calls, 1);
    std::lock_guard lock(held.mutex);
    EXPECT_TRUE(zova::NUVNetworkService::isCancellation(held.error));
}

}  // namespace
}  // namespace locationservicetest
