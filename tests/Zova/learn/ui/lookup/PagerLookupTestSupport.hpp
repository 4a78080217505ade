#pragma once
// The pager fixture over the local back end: the process's one loopback server and test bundle
// (taken before the fixture's own container, so the app's environment names that server), the
// learner signed in with a token, a store of the metrics events beside the learn store, and a
// record of every controller presented while the case runs.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/JSON.hpp"
#include "Platform/net/NetworkReachabilityManager.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/store/PersistentContainer.hpp"
#include "Platform/ui/core/CaptureHooks.hpp"
#include "Zova/api/NUVNetworkService.hpp"
#include "Zova/foundation/NUVCommon.hpp"
#include "Zova/kit/NUVLoadingOverlayView.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/telemetry/data/NUVEventUserData.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"
#include "Zova/web/ui/WebScreensRegistration.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tests/Zova/learn/ui/pager/PagerTestSupport.hpp"
#include "tests/support/backend/LearnRoutes.hpp"

namespace pagerlookuptest {

// Constructed before the pager fixture's container, so the shared world is made first.
struct LookupWorldFirst {
    LookupWorldFirst() {
        apitest::world();
        (void)zova::NUVCommon::environment();
    }
};

class PagerLookupTest : public LookupWorldFirst, public pagertest::PagerTest {
protected:
    void SetUp() override {
        PagerTest::SetUp();
        // The app's addresses come from the bundle's environments: the shared world's.
        platform::Bundle::setMainPath(zovatest::sourcePath("tests/Zova/api/data/bundle"));
        zova::registerWebScreens();
        zova::NUVLoadingOverlayView::registerLayout();
        auto details = apitest::learner(eventtest::Learner, "auth-501");
        details->preferredLocaleCode = "en_US";
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
        platform::NetworkReachabilityManager::sharedManager().setStatusForTesting(
            platform::NetworkReachabilityManager::Status::ReachableViaWiFi);
        backend().clearRequests();

        auto builder = zova::NUVPersistentStore::newModelBuilder();
        ASSERT_TRUE(zova::registerStoreEntities(builder));
        ASSERT_TRUE(zova::registerTelemetryEntities(builder));
        eventStore_ = std::make_unique<zova::NUVPersistentStore>(builder);
        events_ = eventStore_->persistentContainer()->newBackgroundContext();
        zova::NUVMetricsEventManager::sharedInstance().stopMonitoringEventCreation();
        zova::NUVMetricsEventManager::sharedInstance().setMetricsEventObjectContext(events_);

        presented_ = std::make_shared<std::vector<std::shared_ptr<platform::ViewController>>>();
        current() = presented_;
        platform::CaptureHooks::shared().install("pagerlookuptest.presented", {}, [] {
            platform::ViewController::presentCapture().observe(
                "", [](platform::Object&, platform::ViewController& shown, bool) {
                    if (auto list = current().lock())
                        list->push_back(std::static_pointer_cast<platform::ViewController>(shown.shared_from_this()));
                });
        });
    }
    void TearDown() override {
        zova::NUVNetworkService::cancelAllRunningServices();
        (void)apitest::waitFor([] { return zova::NUVNetworkService::runningServicesCount() == 0; }, 5);
        if (events_) events_->performAndWait([] {});
        zova::NUVMetricsEventManager::sharedInstance().setMetricsEventObjectContext(nullptr);
        presented_.reset();
        PagerTest::TearDown();
        events_.reset();
        eventStore_.reset();
        platform::NetworkReachabilityManager::sharedManager().setStatusForTesting(std::nullopt);
        apitest::resetSession();
    }

    // A stored asset's fixture: its id and publication time, changed as the case needs.
    static pagertest::PagerAsset assetOf(std::int64_t id, std::int64_t published,
                                         const std::function<void(pagertest::PagerAsset&)>& change = {}) {
        pagertest::PagerAsset asset;
        asset.id = id;
        asset.published = published;
        if (change) change(asset);
        return asset;
    }

    static zova::backend::LocalBackend& backend() { return apitest::world().backend; }
    zovatest::LearnRoutes routes() { return zovatest::LearnRoutes(backend()); }
    static std::size_t requestsTo(const std::string& path) {
        std::size_t count = 0;
        for (const auto& request : backend().requests())
            if (request.path == path) ++count;
        return count;
    }

    // Runs the main loop (network answers, store callbacks) until done holds, in real time.
    bool waitMain(const std::function<bool()>& done, double seconds = 10) {
        return platform::RunLoop::main().runUntil(
            [&] {
                driver_->runUntilIdle();
                return done();
            },
            seconds);
    }
    // Lets the manual clock pass (presentation delays, animations) and the turn end.
    void pass(double seconds) {
        platform::Clock::shared().advance(seconds);
        driver_->runUntilIdle();
    }

    // The attributes of every stored metrics event of that name, oldest first.
    std::vector<platform::Value> events(const std::string& name) {
        std::vector<platform::Value> found;
        events_->performAndWait([&] {
            auto stored = events_->fetch<zova::NUVEventUserData>(platform::Fetch<zova::NUVEventUserData>(
                                                                    zova::NUVEventUserData::nameKey == name)
                                                                    .sortedBy(zova::NUVEventUserData::timestampKey.ascending()));
            for (const auto& event : stored.value_or(std::vector<std::shared_ptr<zova::NUVEventUserData>>{})) {
                const auto& bytes = event->attributes();
                std::string text = bytes ? std::string(bytes->begin(), bytes->end()) : std::string("{}");
                found.push_back(platform::JSON::parse(text).value_or(platform::Value()));
            }
        });
        return found;
    }
    std::size_t eventCount(const std::string& name) { return events(name).size(); }

    // The controllers presented since the case began, of a class name.
    std::vector<std::shared_ptr<platform::ViewController>> presentedOf(std::string_view className) const {
        std::vector<std::shared_ptr<platform::ViewController>> found;
        for (const auto& shown : *presented_)
            if (shown->className() == className) found.push_back(shown);
        return found;
    }
    const std::vector<std::shared_ptr<platform::ViewController>>& presented() const { return *presented_; }

private:
    static std::weak_ptr<std::vector<std::shared_ptr<platform::ViewController>>>& current() {
        static std::weak_ptr<std::vector<std::shared_ptr<platform::ViewController>>> list;
        return list;
    }

    std::unique_ptr<zova::NUVPersistentStore> eventStore_;
    std::shared_ptr<platform::ManagedObjectContext> events_;
    std::shared_ptr<std::vector<std::shared_ptr<platform::ViewController>>> presented_;
};

}  // namespace pagerlookuptest
