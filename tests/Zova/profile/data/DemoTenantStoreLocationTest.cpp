/*
 * Checks the demo tenant's store-location routes by installing the tenant on the test backend and
 * calling them through the location client. The client answers through callbacks, so run and
 * inProgress wait for the answer and return it as a plain value. Searches only read, while an
 * update or a deletion starts a change that the tenant remembers and that later polls see through
 * to its end. The order of calls within a test therefore matters.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "Zova/profile/data/NUVLocationNetworkService.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tools/backend/DemoTenant.hpp"

namespace demolocationtest {
namespace {

using platform::Value;
using Service = zova::NUVLocationNetworkService;

// The older store-location routes the demo command serves, through the app's client.
class DemoTenantStoreLocationTest : public apitest::ApiTest {
protected:
    // The tenant must be installed before the first call, and the session must hold the tenant's
    // own token for its routes to answer.
    void SetUp() override {
        ApiTest::SetUp();
        tenant_.install(backend());
        signInAs(tenant_.authToken());
    }
    static void signInAs(const std::string& authToken) {
        zova::NUVAppSession::sharedSession().setLearnerDetails(apitest::learner(1001, authToken));
    }
    // Runs one call; its result, or nothing when it failed (with the error kept in lastError_).
    template <class Result, class Call>
    std::optional<Result> run(Call call) {
        // The callback writes into these locals by reference and may run on another thread, hence
        // the lock and the atomic counter.
        std::mutex mutex;
        std::optional<Result> result;
        std::atomic<int> calls{0};
        call([&](const std::optional<Result>& value, const std::optional<platform::Error>& error) {
            {
                std::lock_guard lock(mutex);
                result = value;
                // Overwritten by every call and emptied by a success, so a check of lastError_
                // concerns the latest run only.
                lastError_ = error;
                EXPECT_NE(value.has_value(), error.has_value()) << "exactly one of result and error";
            }
            // Raised after the result is written, so a waiter that sees the count also finds the
            // result in place.
            ++calls;
        });
        EXPECT_TRUE(apitest::waitFor([&] { return calls > 0; }));
        (void)platform::RunLoop::main().runUntil([] { return false; }, 0.05);
        // The main loop ran a little longer after the first answer, so a second callback in that
        // time would show up here.
        EXPECT_EQ(calls, 1);
        std::lock_guard lock(mutex);
        return result;
    }
    static std::vector<std::int64_t> storeIDs(const std::optional<Service::Locations>& locations) {
        std::vector<std::int64_t> IDs;
        // A missing list gives an empty vector, and a location without an id shows as -1.
        for (const auto& location : locations.value_or(Service::Locations{})) IDs.push_back(location->trelbyId.value_or(-1));
        return IDs;
    }
    bool inProgress() {
        // Asking is itself a poll that can move a pending change along, so an extra call changes
        // what the next one returns.
        std::atomic<int> answers{0};
        std::atomic<bool> flag{false};
        Service::isLocationChangeInProgressWithCompletion([&](bool value) {
            flag = value;
            ++answers;
        });
        EXPECT_TRUE(apitest::waitFor([&] { return answers > 0; }));
        return flag;
    }

    // Each test has its own tenant, so a change started in one is not pending in another.
    zova::backend::DemoTenant tenant_;
    std::optional<platform::Error> lastError_;
};

TEST_F(DemoTenantStoreLocationTest, SearchConfigurationAndAnEntitlementChangeThatIsPolledToItsEnd) {
    auto search = [&](std::optional<std::string> country, std::optional<std::string> name, std::optional<std::string> city) {
        return storeIDs(run<Service::Locations>([&](auto completion) {
            Service::searchForLocationsWithCountryCode(country, name, std::nullopt, city, std::nullopt, completion);
        }));
    };
    EXPECT_EQ(search("US", std::nullopt, "springfield"), (std::vector<std::int64_t>{301, 302}));
    EXPECT_EQ(search(std::nullopt, "laden", std::nullopt), (std::vector<std::int64_t>{401}));
    EXPECT_EQ(search("DE", "downtown", std::nullopt), std::vector<std::int64_t>{});

    // Near Springfield: its two stores with coordinates, nearest first; the closed outlet has none.
    auto near = run<Service::SearchConfiguration>([](auto completion) {
        Service::getStoreLocationsWithCurrentLocation(zova::NUVLocation::Coordinate{39.80, -89.645}, std::string("US"),
                                                      completion);
    });
    ASSERT_TRUE(near);
    // The search above returned 301 before 302; the reversed order here shows that distance
    // decides, not the id.
    EXPECT_EQ(storeIDs(near->nearby), (std::vector<std::int64_t>{302, 301}));
    ASSERT_TRUE(near->suggestedCountries && near->suggestedCountries->size() == 1);
    EXPECT_EQ((*near->suggestedCountries)[0].title, "United States");
    EXPECT_EQ(near->allCountries ? near->allCountries->size() : 0u, 3u);
    // Without a location nothing is near.
    auto anywhere = run<Service::SearchConfiguration>(
        [](auto completion) { Service::getStoreLocationsWithCurrentLocation(std::nullopt, std::string("DE"), completion); });
    ASSERT_TRUE(anywhere);
    EXPECT_FALSE(anywhere->nearby);
    EXPECT_TRUE(anywhere->allCountries);

    // The polls around the update read false, true, false: nothing pending, then the change seen
    // once, then finished.
    EXPECT_FALSE(inProgress());
    auto updated = run<Value>([](auto completion) {
        Service::updateLocationWith(Value(302), std::string("E-1001"), {"1"}, completion);
    });
    ASSERT_TRUE(updated);
    EXPECT_EQ((*updated)["status"], Value("INPROGRESS"));
    EXPECT_TRUE(inProgress());
    EXPECT_FALSE(inProgress()) << "processed after one poll";

    auto deleted = run<Value>([](auto completion) { Service::deleteLocationWith(302, completion); });
    ASSERT_TRUE(deleted);
    // The deletion starts a change of its own, after the one from the update has ended.
    EXPECT_TRUE(inProgress());
}

TEST_F(DemoTenantStoreLocationTest, UnknownStoresAndOtherTokensAreRefused) {
    // The check is on whether a result is present, not on its value: run returns nothing when the
    // call reports an error.
    EXPECT_FALSE(run<Value>([](auto completion) { Service::deleteLocationWith(999, completion); }));
    ASSERT_TRUE(lastError_);
    EXPECT_FALSE(run<Value>([](auto completion) { Service::updateLocationWith(Value(999), std::nullopt, {}, completion); }));
    ASSERT_TRUE(lastError_);
    EXPECT_FALSE(inProgress()) << "nothing was started";

    // Only the session's token changes; the tenant stays installed and has to turn down each of
    // the next three calls.
    signInAs("someone-elses-auth-token");
    EXPECT_FALSE(run<Service::Locations>([](auto completion) {
        Service::searchForLocationsWithCountryCode(std::string("US"), std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                   completion);
    }));
    EXPECT_FALSE(run<Service::SearchConfiguration>(
        [](auto completion) { Service::getStoreLocationsWithCurrentLocation(std::nullopt, std::nullopt, completion); }));
    EXPECT_FALSE(run<Value>([](auto completion) { Service::updateLocationWith(Value(302), std::string("E-1001"), {}, completion); }));
    // The poll's callback carries a bool and no error, so the tenant's own token is restored first
    // to get its real state.
    signInAs(tenant_.authToken());
    EXPECT_FALSE(inProgress()) << "the refused update started nothing";
}

}  // namespace
}  // namespace demolocationtest
