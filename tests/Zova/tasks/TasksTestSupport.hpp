#pragma once
// One app container, one local back end and a bundle written for them for the whole test process
// (the app reads its content host and shared folder once per process); for each test learner 1001
// signed in with "en_US", a reachable network, a store of the telemetry entities whose context the
// metrics manager stores into (not sending), and none of the content on the device.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/PropertyList.hpp"
#include "Platform/net/NetworkReachabilityManager.hpp"
#include "Platform/net/URLSessionConfiguration.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/store/PersistentContainer.hpp"
#include "Zova/api/NUVNetworkService.hpp"
#include "Zova/api/NUVReachabilityController.hpp"
#include "Zova/foundation/NUVCommon.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVPersistentService.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/telemetry/data/NUVEventUserData.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace taskstest {

using zova::backend::BackendReply;
using zova::backend::LocalBackend;

inline constexpr std::int64_t Learner = 1001;
inline constexpr const char* SharedFolder = "Library/Application Support/SharedContent";

// The hosted-video catalogue's default account and key in the test bundle.
inline constexpr const char* DefaultVideoAccount = "9900";
inline constexpr const char* VideoPolicyKey = "ZTSTkey";

struct World {
    platform::TemporaryContainer container;
    LocalBackend backend;
    // The hosted videos' catalogue, renditions and subtitles, over TLS trusted through the
    // process's authority setting (verification stays on).
    LocalBackend secure{LocalBackend::Mode::HTTPS};
    std::string bundle = container.path() + "/TasksBundle";
    World() {
        ::setenv(platform::URLSessionConfiguration::CertificateAuthoritySetting, secure.certificateAuthorityPath().c_str(), 1);
        (void)platform::FileManager::defaultManager().createDirectory(bundle, true);
        (void)platform::PropertyList::writeFile(
            bundle + "/Info.plist",
            platform::Value(platform::Dictionary{{"NUVMetricsEventSalt", "9c0ffee00d15ea5e9c0ffee00d15ea5e9c0ffee0"},
                                                 {"NUVHostedVideoCatalogHost", secure.baseURL()},
                                                 {"NUVHostedVideoAccountID", DefaultVideoAccount},
                                                 {"NUVHostedVideoPolicyKey", VideoPolicyKey}}),
            platform::PropertyList::Format::XML);
        useEnvironment("LOCAL");
        platform::Bundle::setMainPath(bundle);
    }
    // LOCAL and QA both on this back end; the one named is in force (read at each use).
    void useEnvironment(const std::string& name) {
        auto details = [this] {
            std::string host = "127.0.0.1:" + std::to_string(backend.port());
            return platform::Value(platform::Dictionary{{"host", host},
                                                        {"hostIsSecure", false},
                                                        {"hostStaging", host},
                                                        {"hostIsSecureStaging", false},
                                                        {"contentHost", backend.baseURL()},
                                                        {"contentHostSecure", backend.baseURL()},
                                                        {"sharedContentURL", SharedFolder}});
        };
        (void)platform::PropertyList::writeFile(
            bundle + "/NUV-Environments.plist",
            platform::Value(platform::Dictionary{{"Environment", name},
                                                 {"Environments", platform::Dictionary{{"LOCAL", details()}, {"QA", details()}}}}),
            platform::PropertyList::Format::XML);
    }
};

inline World& world() {
    static World instance;
    return instance;
}

// Runs the main loop (delayed work and main-queue hops arrive there) until done holds.
inline bool waitFor(const std::function<bool()>& done, double seconds = 10) {
    return platform::RunLoop::main().runUntil(done, seconds);
}

// A completion's calls and last error, from any thread.
struct Reported {
    std::atomic<int> calls{0};
    std::mutex mutex;
    std::optional<platform::Error> error;

    std::function<void(const std::optional<platform::Error>&)> completion() {
        return [this](const std::optional<platform::Error>& reported) {
            {
                std::lock_guard lock(mutex);
                error = reported;
            }
            ++calls;
        };
    }
    bool wait() { return waitFor([this] { return calls > 0; }); }
    std::optional<platform::Error> lastError() {
        std::lock_guard lock(mutex);
        return error;
    }
};

