/*
 * Builds pager tests from the stored entry up to the presented screen. A test makes entries, which
 * also scripts a clip for each stream address, opens the pager on them, waits for the players to
 * load and then moves the clock or swipes. The wait matters because lookups and playlists take
 * real time while playback follows the manual clock. Much of the set-up changes process-wide
 * state, such as the default media engine, the main bundle, reachability and accessibility
 * settings, so set-up and tear-down have to stay in step.
 */
#pragma once
// The short-video pager in a window on the manual clock, over entries of the real store whose
// videos the local back end's catalogue answers (videos 91 onwards, each streamed as its HLS
// set, which the scripted clock engine plays). The settings naming the catalogue come from a
// bundle of the test's own; metrics events are read as captured.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/media/engine/MediaEngine.hpp"
#include "Platform/media/player/Player.hpp"
#include "Platform/media/player/PlayerItem.hpp"
#include "Platform/media/playerui/PlayerViewController.hpp"
#include "Platform/media/scripted/ScriptedEngine.hpp"
#include "Platform/net/NetworkReachabilityManager.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/VisualEffectView.hpp"
#include "Platform/ui/core/Accessibility.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Zova/discover/ui/ContentScreenHooks.hpp"
#include "Zova/discover/ui/ZOVAPlusScrollPageViewControllerDelegate.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusNetworkService.hpp"
#include "Zova/shortvideo/ui/ShortVideoGroups.hpp"
#include "Zova/shortvideo/ui/page/ZOVAPlusScrollViewCell.hpp"
#include "Zova/shortvideo/ui/pager/ZOVAPlusScrollPageViewController.hpp"
#include "tests/Zova/shortvideo/ui/ShortVideoUiTestSupport.hpp"
#include "tests/support/backend/MediaRoutes.hpp"
#include "tests/support/backend/ShortVideoRoutes.hpp"

namespace shortvideopagertest {

using zova::ZOVAPlusScrollPageViewController;
using zova::ZOVAPlusScrollViewCell;

// Counts close callbacks. The count runs on across every pager opened in a test, so a test either
// sets it back to zero or expects the running total.
class RecordingPagerDelegate : public zova::ZOVAPlusScrollPageViewControllerDelegate {
public:
    void scrollPageDidClose() override { ++closes; }
    int closes = 0;
};

// Fixture that owns the host screen, the pager and the scripted engine. Tests call entries() and
// open() first, since the page helpers read `pager` and closed() reads `host`, and both are null
// until then.
class PagerTest : public shortvideouitest::ShortVideoUiTest {
protected:
    static constexpr double VideoSeconds = 60;
    // Asset and video numbers rise together from their first values: position 2 is asset 3103 with
    // the third demo video.
    static constexpr std::int64_t FirstAsset = 3101;

    void SetUp() override {
        ShortVideoUiTest::SetUp();
        media_ = std::make_unique<zovatest::MediaRoutes>(backend());
        // Registers 60 videos, and entries() takes them from the same first id, so a list of up to
        // 60 entries finds every video in the catalogue.
        for (std::int64_t id = zovatest::ShortVideoRoutes::FirstDemoVideo; id < zovatest::ShortVideoRoutes::FirstDemoVideo + 60; ++id)
            media_->addVideo(std::to_string(id));
        std::string folder = (std::filesystem::temp_directory_path() / "zova-pager-XXXXXX").string();
        // mkdtemp writes the final name over the X's in place, so the member is assigned only
        // after the call.
        ASSERT_TRUE(::mkdtemp(folder.data()));
        bundleFolder_ = folder;
        zovatest::MediaRoutes::writeBundle(bundleFolder_, backend(), backend());
        platform::Bundle::setMainPath(bundleFolder_);
        setOnline(true);
        platform::Accessibility::shared().setSettings({});
        // Has to be the default before a page builds its player. The same instance is kept because
        // entries() scripts the clips on it.
        engine = platform::ScriptedEngine::make();
        platform::MediaEngine::setDefault(engine);
        // Installs the hook that open() builds the pager through. TearDown resets it, as it is
        // shared by the process.
        zova::installPagerScreens();
        // The callback captures the fixture, so the observation must be dropped before the fixture
        // goes.
        fetched_ = platform::NotificationCenter::defaultCenter().observe(
            zova::NUVZovaPlusNetworkService::ZovaPlusFetchedNotification, nullptr, nullptr,
            [this](const platform::Notification&) { ++fetchedNotes; });
    }
    void TearDown() override {
        // First of all, so that a note posted while the pager is being dismissed no longer reaches
        // the counter.
        fetched_ = {};
        // A test may have closed the pager already, or never opened one. Only one still presented
        // is dismissed.
        if (pager && pager->presentingViewController()) pager->dismiss(false);
        pager.reset();
        // Runs what the dismissal and the release have queued while the base fixture is still up.
        driver->runUntilIdle();
        // Reachability and accessibility settings belong to the process. Putting them back keeps
        // an offline or autoplay test from changing the next one.
        setOnline(true);
        platform::Accessibility::shared().setSettings({});
        zova::ContentScreenHooks::zovaPlusPagerHook().reset();
        ShortVideoUiTest::TearDown();
        // With an error code remove_all reports failure instead of throwing, so a leftover folder
        // cannot fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(bundleFolder_, ignored);
    }

