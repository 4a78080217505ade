#pragma once
// The hosted-video player in a window on the manual clock and the scripted engine, against one
// store of the learn and telemetry records (the metrics manager storing into a context of it),
// learner 501 signed in with English and German, and two local back ends: the API on HTTP (the
// video positions) and the media host on HTTPS (the catalogue with video 57001, its HLS set and
// MP4, the sidecar tracks and the tracker), trusted through the process's authority setting.
// The screen is presented from a host the window shows, as the app's screens present it.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/media/HostedVideo.hpp"
#include "Platform/media/VideoCatalog.hpp"
#include "Platform/media/engine/MediaEngine.hpp"
#include "Platform/media/scripted/ScriptedEngine.hpp"
#include "Platform/net/NetworkReachabilityManager.hpp"
#include "Platform/net/URLSessionConfiguration.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/store/PersistentContainer.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/TestDriver.hpp"
#include "Zova/api/NUVNetworkService.hpp"
#include "Zova/api/NUVReachabilityController.hpp"
#include "Zova/archive/NUVLocalizationPersistentService.hpp"
#include "Zova/foundation/NUVConfiguration.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/media/ui/NUVBrightCovePlayer.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/telemetry/data/NUVEventUserData.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"
#include "tests/Zova/learn/data/LearnStoreTestSupport.hpp"
#include "tests/Zova/telemetry/data/StoredEventsTestSupport.hpp"
#include "tests/support/backend/MediaRoutes.hpp"
#include "tools/backend/MediaEndpoints.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace hostedplayertest {

using storedeventstest::StoredEvent;
using zova::NUVBrightCovePlayer;
using zova::backend::BackendReply;
using zova::backend::LocalBackend;
using zovatest::MediaRoutes;

class HostedPlayerTest : public learntest::LearnStoreTest {
protected:
    static constexpr std::int64_t Asset = MediaRoutes::DemoAsset;
    static constexpr std::int64_t Video = 57001;
    static constexpr double ClipSeconds = 100;

    // The stored positions the API answers.
    virtual platform::Dictionary positions() const {
        return platform::Dictionary{{std::to_string(Asset), platform::Dictionary{{std::to_string(Video), 1}}}};
    }

    void SetUp() override {
        LearnStoreTest::SetUp();
        learntest::NUVLearnPersistentService::useStore(nullptr);
        drain();
        store_.reset();
        auto builder = learntest::NUVPersistentStore::newModelBuilder();
        EXPECT_TRUE(zova::registerStoreEntities(builder));
        EXPECT_TRUE(zova::registerLearnEntities(builder));
        EXPECT_TRUE(zova::registerTelemetryEntities(builder));
        store_ = std::make_unique<learntest::NUVPersistentStore>(builder);
        events_ = store_->persistentContainer()->newBackgroundContext();
        manager().stopMonitoringEventCreation();
        manager().setMetricsEventObjectContext(events_);
        learntest::NUVLearnPersistentService::useStore(store_.get());

        // The process's authority setting, given back at the end for suites that set it once.
        if (const char* before = std::getenv(platform::URLSessionConfiguration::CertificateAuthoritySetting))
            authorityBefore_ = before;
        ::setenv(platform::URLSessionConfiguration::CertificateAuthoritySetting, media.certificateAuthorityPath().c_str(), 1);
        // Installing the routes again replaces what an earlier test put in their place.
        api.clearRequests();
        apiRoutes = std::make_unique<MediaRoutes>(api, positions());
        mediaRoutes = std::make_unique<MediaRoutes>(media);
        // The settings and environment of these back ends, in a bundle of the test's own.
        std::string folder = (std::filesystem::temp_directory_path() / "zova-hosted-XXXXXX").string();
        ASSERT_TRUE(::mkdtemp(folder.data()));
        bundleFolder_ = folder;
        MediaRoutes::writeBundle(bundleFolder_, media, api);
        platform::Bundle::setMainPath(bundleFolder_);
        zova::NUVConfiguration::sharedConfiguration().clear();
        signInWithLocales(LearnerA);
        platform::NetworkReachabilityManager::sharedManager().setStatusForTesting(
            platform::NetworkReachabilityManager::Status::ReachableViaWiFi);

        engine = platform::ScriptedEngine::make();
        platform::MediaEngine::setDefault(engine);
        platform::ScriptedEngine::Asset clip;
        clip.duration = ClipSeconds;
        engine->script(clipURL(), clip);

        app = std::make_shared<platform::Application>();
        platform::Application::setShared(app);
        app->applyProfile(platform::DeviceProfile::phone());
        window = std::make_shared<platform::Window>();
        window->makeKeyAndVisible();
        driver = std::make_unique<platform::TestDriver>(app);
        host = std::make_shared<platform::ViewController>();
        navigation = platform::NavigationController::withRoot(host);
        window->setRootViewController(navigation);
        driver->runUntilIdle();
    }
    void TearDown() override {
        if (player && player->presentingViewController()) player->dismiss(false);
        player.reset();
        navigation.reset();
        host.reset();
        driver->runUntilIdle();
        // Requests still in flight end before the back ends and the store go.
        zova::NUVNetworkService::cancelAllRunningServices();
        (void)runMainUntil([] { return zova::NUVNetworkService::runningServicesCount() == 0; });
        (void)platform::RunLoop::main().runUntil([] { return false; }, 0.1);
        driver.reset();
        window.reset();
        platform::Application::setShared(nullptr);
        app.reset();
        drain();
        platform::MediaEngine::setDefault(nullptr);
        engine.reset();
        events_->performAndWait([] {});
        manager().setMetricsEventObjectContext(nullptr);
        events_.reset();
        zova::NUVLocalization::sharedLocalizer().clear();
        if (authorityBefore_)
            ::setenv(platform::URLSessionConfiguration::CertificateAuthoritySetting, authorityBefore_->c_str(), 1);
        else
            ::unsetenv(platform::URLSessionConfiguration::CertificateAuthoritySetting);
        LearnStoreTest::TearDown();
        std::error_code ignored;
        if (!bundleFolder_.empty()) std::filesystem::remove_all(bundleFolder_, ignored);
    }

