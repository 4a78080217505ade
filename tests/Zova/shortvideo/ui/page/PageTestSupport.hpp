#pragma once
// One short-video page in a window on the manual clock, the way the pager hosts it: loaded from
// its layout file, filling a host screen, configured with records of the real store and handed a
// playable address the scripted clock engine plays. The metrics manager stores into a context of
// the same store, so events are read as captured.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/URL.hpp"
#include "Platform/media/engine/MediaEngine.hpp"
#include "Platform/media/player/Player.hpp"
#include "Platform/media/player/PlayerItem.hpp"
#include "Platform/media/playerui/PlayerViewController.hpp"
#include "Platform/media/scripted/ScriptedEngine.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/services/MarketingAnalytics.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/core/Accessibility.hpp"
#include "Zova/kit/KitRegistration.hpp"
#include "Zova/media/data/NUVBCOVVideo.hpp"
#include "Zova/telemetry/data/NUVEventUserData.hpp"
#include "Zova/session/NUVProfileViewAsSelection.hpp"
#include "Zova/shortvideo/ui/page/ZOVAPlusScrollViewCell.hpp"
#include "Zova/shortvideo/ui/page/ZOVAPlusScrollViewCellDelegate.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"
#include "tests/Zova/shortvideo/ui/ShortVideoUiTestSupport.hpp"
#include "tests/Zova/telemetry/data/StoredEventsTestSupport.hpp"

namespace shortvideopagetest {

using zova::ZOVAPlusScrollViewCell;

// The pager's side of the protocol, counting what the page asks.
class RecordingPageHost : public zova::ZOVAPlusScrollViewCellDelegate {
public:
    bool didEventTriggered() const override { return triggered; }
    void setDidEventTriggered(bool value) override {
        triggered = value;
        ++triggerWrites;
    }
    void checkNetworkAndReload() override { ++reloads; }
    void closePager() override { ++closes; }

    bool triggered = false;
    int triggerWrites = 0;
    int reloads = 0;
    int closes = 0;
};

class PageTest : public shortvideouitest::ShortVideoUiTest {
protected:
    static constexpr const char* Video = "https://media.example/shortvideo/3101.mp4";
    static constexpr const char* OtherVideo = "https://media.example/shortvideo/3102.mp4";
    static constexpr double VideoSeconds = 100;

    void SetUp() override {
        ShortVideoUiTest::SetUp();
        zova::registerKitLayouts();
        events_ = store_->persistentContainer()->newBackgroundContext();
        manager().stopMonitoringEventCreation();  // no uploads taking stored events away
        manager().setMetricsEventObjectContext(events_);
        // The store outlives a test: earlier tests' events go.
        events_->performAndWait([this] {
            for (auto& event : events_->fetch<zova::NUVEventUserData>(platform::Fetch<zova::NUVEventUserData>())
                                   .value_or(std::vector<std::shared_ptr<zova::NUVEventUserData>>{}))
                events_->deleteObject(event);
            (void)events_->save();
        });
        storedObservation_ = platform::NotificationCenter::defaultCenter().observe(
            zova::NUVMetricsEventManager::NewMetricsEventsCreatedNotification, nullptr, nullptr,
            [this](const platform::Notification&) { ++stored_; });
        platform::MarketingAnalytics::clearCalls();
        (void)platform::UserDefaults::standard().remove(zova::NUVBCOVVideo::brightCoveSubtitleLocaleSelectionKey());

        engine = platform::ScriptedEngine::make();
        platform::MediaEngine::setDefault(engine);
        platform::ScriptedEngine::Asset clip;
        clip.duration = VideoSeconds;
        clip.legibleTracks = {track("English", "en-US"), track("Deutsch", "de-DE")};
        engine->script(Video, clip);
        platform::ScriptedEngine::Asset other;
        other.duration = VideoSeconds;
        engine->script(OtherVideo, other);

        host = std::make_shared<platform::ViewController>();
        window->setRootViewController(host);
        driver->runUntilIdle();
        delegate = std::make_shared<RecordingPageHost>();
    }
    void TearDown() override {
        if (page) {
            if (auto player = page->playerController()->player()) player->pause();
            page->removeFromSuperview();
        }
        page.reset();
        host.reset();
        driver->runUntilIdle();
        storedObservation_.reset();
        events_->performAndWait([] {});
        manager().setMetricsEventObjectContext(nullptr);
        events_.reset();
        platform::MediaEngine::setDefault(nullptr);
        engine.reset();
        (void)platform::UserDefaults::standard().remove(zova::NUVBCOVVideo::brightCoveSubtitleLocaleSelectionKey());
        ShortVideoUiTest::TearDown();
    }