    static void setOnline(bool online) {
        platform::NetworkReachabilityManager::sharedManager().setStatusForTesting(
            online ? platform::NetworkReachabilityManager::Status::ReachableViaWiFi
                   : platform::NetworkReachabilityManager::Status::NotReachable);
    }
    static void setAutoplay(bool on) {
        // Changes one field of the current settings and writes them back whole, so the others keep
        // their values.
        auto settings = platform::Accessibility::shared().settings();
        settings.videoAutoplay = on;
        platform::Accessibility::shared().setSettings(settings);
    }
    // The key a clip is scripted under. It has to equal the address the page ends up playing, or
    // the engine has no clip for it.
    std::string streamURL(std::int64_t video) {
        return backend().baseURL() + zova::backend::MediaEndpoints::StreamPath + std::to_string(video) + ".m3u8";
    }

    // `count` videos of the real store, asset 3101 onwards with videos 91 onwards; `viewed` and
    // `partial` name positions.
    std::vector<zova::ZovaPlusEntry> entries(std::size_t count, std::vector<std::size_t> viewed = {},
                                             std::vector<std::size_t> partial = {}) {
        auto context = store_->mainObjectContext();
        std::vector<zova::ZovaPlusEntry> made;
        for (std::size_t i = 0; i < count; ++i) {
            auto entry = entry_(FirstAsset + static_cast<std::int64_t>(i));
            const std::int64_t video = zovatest::ShortVideoRoutes::FirstDemoVideo + static_cast<std::int64_t>(i);
            entry.zovaPlusAsset->setVideoID(video);
            // Positions count from zero: entries(4, {2}, {3}) marks the third entry viewed and the
            // fourth partly viewed. The partial mark sits on the asset, the viewed one on the
            // user's rating.
            entry.zovaPlusAsset->setIsViewedPartially(std::find(partial.begin(), partial.end(), i) != partial.end());
            entry.zovaPlusUserRating->setViewed(std::find(viewed.begin(), viewed.end(), i) != viewed.end());
            platform::ScriptedEngine::Asset clip;
            clip.duration = VideoSeconds;
            engine->script(streamURL(video), clip);
            made.push_back(entry);
        }
        return made;
    }

