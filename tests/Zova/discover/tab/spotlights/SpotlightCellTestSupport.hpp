/*
 * Builds the surroundings in which the spotlight cell tests run and takes them down again. The
 * fixture replaces shared objects of the process (session, clock, media engine, application) in
 * SetUp() and restores or clears them in TearDown(), so both halves have to be changed together. A
 * test usually describes a spotlight with SpotlightFields, turns it into a stored row with
 * spotlight(), loads a cell with makeCell() and then configures and measures it. Animations and
 * timers follow the manual clock through the driver, while network work needs real time and is
 * awaited with until() or settle().
 */
#pragma once
// The spotlight cells in a phone window on the manual clock, a signed-in learner with empty image
// and video folders, spotlights in a real store, pictures and videos served by the local back end
// and the scripted media engine playing what the cells start.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/media/engine/MediaEngine.hpp"
#include "Platform/media/scripted/ScriptedEngine.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/animation/Animation.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/core/Accessibility.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/TestDriver.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/discover/data/NUVDiscoverEntities.hpp"
#include "Zova/discover/data/NUVSpotlight.hpp"
#include "Zova/discover/tab/CompactFeaturedCollectionViewCell.hpp"
#include "Zova/discover/tab/DiscoverTabRegistration.hpp"
#include "Zova/discover/tab/LargeFeaturedCollectionViewCell.hpp"
#include "Zova/store/NUVPersistentService.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "tests/Platform/ui/GifTestData.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tests/support/backend/TestImages.hpp"

namespace spotlightcelltest {

using apitest::BackendReply;

// A 6 by 4 picture; different seeds let a test tell one served picture from another. The body is
// built from iterators, so zero bytes inside the PNG do not cut it short.
inline BackendReply pngReply(std::uint8_t seed) {
    auto bytes = zovatest::testPNG(seed, 6, 4);
    return BackendReply::text(std::string(bytes.begin(), bytes.end()), "image/png");
}

// Three frames of 2 × 2: red, green, blue.
inline platform::Data threeFrameGIF() {
    std::vector<gifdata::GifFrame> frames;
    // The four equal entries are the pixels of one frame, so a single pixel is enough to tell
    // which frame is showing.
    for (std::uint8_t colour : {1, 2, 3}) frames.push_back({0, 0, 2, 2, {colour, colour, colour, colour}, 10, 1});
    return gifdata::gif(2, 2, frames);
}

// The fields of a spotlight a test sets; paths are made absolute on the back end.
struct SpotlightFields {
    // Without any setter a spotlight has ID 1, the title "Own title" and nothing else. Tests that
    // need several distinct spotlights have to give them IDs.
    std::int64_t id = 1;
    std::optional<std::string> title = "Own title";
    std::optional<std::string> alternateTitle;
    std::optional<bool> useContentTitle;
    std::optional<std::string> eyebrow;
    std::optional<std::string> image, dark, alternate, alternateDark;