// The broadcasts of the names given, in the order they were posted, with their user info and
// whether they came on the main thread.
class Broadcasts {
public:
    struct Post {
        std::string name;
        platform::Value userInfo;
        bool onMain = false;
    };
    explicit Broadcasts(const std::vector<std::string>& names) {
        for (const auto& name : names)
            observations_.push_back(platform::NotificationCenter::defaultCenter().observe(
                name, nullptr, nullptr, [this](const platform::Notification& notification) {
                    std::lock_guard lock(mutex_);
                    posts_.push_back({notification.name, notification.userInfo, platform::isMainThread()});
                }));
    }
    std::vector<Post> posts() const {
        std::lock_guard lock(mutex_);
        return posts_;
    }
    std::vector<Post> named(const std::string& name) const {
        std::vector<Post> found;
        for (auto& post : posts())
            if (post.name == name) found.push_back(post);
        return found;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (auto& post : posts()) found.push_back(post.name);
        return found;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        posts_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<Post> posts_;
    std::vector<platform::NotificationCenter::Observation> observations_;
};

class TasksTest : public ::testing::Test {
protected:
    void SetUp() override {
        world();
        world().useEnvironment("LOCAL");
        backend().clearRequests();
        auto details = std::make_shared<zova::NUVLearnerDetails>();
        details->learnerID = Learner;
        details->authToken = "auth-1001";
        details->preferredLocaleCode = "en_US";
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
        zova::NUVReachabilityController::sharedController();
        platform::NetworkReachabilityManager::sharedManager().setStatusForTesting(
            platform::NetworkReachabilityManager::Status::ReachableViaWiFi);
        clearContent();
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        ASSERT_TRUE(zova::registerStoreEntities(builder));
        ASSERT_TRUE(zova::registerTelemetryEntities(builder));
        store_ = std::make_unique<zova::NUVPersistentStore>(builder);
        events_ = store_->persistentContainer()->newBackgroundContext();
        zova::NUVMetricsEventManager::sharedInstance().stopMonitoringEventCreation();
        zova::NUVMetricsEventManager::sharedInstance().setMetricsEventObjectContext(events_);
        // The store's files outlive the test in the process's container.
        events_->performAndWait([this] {
            (void)events_->executeBatchDelete(platform::FetchRequest::of<zova::NUVEventUserData>());
        });
    }
    void TearDown() override {
        zova::NUVNetworkService::cancelAllRunningServices();
        (void)waitFor([] { return zova::NUVNetworkService::runningServicesCount() == 0; }, 5);
        (void)platform::RunLoop::main().runUntil([] { return false; }, 0.05);
        events_->performAndWait([] {});
        zova::NUVMetricsEventManager::sharedInstance().setMetricsEventObjectContext(nullptr);
        events_.reset();
        store_.reset();
        zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
        world().useEnvironment("LOCAL");
        clearContent();
    }

    static LocalBackend& backend() { return world().backend; }
    static const platform::FileManager& files() { return platform::FileManager::defaultManager(); }
    static std::string sharedFolder() { return *zova::NUVPersistentService::sharedContentFolderPath(); }

    // Removes the shared, dependency and QSP content and their ETags.
    static void clearContent() {
        for (const std::string& folder : {sharedFolder(), zova::NUVPersistentService::depencyContentRootFolderPath(),
                                          zova::NUVPersistentService::courseQSPPath(),
                                          zova::NUVPersistentService::mediaPath()})
            if (files().attributesOfItem(folder)) (void)files().removeItem(folder);
        auto& defaults = platform::UserDefaults::standard();
        for (const char* key : {"ZOVASharedContentETag", "ZOVADependencyContentETag", "ZOVACourseQSPContentETag",
                                "NUVSharedContentETag", "NUVDependencyContentETag"})
            (void)defaults.remove(key);
    }

    // The events recorded so far under the name, once everything queued on the context has run.
    std::size_t eventsNamed(const std::string& name) {
        (void)platform::RunLoop::main().runUntil([] { return false; }, 0.05);
        std::size_t count = 0;
        events_->performAndWait([&] {
            count = events_->count(platform::Fetch<zova::NUVEventUserData>(zova::NUVEventUserData::nameKey == name))
                        .value_or(0);
        });
        return count;
    }
    // Waits until the capture queue and the context have stored count events of the name.
    bool waitForEvents(const std::string& name, std::size_t count) {
        return waitFor([&] { return eventsNamed(name) >= count; }, 5);
    }

    std::unique_ptr<zova::NUVPersistentStore> store_;
    std::shared_ptr<platform::ManagedObjectContext> events_;
};

}  // namespace taskstest
