// The large card's media choice (cached still, GIF, looping video and its stills) and the compact
// row's picture, on the manual clock with pictures and videos from the local back end.

#include <gtest/gtest.h>

#include "Platform/foundation/URL.hpp"
#include "Platform/media/player/Player.hpp"
#include "Platform/media/player/PlayerLooper.hpp"
#include "Platform/media/playerui/PlayerViewController.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "tests/Zova/discover/tab/spotlights/SpotlightCellTestSupport.hpp"
#include "tests/support/backend/HoldGate.hpp"

namespace spotlightcelltest {

using platform::UserInterfaceStyle;
using zova::CompactFeaturedCollectionViewCell;
using zova::LargeFeaturedCollectionViewCell;

// Each picture address answers with a PNG of its own seed, so comparing pixels tells which address
// a card's picture came from. Video requests are held at videoGate until a test lets them go,
// which gives the test time to look at a card between its request and the finished download.
class SpotlightMediaTest : public SpotlightCellTest {
protected:
    void SetUp() override {
        SpotlightCellTest::SetUp();
        backend().setReply("GET", "/img/light.png", pngReply(1));
        backend().setReply("GET", "/img/dark.png", pngReply(2));
        backend().setReply("GET", "/img/still.png", pngReply(3));
        backend().setReply("GET", "/img/still-dark.png", pngReply(4));
        // The reply string is built from the iterator pair, so zero bytes inside the GIF survive.
        // Built from a C string it would end at the first of them.
        const auto gif = threeFrameGIF();
        backend().setReply("GET", "/img/banner.gif", BackendReply::text(std::string(gif.begin(), gif.end()), "image/gif"));
        // The wildcard covers both the light and the dark clip. The body need not be a movie,
        // because playback is scripted by file URL in scriptVideo; what the tests need from a
        // download is that its file gets written.
        backend().setHandler("GET", "/video/*", videoGate.holding([](const apitest::RecordedRequest&) {
            return BackendReply::text("not really a movie, but bytes to write", "video/mp4");
        }));
    }
    // The gate opens before the base class tears down, because a test may end with a request still
    // held there, as AnInvalidStillKeepsThePictureWhileTheVideoDownloads does. A handler left
    // waiting could hold up the teardown of the back end.
    void TearDown() override {
        videoGate.releaseAll();
        SpotlightCellTest::TearDown();
    }
    // The scripted engine plays the cell's downloaded file for ten seconds a pass.
    void scriptVideo(std::int64_t id) { engine->script(platform::URL::fileURL(videoFile(id)).absoluteString(), {}); }
    // Compares decoded pixels, not files or pointers, so a picture counts as the same whether it
    // came from the cache or the network. A null image gives false and does not crash, which lets
    // the tests poll this inside until() before a picture has arrived.
    static bool same(const std::shared_ptr<platform::Image>& image, std::uint8_t seed) {
        auto bytes = zovatest::testPNG(seed, 6, 4);
        auto expected = platform::Image::imageWithData(bytes);
        return image && expected && image->rgba() == expected->rgba();
    }
    // The card has been laid out once by the time configure chooses its media. Tests that need a
    // step between making and configuring, such as putting a picture in first, call makeCell and
    // configure themselves.
    std::shared_ptr<LargeFeaturedCollectionViewCell> featuredCard(const SpotlightFields& fields, bool featured = true) {
        auto cell = makeCell<LargeFeaturedCollectionViewCell>();
        cell->updateLayout();
        cell->configure(spotlight(fields), featured);
        return cell;
    }
    // All three must hold: a player controller, a looper, and a player view that is not hidden. It
    // says nothing about whether time is running, so tests that care also check the player's rate.
    bool playing(const std::shared_ptr<LargeFeaturedCollectionViewCell>& cell) {
        return cell->playerViewController() && cell->playerLooper() && !cell->playerView()->isHidden();
    }

