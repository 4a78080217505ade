#pragma once
// The Discover and short-video clients over the in-process back end: the API test world with a
// fresh store of the learn, discover, short-video and metrics records in the test's container,
// learner 501 signed in with the demo sign-on token, both persistent services pointed at the store and the
// short-video hooks installed; answers counted to show that each call completes exactly once.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/discover/data/DiscoverPersistentService.hpp"
#include "Zova/discover/data/DiscoverShortVideoHooks.hpp"
#include "Zova/discover/data/NUVDiscoverEntities.hpp"
#include "Zova/discover/data/NUVDiscoverNetworkService.hpp"
#include "Zova/discover/data/NUVUserContentState.hpp"
#include "Zova/events/data/NUVEventEntities.hpp"
#include "Zova/foundation/NUVApplicationAdditions.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/shortvideo/data/NUVShortVideoEntities.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusPersistentService.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tests/support/backend/DiscoverRoutes.hpp"
#include "tests/support/backend/ProfileRoutes.hpp"

namespace discoverservicetest {

using platform::Array;
using platform::Dictionary;
using platform::Value;
using zova::NUVDiscoverNetworkService;
using zova::backend::BackendReply;
using Discover = zova::DiscoverPersistentService;
using ShortVideos = zova::NUVZovaPlusPersistentService;

constexpr std::int64_t Learner = 501;

// One call's answers: how many, and what the last one carried.
template <class... Values>
struct Answers {
    std::atomic<int> calls{0};
    std::mutex mutex;
    std::optional<std::tuple<std::decay_t<Values>...>> last;
    bool onMain = false;

    std::function<void(Values...)> completion() {
        return [this](Values... values) {
            {
                std::lock_guard lock(mutex);
                last.emplace(values...);
                onMain = platform::isMainThread();
            }
            ++calls;
        };
    }
    template <std::size_t I>
    auto get() {
        std::lock_guard lock(mutex);
        return std::get<I>(*last);
    }
};
using ErrorAnswers = Answers<const std::optional<platform::Error>&>;
using FlagAnswers = Answers<bool>;

inline std::string messageOf(const std::optional<platform::Error>& error) { return error ? error->localizedDescription() : ""; }

class DiscoverServiceTest : public apitest::ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        (void)platform::FileManager::defaultManager().removeItem(
            zova::NUVApplicationAdditions::applicationDocumentsDirectoryPath() + "/Database");
        signIn(Learner);
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        EXPECT_TRUE(zova::registerStoreEntities(builder));
        EXPECT_TRUE(zova::registerLearnEntities(builder));
        EXPECT_TRUE(zova::registerEventEntities(builder));
        EXPECT_TRUE(zova::registerShortVideoEntities(builder));
        EXPECT_TRUE(zova::registerDiscoverEntities(builder));
        EXPECT_TRUE(zova::registerTelemetryEntities(builder));  // for the events the clients capture
        store_ = std::make_unique<zova::NUVPersistentStore>(builder);
        Discover::useStore(store_.get());
        ShortVideos::useStore(store_.get());
        zova::installShortVideoHooks();
    }
    void TearDown() override {
        settle();
        if (auto context = Discover::backgroundContext()) context->performAndWait([] {});
        if (auto context = ShortVideos::backgroundContext()) context->performAndWait([] {});
        Discover::useStore(nullptr);
        ShortVideos::useStore(nullptr);
        settle();
        store_.reset();
        ShortVideos::savedContentsHook().reset();
        ShortVideos::likeStateHook().reset();
        ApiTest::TearDown();
    }

    static void signIn(std::int64_t learnerID, std::optional<std::string> signOnToken = zovatest::ProfileRoutes::DemoSignOnToken) {
        auto details = apitest::learner(learnerID, "auth-" + std::to_string(learnerID));
        details->pdToken = std::move(signOnToken);
        details->preferredLocaleCode = "en_US";  // the media folders are per locale
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
    }
    static void settle(double seconds = 0.05) { (void)platform::RunLoop::main().runUntil([] { return false; }, seconds); }
    // Waits for the first answer, then lets the main loop run so a second one would show.
    template <class A>
    static bool answeredOnce(A& answers) {
        bool arrived = apitest::waitFor([&] { return answers.calls > 0; }, 15);
        settle();
        return arrived && answers.calls == 1;
    }

    const zova::NUVPersistentStore::Context& main() const { return store_->mainObjectContext(); }
    zova::NUVPersistentStore& store() { return *store_; }
    template <class T>
    std::vector<std::shared_ptr<T>> all() {
        settle(0.02);
        return main()->fetch<T>(platform::Fetch<T>()).value_or(std::vector<std::shared_ptr<T>>{});
    }
    std::vector<apitest::RecordedRequest> requestsTo(std::string_view endpoint) {
        return ApiTest::requestsTo(zovatest::DiscoverRoutes::path(endpoint));
    }

    zovatest::DiscoverRoutes routes{backend()};
    zovatest::ProfileRoutes profileRoutes{backend()};

private:
    std::unique_ptr<zova::NUVPersistentStore> store_;
};

// The reply kinds every route can fail with: the HTTP layer's errors.
inline std::vector<std::pair<const char*, BackendReply>> transportFailures() {
    auto dropped = BackendReply();
    dropped.ending = BackendReply::Ending::Drop;
    return {{"HTML 500", BackendReply::text("<html>down</html>", "text/html", 500)}, {"dropped", dropped}};
}

}  // namespace discoverservicetest