    // The pager made by the installed hook, presented in its navigation controller from a host
    // screen, as the router does.
    void open(std::vector<zova::ZovaPlusEntry> list, std::optional<std::size_t> selected) {
        // A new host for each call, so one test can open several pagers in turn and closed()
        // speaks of the latest.
        host = std::make_shared<platform::ViewController>();
        window->setRootViewController(host);
        driver->runUntilIdle();
        zova::ContentScreenHooks::ZovaPlusPager given;
        given.entries = std::move(list);
        given.selectedIndex = selected;
        given.delegate = listener;
        pager = std::dynamic_pointer_cast<ZOVAPlusScrollPageViewController>(zova::ContentScreenHooks::makeZovaPlusPager(given));
        // A failed assertion leaves only this method, not the test that called it, and `pager` is
        // then null.
        ASSERT_TRUE(pager);
        auto navigation = zova::ContentScreenHooks::makeZovaPlusNavigation(pager);
        navigation->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::OverFullScreen);
        host->present(navigation, false);
        driver->runUntilIdle();
        advance(0.1);
    }
    // Until every built page that has a video has its player and that player's item has loaded
    // (the lookups and the HLS playlists are real requests): a start before then only waits.
    bool playersReady() {
        bool ready = platform::RunLoop::main().runUntil(
            [&] {
                driver->runUntilIdle();
                for (const auto& page : pages()) {
                    auto player = page->playerController()->player();
                    // A page without a player keeps the wait going. A player without an item does
                    // not, and an item holds it up only while its status is Unknown, so one that
                    // failed to load counts as ready too.
                    if (!player) return false;
                    if (auto item = player->currentItem(); item && item->status() == platform::PlayerItem::Status::Unknown) return false;
                }
                // No pages built yet is not ready either; otherwise the loop would pass on an
                // empty grid.
                return !pages().empty();
            },
            20);
        if (!ready) {
            // On a timeout the failure lists the paths requested, which shows how far the lookups
            // came.
            std::string asked;
            for (const auto& request : backend().requests()) asked += " " + request.path;
            ADD_FAILURE() << "pages without loaded players; the back end heard:" << asked;
        }
        return ready;
    }
    // A swipe to the neighbouring page, then the clock on frame by frame until the deceleration
    // has ended: the page change happens there, and a paging swipe decelerates for seconds.
    void swipe(platform::TestDriver::SwipeDirection direction) {
        auto grid = pager->collectionView();
        driver->swipePage(grid, direction);
        // At most 1200 frames, 20 seconds of the manual clock, so a swipe that never settles fails
        // the check below instead of hanging.
        for (int frame = 0; frame < 60 * 20 && grid->isDecelerating(); ++frame) advance(1.0 / 60);
        EXPECT_FALSE(grid->isDecelerating()) << "the swipe never came to rest";
    }
    std::vector<std::shared_ptr<ZOVAPlusScrollViewCell>> pages() const {
        std::vector<std::shared_ptr<ZOVAPlusScrollViewCell>> found;
        if (auto grid = pager->collectionView())
            for (const auto& cell : grid->visibleCells())
                if (auto page = std::dynamic_pointer_cast<ZOVAPlusScrollViewCell>(cell)) found.push_back(page);
        return found;
    }
    // Null when the grid has no cell at that index, so callers check the result before using it.
    std::shared_ptr<ZOVAPlusScrollViewCell> page(std::size_t index) const {
        auto grid = pager->collectionView();
        return grid ? std::dynamic_pointer_cast<ZOVAPlusScrollViewCell>(grid->cellForItem(platform::IndexPath::forItem(index, 0)))
                    : nullptr;
    }
    // The page under the middle of the pager.
    std::optional<std::size_t> shownIndex() const {
        auto grid = pager->collectionView();
        if (!grid) return std::nullopt;
        auto offset = grid->contentOffset();
        // The point is in content coordinates: with pages 800 high and an offset of 800, the
        // middle is at 1200, inside page 1. There is no value when no item lies under it.
        auto path = grid->indexPathForItemAtPoint({offset.x + grid->bounds().width() / 2, offset.y + grid->bounds().height() / 2});
        return path ? std::optional<std::size_t>(path->item()) : std::nullopt;
    }
    bool closed() const { return !host->presentedViewController(); }
    static bool playing(const std::shared_ptr<ZOVAPlusScrollViewCell>& page) {
        // A missing page or player counts as not playing, so a test expecting false should make
        // sure of the page separately.
        auto player = page ? page->playerController()->player() : nullptr;
        return player && player->timeControlStatus() == platform::Player::TimeControlStatus::Playing;
    }

    std::shared_ptr<platform::ScriptedEngine> engine;
    std::shared_ptr<platform::ViewController> host;
    std::shared_ptr<ZOVAPlusScrollPageViewController> pager;
    std::shared_ptr<RecordingPagerDelegate> listener = std::make_shared<RecordingPagerDelegate>();
    int fetchedNotes = 0;

private:
    // Adds to the base fixture's entry a rating inserted in the main context, which entries()
    // needs to record the viewed mark.
    zova::ZovaPlusEntry entry_(std::int64_t id) {
        auto made = entry(id, "Video " + std::to_string(id), std::nullopt, 10);
        made.zovaPlusUserRating = store_->mainObjectContext()->insert<zova::NUVZovaPlusUserRatings>();
        return made;
    }

    // Held for the whole test, since pages ask for their videos at any time. As a member of the
    // derived fixture it is destroyed before the base it was built on.
    std::unique_ptr<zovatest::MediaRoutes> media_;
    std::string bundleFolder_;
    platform::NotificationCenter::Observation fetched_;
};

}  // namespace shortvideopagertest