    // Holds the requests for all video addresses together. GoogleTest makes a new fixture for each
    // test, so its count of arrivals starts at zero there and then adds up over all cases and
    // cards of that test.
    zovatest::HoldGate videoGate;
};

// The stored picture of the appearance, at once and without the network, in both cells; a change
// to dark shows the dark file.
TEST_F(SpotlightMediaTest, CachedStillOfTheAppearanceInBothCells) {
    // The first argument is the kind of file: 0 is the light picture and 1 the dark one. Both are
    // stored under ID 5 before the cells exist, so neither appearance leaves a reason to fetch.
    store_(0, 5, zovatest::testPNG(1, 6, 4));
    store_(1, 5, zovatest::testPNG(2, 6, 4));
    const SpotlightFields fields = SpotlightFields().withID(5).withImage("/img/light.png").withDark("/img/dark.png");
    auto large = featuredCard(fields);
    auto compact = makeCell<CompactFeaturedCollectionViewCell>();
    compact->configure(spotlight(fields), false);
    driver->runUntilIdle();
    EXPECT_TRUE(same(large->imageView()->image(), 1));
    EXPECT_TRUE(same(compact->imageView()->image(), 1));

    // The cells are not configured again. They have to notice the change of appearance themselves
    // and swap the picture from the stored file.
    driver->setAppearance(UserInterfaceStyle::Dark);
    settle(0.1);
    EXPECT_TRUE(same(large->imageView()->image(), 2));
    EXPECT_TRUE(same(compact->imageView()->image(), 2));
    // The back end serves the same seeds at these addresses, so the right pixels alone would not
    // show where they came from. The empty request list is what proves that the files were used.
    EXPECT_TRUE(requestsUnder("/img/").empty());
}

// Turning dark with only the light file stored: both cells fetch the dark picture into its file.
TEST_F(SpotlightMediaTest, TurningDarkFetchesTheMissingDarkFile) {
    store_(0, 6, zovatest::testPNG(1, 6, 4));
    const SpotlightFields fields = SpotlightFields().withID(6).withImage("/img/light.png").withDark("/img/dark.png");
    auto large = featuredCard(fields);
    auto compact = makeCell<CompactFeaturedCollectionViewCell>();
    compact->configure(spotlight(fields), false);
    driver->runUntilIdle();
    ASSERT_TRUE(same(large->imageView()->image(), 1));
    ASSERT_TRUE(same(compact->imageView()->image(), 1));
    // Checked before the turn to dark, so that a dark picture fetched ahead of time would be
    // noticed here and not be mistaken for the fetch that the turn causes.
    EXPECT_TRUE(requestsUnder("/img/").empty());

    driver->setAppearance(UserInterfaceStyle::Dark);
    ASSERT_TRUE(until([&] { return same(large->imageView()->image(), 2) && same(compact->imageView()->image(), 2); }));
    EXPECT_TRUE(platform::FileManager::defaultManager().fileExists(*cached(1, 6)));
    // Both cells lack the same file at the same moment, so the test fixes the address asked for
    // and leaves open how many requests they make between them.
    for (const auto& path : requestsUnder("/img/")) EXPECT_EQ(path, "/img/dark.png");

    // And back: the light file again, nothing fetched.
    backend().clearRequests();
    // The light file stored at the start must still be there: fetching the dark picture writes to
    // kind 1 and leaves kind 0 alone.
    driver->setAppearance(UserInterfaceStyle::Light);
    ASSERT_TRUE(until([&] { return same(large->imageView()->image(), 1) && same(compact->imageView()->image(), 1); }));
    EXPECT_TRUE(requestsUnder("/img/").empty());
}

// Missing files are fetched into the cache: the appearance's URL, under its kind's file.
TEST_F(SpotlightMediaTest, MissingFilesAreFetchedIntoTheCache) {
    struct Case {
        const char* name;
        UserInterfaceStyle style;
        SpotlightFields fields;
        std::string request;
        // The kind follows the appearance and not the field that supplied the address. ID 12 has
        // no light image, so it asks for its alternate and stores that as kind 0; ID 14 asks for
        // its dark alternate and stores that as kind 1.
        int kind;
        std::uint8_t seed;
    } cases[] = {
        {"light: the image", UserInterfaceStyle::Light, SpotlightFields().withID(11).withImage("/img/light.png").withDark("/img/dark.png"),
         "/img/light.png", 0, 1},
        {"light without an image: the alternate", UserInterfaceStyle::Light, SpotlightFields().withID(12).withDark("/img/dark.png").withAlternate("/img/still.png"),
         "/img/still.png", 0, 3},
        {"dark: the dark image", UserInterfaceStyle::Dark, SpotlightFields().withID(13).withImage("/img/light.png").withDark("/img/dark.png"),
         "/img/dark.png", 1, 2},
        {"dark: then the dark alternate", UserInterfaceStyle::Dark,
         SpotlightFields().withID(14).withImage("/img/light.png").withAlternateDark("/img/still-dark.png"), "/img/still-dark.png", 1, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cards from earlier cases would react to the appearance set below. The card of ID 11, for
        // one, would answer the turn to dark in the third case by fetching its missing dark file,
        // and the count of exactly one request would fail.
        removeCells();
        backend().clearRequests();
        driver->setAppearance(c.style);
        auto cell = featuredCard(c.fields);
        ASSERT_TRUE(until([&] { return cell->imageView()->image() != nullptr; }));
        EXPECT_TRUE(same(cell->imageView()->image(), c.seed));
        ASSERT_EQ(requestsUnder("/img/").size(), 1u);
        EXPECT_EQ(requestsUnder("/img/")[0], c.request);
        EXPECT_TRUE(platform::FileManager::defaultManager().fileExists(*cached(c.kind, c.fields.id)));
    }
}

// Without a signed-in learner there is no image cache: nothing is shown and nothing fetched.
TEST_F(SpotlightMediaTest, NoCacheFolderMeansNothingShownOrFetched) {
    // The row is made while a learner is still signed in, so that the sign-out affects the card's
    // configure and not the making of its data.
    auto row = spotlight(SpotlightFields().withID(35).withImage("/img/light.png"));
    zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
    auto cell = makeCell<LargeFeaturedCollectionViewCell>();
    cell->configure(row, true);
    // Nothing is expected to happen, so there is no event to wait for. The pause gives a wrongly
    // started fetch time to reach the back end before the request list is read.
    settle(0.2);
    EXPECT_FALSE(cell->imageView()->image());
    EXPECT_TRUE(requestsUnder("/img/").empty());
}

// A ".gif" animates only in a featured card with motion allowed; ".GIF", a compact row, an
// unfeatured card or reduced motion show its still.
TEST_F(SpotlightMediaTest, OnlyAFeaturedCardAnimatesALowerCaseGIF) {
    // The first case meets all conditions, and each later one breaks a single condition: the
    // letter case of the extension, the featured flag, the motion setting or the cell type. A
    // failure therefore names the rule that broke.
    struct Case {
        const char* name;
        std::string url;
        bool featured, reduceMotion, compact;
        bool animates;
    } cases[] = {
        {"featured .gif", "/img/banner.gif", true, false, false, true},
        {"upper-case .GIF", "/img/banner.GIF", true, false, false, false},
        {"not featured", "/img/banner.gif", false, false, false, false},
        {"motion reduced", "/img/banner.gif", true, true, false, false},
        {"compact row", "/img/banner.gif", true, false, true, false},
    };
    std::int64_t id = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reduceMotion(c.reduceMotion);
        // A new ID for each case keeps files and pictures of earlier cases out of the way. The
        // stored bytes are the same animated GIF each time, so whether it animates is decided by
        // the address, the flags and the cell, not by the file's content.
        store_(0, ++id, threeFrameGIF());
        std::shared_ptr<platform::ImageView> view;
        if (c.compact) {
            auto cell = makeCell<CompactFeaturedCollectionViewCell>();
            // The compact row is told that it is featured and still must show a still, so the flag
            // alone is not enough to make a picture move.
            cell->configure(spotlight(SpotlightFields().withID(id).withImage(c.url)), c.featured);
            view = cell->imageView();
        } else {
            view = featuredCard(SpotlightFields().withID(id).withImage(c.url), c.featured)->imageView();
        }
        ASSERT_TRUE(until([&] { return view->image() != nullptr; }));
        // An animated picture lists its frames, three for this GIF, while a still has an empty
        // list. Zero frames is therefore the expected result for a still and no sign of a failed
        // load, which the line before has ruled out.
        EXPECT_EQ(view->image()->images().size(), c.animates ? 3u : 0u);
    }
    EXPECT_TRUE(requestsUnder("/img/").empty());

    // A damaged stored GIF leaves the picture shown as it was.
    reduceMotion(false);
    // These bytes open with the GIF signature but hold no frame, so the file exists and looks like
    // a GIF until it is decoded.
    store_(0, ++id, platform::Data{'G', 'I', 'F', '8', '9', 'a', 0, 1});
    auto cell = makeCell<LargeFeaturedCollectionViewCell>();
    auto before = platform::Image::imageWithData(zovatest::testPNG(8, 6, 4));
    cell->imageView()->setImage(before);
    cell->configure(spotlight(SpotlightFields().withID(id).withImage("/img/banner.gif")), true);
    settle(0.2);
    // Compares the pointers, so the very same image object must still be in place. Setting an
    // equal copy, or clearing the view and filling it again with a new image, would fail.
    EXPECT_EQ(cell->imageView()->image(), before);
}

// A GIF the content host sends unconverted is kept by the fetcher and animates once in.
TEST_F(SpotlightMediaTest, AFetchedGIFIsKeptAndAnimates) {
    auto cell = featuredCard(SpotlightFields().withID(30).withImage("/img/banner.gif"));
    ASSERT_TRUE(until([&] { return cell->imageView()->image() != nullptr; }));
    EXPECT_EQ(cell->imageView()->image()->images().size(), 3u);
    auto stored = platform::readFile(*cached(0, 30));
    ASSERT_TRUE(stored);
    // The stored file must match byte for byte. Converting the GIF to a PNG on the way in would
    // keep a single frame, and a later load from the cache could no longer animate.
    EXPECT_EQ(*stored, threeFrameGIF());
    // The file keeps the .png name even though it now holds a GIF, so the name of a cached file
    // does not tell its format.
    EXPECT_TRUE(cached(0, 30)->ends_with("Spotlight-30.png"));
}

// A downloaded video plays muted and looping without controls over the picture.
TEST_F(SpotlightMediaTest, ADownloadedVideoLoopsMuted) {
    // The file's presence is what counts as downloaded. Its three bytes are no movie, and the next
    // line scripts the engine for that file's URL, so the content is not what makes it play.
    ASSERT_TRUE(platform::writeFileAtomically(videoFile(40), platform::Data{1, 2, 3}));
    scriptVideo(40);
    auto cell = featuredCard(SpotlightFields().withID(40).withImage("/video/clip.mp4").withAlternate("/img/still.png"));
    EXPECT_FALSE(cell->playerViewController()) << "started from the main queue";
    // configure queues the start and returns, so the player exists only after the queue has run.
    // Checks for a playing card need this step or a poll first.
    driver->runUntilIdle();
    ASSERT_TRUE(playing(cell));
    auto player = cell->playerViewController()->player();
    ASSERT_TRUE(player);
    EXPECT_TRUE(player->isMuted());
    EXPECT_EQ(player->rate(), 1);
    EXPECT_FALSE(cell->playerViewController()->showsPlaybackControls());
    EXPECT_EQ(cell->playerViewController()->view()->superview().get(), cell->playerView().get());
    // At ten seconds a pass, 35 seconds make three full passes and half of a fourth. The check
    // asks for no more than one loop, so it does not depend on exactly when the looper counts. The
    // rate is read again afterwards to show that playback did not stop at the end of a pass.
    for (int second = 0; second < 35; ++second) driver->advance(1);
    EXPECT_GE(cell->playerLooper()->loopCount(), 1) << "it went round";
    EXPECT_EQ(player->rate(), 1);
    EXPECT_EQ(videoGate.arrivals(), 0u) << "played from the file, never fetched";
    EXPECT_TRUE(requestsUnder("/img/").empty());
}

// Not yet downloaded: the appearance's still straight from its URL (not cached), then the video
// once the download wrote its file.
TEST_F(SpotlightMediaTest, AVideoShowsItsStillUntilTheDownloadIsIn) {
    // ID 50 in dark takes its dark alternate, ID 51 in dark has none and falls back to the plain
    // alternate, and ID 52 in light passes over the dark alternate it does have.
    struct Case {
        const char* name;
        UserInterfaceStyle style;
        SpotlightFields fields;
        std::string still;
        std::uint8_t seed;
    } cases[] = {
        {"dark: the dark alternate", UserInterfaceStyle::Dark,
         SpotlightFields().withID(50).withImage("/video/clip.mp4").withDark("/video/clip-dark.mp4").withAlternate("/img/still.png").withAlternateDark("/img/still-dark.png"),
         "/img/still-dark.png", 4},
        {"dark without one: the alternate", UserInterfaceStyle::Dark,
         SpotlightFields().withID(51).withImage("/video/clip.mp4").withDark("/video/clip-dark.mp4").withAlternate("/img/still.png"), "/img/still.png", 3},
        {"light: the alternate", UserInterfaceStyle::Light,
         SpotlightFields().withID(52).withImage("/video/clip.mp4").withAlternate("/img/still.png").withAlternateDark("/img/still-dark.png"),
         "/img/still.png", 3},
    };
    std::size_t downloads = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        removeCells();
        backend().clearRequests();
        driver->setAppearance(c.style);
        scriptVideo(c.fields.id);
        auto cell = featuredCard(c.fields);
        // The gate's count runs on through the cases, so the expected total grows to 1, 2 and 3.
        // Waiting here makes sure that the download is under way and held while the still is
        // examined.
        ASSERT_TRUE(videoGate.waitForArrivals(++downloads));
        ASSERT_TRUE(until([&] { return cell->imageView()->image() != nullptr; }));
        EXPECT_TRUE(same(cell->imageView()->image(), c.seed));
        // Comparing the whole list demands exactly one request as well as the right address. A
        // second fetch of the same still would fail too.
        EXPECT_EQ(requestsUnder("/img/"), std::vector<std::string>{c.still}) << "asked as it is, no resize";
        // The still only bridges the wait. Written to either kind of file, it would be found there
        // later as if it were the spotlight's own cached picture.
        EXPECT_FALSE(platform::FileManager::defaultManager().fileExists(*cached(0, c.fields.id)));
        EXPECT_FALSE(platform::FileManager::defaultManager().fileExists(*cached(1, c.fields.id)));
        EXPECT_FALSE(playing(cell));

        // One card is waiting in each case, so letting a single request go finishes its download.
        // The file is then written and the card starts by itself, without another configure.
        videoGate.releaseOne();
        ASSERT_TRUE(until([&] { return playing(cell); }));
        EXPECT_TRUE(platform::FileManager::defaultManager().fileExists(videoFile(c.fields.id)));
        EXPECT_TRUE(cell->playerViewController()->player()->isMuted());
    }
}