    static zova::NUVMetricsEventManager& manager() { return zova::NUVMetricsEventManager::sharedInstance(); }

    // The learner with the tables' locales "en_US" and "de_DE" (the app's subtitle languages).
    void signInWithLocales(std::int64_t learner) {
        auto details = std::make_shared<zova::NUVLearnerDetails>();
        details->learnerID = learner;
        details->authToken = "auth-" + std::to_string(learner);
        details->preferredLocaleCode = "en_US";
        details->availableLocales = platform::Value(
            platform::Array{platform::Dictionary{{"localeCode", "en_US"}}, platform::Dictionary{{"localeCode", "de_DE"}}});
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
        platform::Error error;
        ASSERT_TRUE(zova::NUVLocalizationPersistentService::saveLocalization(
            platform::Dictionary{{"en_US", platform::Dictionary{{"ZOVA", platform::Dictionary{{"NUV.WELCOME.URL.LOCALECODE", "en_US"}}}}},
                                 {"de_DE", platform::Dictionary{{"ZOVA", platform::Dictionary{{"NUV.WELCOME.URL.LOCALECODE", "de_DE"}}}}}},
            &error))
            << error.localizedDescription();
        zova::NUVLocalization::sharedLocalizer().clear();
    }

    std::string clipURL() const { return media.baseURL() + zova::backend::MediaEndpoints::VideoPath + std::to_string(Video) + ".mp4"; }
    std::string masterURL() const { return media.baseURL() + zova::backend::MediaEndpoints::StreamPath + std::to_string(Video) + ".m3u8"; }
    std::string textURL(const std::string& language) const {
        return media.baseURL() + zova::backend::MediaEndpoints::TextPath + language + ".vtt";
    }