    using Text = std::optional<std::string>;
    // Each setter works on a copy and returns it, so calls can be chained and a shared base stays
    // unchanged. Passing std::nullopt to a text setter clears the field, the default title
    // included; the content title flag takes a plain bool and stays unset only when its setter is
    // not called.
    SpotlightFields withID(std::int64_t v) const { auto f = *this; f.id = v; return f; }
    SpotlightFields withTitle(Text v) const { auto f = *this; f.title = std::move(v); return f; }
    SpotlightFields withAlternateTitle(Text v) const { auto f = *this; f.alternateTitle = std::move(v); return f; }
    SpotlightFields withUseContentTitle(bool v) const { auto f = *this; f.useContentTitle = v; return f; }
    SpotlightFields withEyebrow(Text v) const { auto f = *this; f.eyebrow = std::move(v); return f; }
    SpotlightFields withImage(Text v) const { auto f = *this; f.image = std::move(v); return f; }
    SpotlightFields withDark(Text v) const { auto f = *this; f.dark = std::move(v); return f; }
    SpotlightFields withAlternate(Text v) const { auto f = *this; f.alternate = std::move(v); return f; }
    SpotlightFields withAlternateDark(Text v) const { auto f = *this; f.alternateDark = std::move(v); return f; }
};

class SpotlightCellTest : public apitest::ApiTest {
protected:
    // A fixed starting time, so timestamps and animation times come out the same on each run.
    static constexpr platform::Date start{2'000'000'000.5};

    void SetUp() override {
        ApiTest::SetUp();
        auto details = apitest::learner(4711, "token-4711");
        details->preferredLocaleCode = "en_US";
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
        // The results are ignored on purpose, as a folder that does not exist yet is no failure.
        // Files left by an earlier test would otherwise pass for cached pictures or videos.
        for (auto root : {zova::NUVPersistentService::imagesRootPath(), zova::NUVPersistentService::videosRootPath()})
            if (root) (void)platform::FileManager::defaultManager().removeItem(*root);
        (void)zova::NUVPersistentService::imagesRootPath();  // made again, empty
        (void)zova::NUVPersistentService::videosRootPath();
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        // The entities have to be in the builder before the store is made from it. The ASSERT ends
        // SetUp() here if registering fails.
        ASSERT_TRUE(zova::registerDiscoverEntities(builder));
        store = std::make_unique<zova::NUVPersistentStore>(builder);

        // The clock is switched before the application, window and driver exist, so nothing they
        // schedule starts out on system time.
        platform::Clock::shared().useManualTime(start);
        engine = platform::ScriptedEngine::make();
        platform::MediaEngine::setDefault(engine);
        app = std::make_shared<platform::Application>();
        platform::Application::setShared(app);
        // The profile is set before the window is made, so the window starts with the phone's size
        // and traits. Tests may apply another one later.
        app->applyProfile(platform::DeviceProfile::phone());
        window = std::make_shared<platform::Window>();
        window->makeKeyAndVisible();
        driver = std::make_unique<platform::TestDriver>(app);
        // makeCell() loads cells by layout name, so the layouts must be registered before any test
        // body runs.
        zova::registerSpotlightCellLayouts();
        driver->runUntilIdle();
    }
    void TearDown() override {
        // Running fetches are stopped first, so none of them finishes into cells or a window that
        // are being released below.
        zova::NUVNetworkImageFetcher::sharedInstance().cancelAllRunningTasks();
        cells.clear();
        // Runs what releasing the cells has queued while the driver, the window and the
        // application are still there.
        driver->runUntilIdle();
        driver.reset();
        window.reset();
        platform::Application::setShared(nullptr);
        app.reset();
        // Work run here can queue more work, so the loop goes on until a pass has nothing left to
        // run. It comes before the engine and the store go away, as late blocks may still use
        // them.
        while (platform::RunLoop::main().drainOnce() > 0) {
        }
        platform::MediaEngine::setDefault(nullptr);
        engine.reset();
        platform::Accessibility::shared().reset();
        platform::Clock::shared().useSystemTime();
        // Released after the cells and the window, because the cells were configured with rows
        // from this store's context.
        store.reset();
        ApiTest::TearDown();
    }

    std::optional<std::string> url(const std::optional<std::string>& path) {
        if (!path) return std::nullopt;
        // A path such as "/a.png" gets the back end's address in front. Anything with a colon
        // already has a scheme and passes through unchanged, and an absent path stays absent, so
        // the row's URL is unset too.
        if (path->find(':') != std::string::npos) return path;  // another scheme, as given
        return backend().baseURL() + *path;
    }
    std::shared_ptr<zova::NUVSpotlight> spotlight(const SpotlightFields& f) {
        // Each call inserts a new row, even for fields used before. The row is not saved here; it
        // lives in the main context until the store is released.
        auto row = store->mainObjectContext()->insert<zova::NUVSpotlight>();
        row->setSpotlightID(f.id);
        row->setTitle(f.title);
        row->setAlternateTitle(f.alternateTitle);
        row->setUseContentTitle(f.useContentTitle);
        row->setEyeBrowTitle(f.eyebrow);
        row->setImageURL(url(f.image));
        row->setDarkImageURL(url(f.dark));
        row->setAlternateImageURL(url(f.alternate));
        row->setAlternateDarkImageURL(url(f.alternateDark));
        return row;
    }

    // A cell from its layout, in the window at the width a phone's section gives it.
    template <class Cell>
    std::shared_ptr<Cell> makeCell(double width = 335) {
        auto objects = platform::LayoutResource::load(Cell::LayoutName, nullptr);
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function returns
        // a cell. On failure the caller gets null.
        EXPECT_FALSE(objects.empty());
        // The cell is the last of the layout's top-level objects; the cast gives null when that
        // object is of another type.
        auto cell = objects.empty() ? nullptr : std::dynamic_pointer_cast<Cell>(objects.back());
        EXPECT_TRUE(cell);
        if (!cell) return cell;
        // The height stays 0 until measure() works it out, so frames read before that are of no
        // use.
        cell->setFrame({20, 100, width, 0});
        window->addSubview(cell);
        cells.push_back(cell);
        driver->runUntilIdle();
        return cell;
    }
    // Earlier cells leave the window (they would follow its trait changes).
    void removeCells() {
        // Takes the cells out of the window but leaves them in the list, so they stay alive until
        // TearDown().
        for (const auto& cell : cells) cell->removeFromSuperview();
    }
    // Lays the cell out at its width and the height it measures.
    template <class Cell>
    platform::Size measure(const std::shared_ptr<Cell>& cell) {
        // Priority 1000 holds the width as given, while 50 for the height is weak enough for the
        // contents to win over the 0.
        auto size = cell->systemLayoutSizeFitting({cell->frame().size.width, 0}, 1000, 50);
        cell->setFrame({cell->frame().origin.x, cell->frame().origin.y, cell->frame().size.width, size.height});
        // The layout pass comes after the new frame is set, so on return the subviews' frames
        // belong to the measured size.
        cell->layoutIfNeeded();
        return size;
    }

    static std::optional<std::string> cached(std::int64_t type, std::int64_t id) {
        return zova::NUVNetworkImageFetcher::sharedInstance().imagePathForType(type, id);
    }
    static void store_(std::int64_t type, std::int64_t id, const platform::Data& bytes) {
        // Puts a picture where the fetcher looks for it, as if it had been downloaded before. The
        // path is dereferenced, so the type and ID must be ones for which cached() gives a path.
        ASSERT_TRUE(platform::writeFileAtomically(*cached(type, id), bytes));
    }
    std::string videoFile(std::int64_t id, const std::string& extension = "mp4") {
        // ID 7 with the default extension gives "Spotlight-7.mp4" in the videos folder. This only
        // builds the name; no file is made.
        return *zova::NUVPersistentService::videosRootPath() + "/Spotlight-" + std::to_string(id) + "." + extension;
    }
    static void reduceMotion(bool on) {
        // Changes one switch in a copy of the current settings, so the others keep their values;
        // TearDown() resets them all.
        auto settings = platform::Accessibility::shared().settings();
        settings.reduceMotion = on;
        platform::Accessibility::shared().setSettings(settings);
    }
    std::vector<std::string> requestsUnder(const std::string& prefix) {
        std::vector<std::string> paths;
        for (auto& request : backend().requests())
            if (request.path.rfind(prefix, 0) == 0) paths.push_back(request.path);
        return paths;
    }
    // Real time for the loopback and the fetcher's queue; the manual clock does not move.
    static bool until(const std::function<bool()>& done, double seconds = 5) { return apitest::waitFor(done, seconds); }
    // The condition is never true, so this waits out the whole time. It is for showing that
    // something does not happen, where until() would have nothing to wait for.
    static void settle(double seconds = 0.3) { (void)apitest::waitFor([] { return false; }, seconds); }

    std::unique_ptr<zova::NUVPersistentStore> store;
    std::shared_ptr<platform::ScriptedEngine> engine;
    std::shared_ptr<platform::Application> app;
    std::shared_ptr<platform::Window> window;
    std::unique_ptr<platform::TestDriver> driver;
    // Keeps the cells from makeCell() alive even when they have left the window or a test has
    // dropped its own pointer.
    std::vector<std::shared_ptr<platform::View>> cells;
};

}  // namespace spotlightcelltest