// With no still and no file, the media area stays empty until the video is in.
TEST_F(SpotlightMediaTest, AVideoWithoutStillShowsNothingUntilItPlays) {
    scriptVideo(55);
    auto cell = featuredCard(SpotlightFields().withID(55).withImage("/video/clip.mp4"));
    ASSERT_TRUE(videoGate.waitForArrivals(1));
    // The pause gives a stray picture or an early start time to show up while the download is
    // still held.
    settle(0.2);
    EXPECT_FALSE(cell->imageView()->image());
    EXPECT_FALSE(playing(cell));
    videoGate.releaseOne();
    ASSERT_TRUE(until([&] { return playing(cell); }));
}

// The sizing cells of each layout pass and the shown card ask for the same file: one download,
// and every card still showing that spotlight plays it.
TEST_F(SpotlightMediaTest, CardsWaitingForOneVideoShareItsDownload) {
    scriptVideo(57);
    const auto fields = SpotlightFields().withID(57).withImage("/video/clip.mp4");
    auto sizing = featuredCard(fields);
    auto shown = featuredCard(fields);
    auto reused = featuredCard(fields);
    ASSERT_TRUE(videoGate.waitForArrivals(1));
    store_(0, 58, zovatest::testPNG(1, 6, 4));
    // The card turns to ID 58 after the download of ID 57 has begun, so it was one of the cards
    // waiting for that file. Turning earlier would not test whether the finished download still
    // reaches it.
    reused->prepareForReuse();
    reused->configure(spotlight(SpotlightFields().withID(58).withImage("/img/light.png")), true);
    settle(0.2);
    EXPECT_EQ(videoGate.arrivals(), 1u);
    // Opens the gate for good. A second request arriving late would pass through as well, and the
    // last check on the count would then show it.
    videoGate.releaseAll();
    ASSERT_TRUE(until([&] { return playing(sizing) && playing(shown); }));
    // Drains the starts still queued once the first two cards play, so that a wrong start of the
    // reused card would have happened before it is checked.
    driver->runUntilIdle();
    EXPECT_FALSE(playing(reused)) << "it shows another spotlight now";
    EXPECT_EQ(videoGate.arrivals(), 1u);
}