    static platform::ScriptedEngine::Track track(const char* name, const char* language) {
        platform::ScriptedEngine::Track made;
        made.name = name;
        made.language = language;
        return made;
    }
    static zova::NUVMetricsEventManager& manager() { return zova::NUVMetricsEventManager::sharedInstance(); }

    // A page filling the host screen, as the pager's collection view would show it.
    std::shared_ptr<ZOVAPlusScrollViewCell> makePage() {
        page = ZOVAPlusScrollViewCell::loadFromLayout();
        EXPECT_TRUE(page);
        if (!page) return nullptr;
        page->setFrame(host->view()->bounds());
        host->view()->addSubview(page);
        page->layoutIfNeeded();
        page->setDelegate(delegate);
        return page;
    }
    // An entry of the real store: an asset with its principal id and title, likes, and a user
    // rating when `viewed` or `liked` is given.
    zova::ZovaPlusEntry pageEntry(std::int64_t id, std::optional<std::string> title = std::string("Greeting a customer"),
                                  std::optional<std::int64_t> likes = 41, std::optional<bool> viewed = std::nullopt,
                                  std::optional<bool> liked = std::nullopt) {
        auto made = entry(id, std::move(title), std::nullopt, std::nullopt);
        made.zovaPlusAsset->setPrincipalAssetID(id + 1000);
        made.zovaPlusAsset->setPrincipalAssetTitle(std::string("Greeting customers"));
        auto context = store_->mainObjectContext();
        if (likes) {
            made.zovaPlusRating = context->insert<zova::NUVZovaPlusRatings>();
            made.zovaPlusRating->setLikes(*likes);
        }
        if (viewed || liked) {
            made.zovaPlusUserRating = context->insert<zova::NUVZovaPlusUserRatings>();
            if (viewed) made.zovaPlusUserRating->setViewed(*viewed);
            if (liked) made.zovaPlusUserRating->setLiked(*liked);
        }
        return made;
    }
    void configure(const zova::ZovaPlusEntry& shown) {
        page->configure(shown.zovaPlusAsset, shown.zovaPlusRating, shown.zovaPlusUserRating);
        page->layoutIfNeeded();
    }
    // The page with its player built and its item ready, as the pager hands it over.
    void withPlayer(const char* url = Video) {
        page->setupPlayer(host, *platform::URL::parse(url));
        driver->runUntilIdle();
    }
    std::shared_ptr<platform::Player> player() const { return page->playerController()->player(); }
    double mediaSeconds() const { return player() ? player()->currentTime().seconds() : -1; }
    bool shown(const std::shared_ptr<platform::View>& view) const { return view && !view->isHidden(); }

    void setAutoplay(bool on) {
        auto settings = platform::Accessibility::shared().settings();
        settings.videoAutoplay = on;
        platform::Accessibility::shared().setSettings(settings);
    }
    static void setViewAsMode(bool on) {
        if (!on) {
            zova::NUVAppSession::sharedSession().setViewAsSelection(nullptr);
            return;
        }
        auto viewing = std::make_shared<zova::NUVProfileViewAsSelection>();
        viewing->viewAsOn = true;
        viewing->learnerID = 2;
        zova::NUVAppSession::sharedSession().setViewAsSelection(viewing);
    }

    // The events the page captured in this test, once `expected` of them are stored and a fence
    // captured after them too (captures run on a concurrent queue: anything captured before the
    // call has had its turn by then). The fences are left out.
    std::vector<storedeventstest::StoredEvent> capturedEvents(int expected = 0) {
        zova::NUVMetricsEvent::captureEvent(zova::NUVMetricsEvent::WeeklyStreakNoContentFoundEvent, platform::Dictionary{{"fence", true}});
        ++fences_;
        EXPECT_TRUE(platform::RunLoop::main().runUntil([&] { return stored_ >= fences_ + expected; }, 10))
            << "stored " << stored_ << " of " << fences_ + expected;
        std::vector<storedeventstest::StoredEvent> found;
        for (auto& event : storedeventstest::storedEventsIn(events_))
            if (!event.attributes.find("fence")) found.push_back(std::move(event));
        return found;
    }
    std::vector<std::string> capturedNames(int expected = 0) {
        std::vector<std::string> names;
        for (auto& event : capturedEvents(expected)) names.push_back(event.name.value_or("?"));
        return names;
    }

    std::shared_ptr<platform::ScriptedEngine> engine;
    std::shared_ptr<platform::ViewController> host;
    std::shared_ptr<RecordingPageHost> delegate;
    std::shared_ptr<ZOVAPlusScrollViewCell> page;

private:
    std::shared_ptr<platform::ManagedObjectContext> events_;
    std::atomic<int> stored_{0};
    int fences_ = 0;
    platform::NotificationCenter::Observation storedObservation_;
};

}  // namespace shortvideopagetest
