/*
 * Sends the monthly streaks request to the test backend and checks what the caller receives, what
 * is stored and which query went out. A good list passes from the network service through the
 * persistent service into the store, and the completion then runs on the background context's
 * queue. Replies of the wrong shape, HTTP failures and cancellations reach the same completion as
 * errors. The fixture signs a learner in before it lends its store to the persistent service, and
 * takes the store back before destroying it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/foundation/NUVApplicationAdditions.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/streaks/data/NUVMonthlyStreak.hpp"
#include "Zova/streaks/data/NUVStreaksEntities.hpp"
#include "Zova/streaks/data/NUVStreaksNetworkService.hpp"
#include "Zova/streaks/data/NUVStreaksPersistentService.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tests/support/backend/ProgramRoutes.hpp"

namespace streaksnetworktest {
namespace {

using zova::NUVStreaksNetworkService;
using zova::backend::BackendReply;

class NUVStreaksNetworkServiceTest : public apitest::ApiTest {
protected:
    // The Database folder goes before the store is built, so that records of an earlier test
    // cannot disturb the counts. The result is ignored because there may be no folder to remove.
    void SetUp() override {
        ApiTest::SetUp();
        (void)platform::FileManager::defaultManager().removeItem(
            zova::NUVApplicationAdditions::applicationDocumentsDirectoryPath() + "/Database");
        zova::NUVAppSession::sharedSession().setLearnerDetails(apitest::learner(501, "auth-501"));
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        EXPECT_TRUE(zova::registerStoreEntities(builder));
        EXPECT_TRUE(zova::registerStreakEntities(builder));
        store_ = std::make_unique<zova::NUVPersistentStore>(builder);
        zova::NUVStreaksPersistentService::useStore(store_.get());
    }
    void TearDown() override {
        zova::NUVStreaksPersistentService::useStore(nullptr);
        // Blocks left on the main loop run while the store still exists.
        for (int i = 0; i < 5; ++i) platform::RunLoop::main().drainOnce();
        store_.reset();
        ApiTest::TearDown();
    }

    // The completion fills this on another queue while the test thread polls the atomic counter.
    // The plain members are written before the counter is raised, so they can be read once it is
    // above zero.
    struct Answer {
        std::atomic<int> calls{0};
        std::optional<platform::Array> streaks;
        std::optional<platform::Error> error;
        std::string queue;
    };
    void request(Answer& answer, const std::vector<std::int64_t>& programIDs) {
        NUVStreaksNetworkService::requestMonthlyStreaks(programIDs, [&answer](const auto& streaks, const auto& error) {
            answer.streaks = streaks;
            answer.error = error;
            answer.queue = platform::DispatchQueue::currentLabel();
            ++answer.calls;
        });
        ASSERT_TRUE(apitest::waitFor([&] { return answer.calls > 0; }));
        (void)platform::RunLoop::main().runUntil([] { return false; }, 0.1);
        // The loop ran a little longer after the first answer, so a second completion would show
        // here as 2.
        EXPECT_EQ(answer.calls, 1);
    }
    std::size_t stored() {
        for (int i = 0; i < 5; ++i) platform::RunLoop::main().drainOnce();
        return store_->mainObjectContext()->fetch<zova::NUVMonthlyStreak>(platform::Fetch<zova::NUVMonthlyStreak>())->size();
    }
    zovatest::ProgramRoutes routes{backend()};
    std::unique_ptr<zova::NUVPersistentStore> store_;
};

TEST_F(NUVStreaksNetworkServiceTest, TheListIsStoredAndHandedOn) {
    routes.monthlyStreaks(BackendReply::json(zovatest::ProgramRoutes::fixture("monthly-streaks.json")));
    Answer answer;
    request(answer, {10, 20});
    EXPECT_FALSE(answer.error);
    ASSERT_TRUE(answer.streaks);
    // The caller gets the list as parsed from the reply, not the stored records.
    EXPECT_EQ(platform::Value(*answer.streaks), zovatest::ProgramRoutes::parsedFixture("monthly-streaks.json"));
    EXPECT_EQ(answer.queue, zova::NUVStreaksPersistentService::backgroundContext()->queue()->label()) << "after the save";
    EXPECT_EQ(stored(), 2u);
    auto sent = requestsTo(path("/streaks/monthly"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].query, "programIds=10,20");
    // An empty list of programs still gives the parameter, with nothing after the equals sign.
    EXPECT_EQ(NUVStreaksNetworkService::monthlyStreaksPath({}), "streaks/monthly?programIds=");
    EXPECT_EQ(NUVStreaksNetworkService::monthlyStreaksPath({7}), "streaks/monthly?programIds=7");
}

TEST_F(NUVStreaksNetworkServiceTest, OtherRepliesAreErrors) {
    struct Case {
        const char* name;
        BackendReply reply;
        bool invalid;  // error 9000; otherwise the HTTP layer's
    } cases[] = {
        {"an object", BackendReply::json(R"({"programId":10})"), true},
        {"a list of numbers", BackendReply::json("[10]"), true},
        {"500", BackendReply::text("<html>down</html>", "text/html", 500), false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        routes.monthlyStreaks(c.reply);
        // A fresh answer for each case starts the counter at zero and keeps no error from the case
        // before.
        Answer answer;
        request(answer, {});
        ASSERT_TRUE(answer.error);
        EXPECT_FALSE(answer.streaks);
        // The comparison works both ways: the two replies of the wrong shape must give error 9000,
        // and the 500 must give something else.
        EXPECT_EQ(answer.error->domain == "NUVDomain" && answer.error->code == 9000, c.invalid);
        if (c.invalid) {
            EXPECT_EQ(answer.error->localizedDescription(), "Invalid response object");
        }
        EXPECT_FALSE(zova::NUVNetworkService::isCancellation(answer.error));
        EXPECT_EQ(stored(), 0u);
    }
    // A cancellation is passed on as such.
    BackendReply endless = BackendReply::json("[");
    // The body opens a list and never finishes, so the request cannot complete by itself before it
    // is cancelled.
    endless.ending = BackendReply::Ending::NeverEnds;
    routes.monthlyStreaks(endless);
    Answer cancelled;
    // Started without the request helper, which would wait for an answer before the cancellation
    // could be issued.
    NUVStreaksNetworkService::requestMonthlyStreaks({10}, [&](const auto&, const auto& error) {
        cancelled.error = error;
        ++cancelled.calls;
    });
    ASSERT_TRUE(backend().waitForRequests(1));
    zova::NUVNetworkService::cancelAllRunningServices();
    ASSERT_TRUE(apitest::waitFor([&] { return cancelled.calls > 0; }));
    EXPECT_TRUE(zova::NUVNetworkService::isCancellation(cancelled.error));
}

}  // namespace
}  // namespace streaksnetworktest