// Motion reduced or not featured: the alternate still alone, whatever the appearance, and no video.
TEST_F(SpotlightMediaTest, NoMotionMeansTheAlternateStillAndNoVideo) {
    // A real, readable picture with a seed used nowhere else in this test. If a card followed the
    // file address it could load this one, so an empty card shows that the address was refused and
    // not that the file was missing.
    const std::string onDisk = *zova::NUVPersistentService::imagesRootPath() + "/on-disk.png";
    ASSERT_TRUE(platform::writeFileAtomically(onDisk, zovatest::testPNG(9, 6, 4)));
    struct Case {
        const char* name;
        bool reduceMotion, featured;
        std::optional<std::string> alternate;
        bool shows;
    } cases[] = {
        {"motion reduced", true, true, "/img/still.png", true},
        {"not featured", false, false, "/img/still.png", true},
        {"no alternate: emptied", true, true, std::nullopt, false},
        {"a file URL is never read: emptied", true, true, "file://" + onDisk, false},
        {"not a URL: emptied", true, true, "::not a url", false},
    };
    // The spotlights below have a dark alternate as well, yet the expected picture is seed 3, the
    // plain alternate. Run in light, the cases could not tell that the dark one is passed over.
    driver->setAppearance(UserInterfaceStyle::Dark);
    std::int64_t id = 60;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backend().clearRequests();
        reduceMotion(c.reduceMotion);
        auto cell = makeCell<LargeFeaturedCollectionViewCell>();
        // A picture is put in first, so that an empty view afterwards means that configure cleared
        // it. A new cell might simply have had none.
        cell->imageView()->setImage(platform::Image::imageWithData(zovatest::testPNG(8, 6, 4)));
        cell->configure(spotlight(SpotlightFields().withID(++id).withImage("/video/clip.mp4").withDark("/video/clip-dark.mp4").withAlternate(c.alternate).withAlternateDark("/img/still-dark.png")),
                        c.featured);
        if (c.shows) {
            ASSERT_TRUE(until([&] { return same(cell->imageView()->image(), 3); }));
            EXPECT_EQ(requestsUnder("/img/"), std::vector<std::string>{"/img/still.png"});
        } else {
            // Read straight after configure, without running the queue: the view is cleared at
            // once and not when some later result comes in.
            EXPECT_FALSE(cell->imageView()->image());
            settle(0.2);
            EXPECT_TRUE(requestsUnder("/img/").empty());
        }
        driver->runUntilIdle();
        EXPECT_FALSE(playing(cell));
    }
    // The count covers all five cases together, so a single video request from any of them fails
    // the test here.
    EXPECT_EQ(videoGate.arrivals(), 0u);
}