    // A learn asset of the signed-in learner with the video id and part number given.
    std::shared_ptr<learntest::NUVLearnAssetUserData> learnAsset(std::int64_t assetID, std::optional<std::int64_t> videoID,
                                                                 bool withMetaData = true) {
        auto record = main()->insert<learntest::NUVLearnAssetUserData>();
        record->setAssetID(assetID);
        record->setLearnerID(LearnerA);
        if (withMetaData) {
            auto meta = main()->insert<learntest::NUVLearnAssetMetaData>();
            meta->setAssetID(assetID);
            meta->setPrincipalAssetID(assetID + 9000);
            meta->setAssetContentType("VIDEO");
            if (videoID) meta->setVideoID(*videoID);
            meta->setPartNumber("P-" + std::to_string(assetID));
            meta->setExperiencePoints(50);
            meta->setTitle("Welcome to Zova");
            record->setMetaData(meta);
        }
        EXPECT_TRUE(main()->save());
        return record;
    }
    // The screen as the asset screens make it: plain initialiser, then the base properties.
    std::shared_ptr<NUVBrightCovePlayer> screenFor(const std::shared_ptr<learntest::NUVLearnAssetUserData>& asset,
                                                   std::optional<std::string> url = std::nullopt) {
        auto screen = std::make_shared<NUVBrightCovePlayer>();
        if (url) screen->setURL(platform::URL::parse(*url).value());
        if (asset) {
            screen->setAssetID(asset->assetID().value_or(0));
            screen->setPrincipalAssetID(asset->assetID().value_or(0) + 9000);
            screen->setLearnAsset(asset);
        }
        return screen;
    }
    std::shared_ptr<NUVBrightCovePlayer> demoScreen(std::optional<std::string> url = std::nullopt) {
        return screenFor(learnAsset(Asset, Video), std::move(url));
    }
    void present(std::shared_ptr<NUVBrightCovePlayer> screen) {
        player = std::move(screen);
        navigation->present(player, false);
        driver->runUntilIdle();
        ASSERT_EQ(navigation->presentedViewController(), player);
    }
    void close() {
        ASSERT_TRUE(player);
        player->dismiss(false);
        driver->runUntilIdle();
    }
    // The clock moved on in short steps, main running after each.
    void advance(double seconds) {
        constexpr double Step = 0.25;
        for (; seconds > Step; seconds -= Step) driver->advance(Step);
        driver->advance(seconds);
    }
    // Runs main (the hops of the network completions arrive there) until the condition holds.
    static bool waitFor(const std::function<bool()>& condition) { return platform::RunLoop::main().runUntil(condition, 20); }

    // The catalogue's document of a video, as the screen's service finds it.
    platform::HostedVideo lookUp(const std::string& id) {
        auto catalog = platform::VideoCatalog::make(media.baseURL(), MediaRoutes::Account, MediaRoutes::PolicyKey);
        std::mutex mutex;
        std::optional<platform::HostedVideo> found;
        std::atomic<bool> answered{false};
        catalog->findVideoWithVideoID(id, [&](std::shared_ptr<const platform::HostedVideo> video, auto, auto) {
            std::lock_guard lock(mutex);
            if (video) found = *video;
            answered = true;
        });
        EXPECT_TRUE(waitFor([&] { return answered.load(); }));
        std::lock_guard lock(mutex);
        EXPECT_TRUE(found) << "no catalogue video " << id;
        return found.value_or(platform::HostedVideo{});
    }

    // The events stored so far of that name (all but the content views without one).
    std::vector<StoredEvent> storedEvents(std::optional<std::string> name = std::nullopt) {
        drain();
        std::vector<StoredEvent> found;
        for (auto& event : storedeventstest::storedEventsIn(events_)) {
            bool wanted = name ? event.name == name : event.name != zova::NUVMetricsEvent::eventName(zova::NUVMetricsEvent::ContentViewedEvent);
            if (wanted) found.push_back(std::move(event));
        }
        return found;
    }
    // Those events once at least count of them were stored.
    std::vector<StoredEvent> waitForEvents(std::size_t count, std::optional<std::string> name = std::nullopt) {
        std::vector<StoredEvent> found;
        EXPECT_TRUE(waitFor([&] {
            found = storedEvents(name);
            return found.size() >= count;
        })) << "events stored: " << found.size();
        return found;
    }

    // The API's service keeps the host it was first made with: one API back end per process.
    static LocalBackend& processAPI() {
        static LocalBackend backend;
        return backend;
    }
    LocalBackend& api = processAPI();
    LocalBackend media{LocalBackend::Mode::HTTPS};
    std::unique_ptr<MediaRoutes> apiRoutes;
    std::unique_ptr<MediaRoutes> mediaRoutes;
    std::shared_ptr<platform::ScriptedEngine> engine;
    std::shared_ptr<platform::Application> app;
    std::shared_ptr<platform::Window> window;
    std::unique_ptr<platform::TestDriver> driver;
    std::shared_ptr<platform::ViewController> host;
    std::shared_ptr<platform::NavigationController> navigation;
    std::shared_ptr<NUVBrightCovePlayer> player;

private:
    std::shared_ptr<platform::ManagedObjectContext> events_;
    std::string bundleFolder_;
    std::optional<std::string> authorityBefore_;
};

}  // namespace hostedplayertest