// A still URL that is no http or https address is not fetched while the video downloads; the
// picture shown stays.
TEST_F(SpotlightMediaTest, AnInvalidStillKeepsThePictureWhileTheVideoDownloads) {
    const std::string onDisk = *zova::NUVPersistentService::imagesRootPath() + "/on-disk.png";
    ASSERT_TRUE(platform::writeFileAtomically(onDisk, zovatest::testPNG(9, 6, 4)));
    auto cell = makeCell<LargeFeaturedCollectionViewCell>();
    cell->imageView()->setImage(platform::Image::imageWithData(zovatest::testPNG(8, 6, 4)));
    cell->configure(spotlight(SpotlightFields().withID(70).withImage("/video/clip.mp4").withAlternate("file://" + onDisk)), true);
    ASSERT_TRUE(videoGate.waitForArrivals(1));
    settle(0.2);
    // Seed 8 is the picture put in beforehand. Seed 9 would mean the file on disk was read, and an
    // empty view would mean that this card behaved like the no-motion ones, which are cleared for
    // the same address.
    EXPECT_TRUE(same(cell->imageView()->image(), 8));
    EXPECT_TRUE(requestsUnder("/img/").empty());
}

// A reused cell drops what arrives late for the spotlight it showed before, and the previous
// player stops when the cell is reused or starts another video.
TEST_F(SpotlightMediaTest, ReuseDropsLateResultsAndStopsThePlayer) {
    // The still has a gate of its own, so that the test can be sure both the still and the video
    // of ID 80 are on their way when the cell is reused.
    zovatest::HoldGate stillGate;
    backend().setHandler("GET", "/img/slow.png", stillGate.holding([](const apitest::RecordedRequest&) { return pngReply(6); }));
    scriptVideo(80);
    auto cell = featuredCard(SpotlightFields().withID(80).withImage("/video/clip.mp4").withAlternate("/img/slow.png"));
    ASSERT_TRUE(videoGate.waitForArrivals(1));
    ASSERT_TRUE(stillGate.waitForArrivals(1));

    store_(0, 81, zovatest::testPNG(1, 6, 4));
    cell->prepareForReuse();
    cell->configure(spotlight(SpotlightFields().withID(81).withImage("/img/light.png")), true);
    // Checked with both old requests still held: the stored picture of ID 81 appears during
    // configure and waits for neither of them.
    EXPECT_TRUE(same(cell->imageView()->image(), 1));
    stillGate.releaseAll();
    videoGate.releaseAll();
    // The download is finished and saved even though no card wants it any more. Waiting for the
    // file makes sure the late result has really arrived; without this wait, the checks below
    // could pass simply by being too early.
    ASSERT_TRUE(until([&] { return platform::FileManager::defaultManager().fileExists(videoFile(80)); }));
    settle(0.3);
    driver->runUntilIdle();
    EXPECT_TRUE(same(cell->imageView()->image(), 1)) << "the old still is dropped";
    EXPECT_FALSE(playing(cell)) << "the old video is dropped";

    // Playing, then reused: the player stops and goes.
    ASSERT_TRUE(platform::writeFileAtomically(videoFile(82), platform::Data{1}));
    ASSERT_TRUE(platform::writeFileAtomically(videoFile(83), platform::Data{1}));
    scriptVideo(82);
    scriptVideo(83);
    cell->configure(spotlight(SpotlightFields().withID(82).withImage("/video/clip.mp4")), true);
    driver->runUntilIdle();
    ASSERT_TRUE(playing(cell));
    // The test keeps its own references to the first player and its view, because the cell lets go
    // of both when the next video starts and their end state could not be read otherwise.
    auto first = cell->playerViewController()->player();
    auto firstView = cell->playerViewController()->view();
    // There is no prepareForReuse in between, so starting another video has to stop the first
    // player and take its view out by itself.
    cell->configure(spotlight(SpotlightFields().withID(83).withImage("/video/clip.mp4")), true);
    driver->runUntilIdle();
    ASSERT_TRUE(playing(cell));
    EXPECT_NE(cell->playerViewController()->player(), first) << "a new player per start";
    EXPECT_EQ(first->rate(), 0) << "the previous one stopped";
    EXPECT_FALSE(firstView->superview()) << "and its view removed";
    // One subview after two starts shows that player views do not pile up inside the card.
    EXPECT_EQ(cell->playerView()->subviews().size(), 1u);

    auto second = cell->playerViewController()->player();
    // The checks that follow run without draining the queue, so prepareForReuse has to stop the
    // player, hide its view and clear the picture before it returns.
    cell->prepareForReuse();
    EXPECT_FALSE(cell->playerViewController());
    EXPECT_FALSE(cell->playerLooper());
    EXPECT_TRUE(cell->playerView()->isHidden());
    EXPECT_FALSE(cell->imageView()->image());
    EXPECT_EQ(second->rate(), 0);
}

// A video cell that turns to a still spotlight stops its video.
TEST_F(SpotlightMediaTest, AStillAfterAVideoStopsIt) {
    ASSERT_TRUE(platform::writeFileAtomically(videoFile(90), platform::Data{1}));
    scriptVideo(90);
    auto cell = featuredCard(SpotlightFields().withID(90).withImage("/video/clip.mp4"));
    driver->runUntilIdle();
    ASSERT_TRUE(playing(cell));
    auto player = cell->playerViewController()->player();
    store_(0, 91, zovatest::testPNG(1, 6, 4));
    cell->configure(spotlight(SpotlightFields().withID(91).withImage("/img/light.png")), true);
    // Stopping is immediate, unlike starting, which waits for the queue. Otherwise the old video
    // would go on covering the new picture until the queue next ran.
    EXPECT_FALSE(playing(cell));
    EXPECT_EQ(player->rate(), 0);
    EXPECT_TRUE(same(cell->imageView()->image(), 1));
}

// Pressing shrinks either cell to 0.975 over 0.2 s; letting go brings it back.
TEST_F(SpotlightMediaTest, PressingShrinksAndReleasingRestores) {
    auto large = makeCell<LargeFeaturedCollectionViewCell>();
    auto compact = makeCell<CompactFeaturedCollectionViewCell>();
    // Both cells are handled through their common base class, so the same steps and numbers apply
    // to each.
    for (platform::GridCell* cell : {static_cast<platform::GridCell*>(large.get()), static_cast<platform::GridCell*>(compact.get())}) {
        cell->setHighlighted(true);
        driver->runUntilIdle();
        EXPECT_NEAR(cell->transform().a, 0.975, 1e-9) << "the model at once";
        platform::Clock::shared().advance(0.1);
        // The cell's own transform already holds the end value, while the presentation layer holds
        // what is on screen at this moment. Halfway through it must lie strictly between 0.975 and
        // 1; the exact value is left open, so the animation curve may change.
        const double halfway = cell->layer()->presentation()->transform().m11;
        EXPECT_GT(halfway, 0.975 + 1e-4);
        EXPECT_LT(halfway, 1 - 1e-4);
        // The second tenth completes the 0.2 seconds, and the value on screen now meets the one
        // the cell has held since the press.
        driver->advance(0.1);
        EXPECT_NEAR(cell->layer()->presentation()->transform().m11, 0.975, 1e-6);
        cell->setHighlighted(false);
        driver->advance(0.2);
        EXPECT_NEAR(cell->layer()->presentation()->transform().m11, 1, 1e-6);
        EXPECT_TRUE(cell->transform().isIdentity());
    }
}

}  // namespace spotlightcelltest
