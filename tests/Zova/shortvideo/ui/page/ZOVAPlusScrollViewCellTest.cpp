// The short-video page: its set-up, configure, the still, the title's "more", the like button's
// look, playback on the scripted clock engine and the viewing metrics.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Platform/media/player/MediaAsset.hpp"
#include "Platform/media/player/MediaSelection.hpp"
#include "Platform/media/player/MediaSelectionGroup.hpp"
#include "Platform/media/player/MediaSelectionOption.hpp"
#include "Platform/media/player/PlayerItemLegibleOutput.hpp"
#include "Platform/runtime/ApplicationState.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/controls/TextView.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Zova/archive/NUVImageAdditions.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "tests/Zova/shortvideo/ui/page/PageTestSupport.hpp"
#include "tests/support/backend/HoldGate.hpp"

namespace shortvideopagetest {
namespace {

using Category = platform::ContentSizeCategory;

// Long enough to overflow two lines at the page's width, which the truncation test relies on; that
// test also expects the whole string to be handed over untouched.
constexpr const char* LongTitle =
    "Greeting a customer in the first five seconds: eye contact, a smile and one open question that gets the "
    "conversation going, then listening for what they came in for before showing anything at all";

// Adds to the page fixture the steps several tests share: changing the user's text size, enabling
// the buttons and playing a stretch of media time on the scripted clock.
class ZOVAPlusScrollViewCellTest : public PageTest {
protected:
    // Changes only the text size in a copy of the current profile, then runs the driver so that
    // the new size has reached the views before the caller reads them.
    void setCategory(Category category) {
        auto profile = app->profile();
        profile.contentSizeCategory = category;
        app->applyProfile(profile);
        driver->runUntilIdle();
    }
    void setProductAnalytics(bool on) {
        auto details = std::make_shared<zova::NUVLearnerDetails>(*zova::NUVAppSession::sharedSession().learnerDetails());
        details->productAnalyticsEnabled = on;
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
    }
    // What the pager does once the page shows.
    void enableButtons() {
        // A new page has these four buttons disabled, so a test that taps one calls this first.
        for (const auto& button : {page->likeButton(), page->closeButton(), page->fullScreenButton(), page->actionMenuButton()})
            button->setEnabled(true);
    }
    std::vector<platform::MarketingAnalytics::Call> states() {
        std::vector<platform::MarketingAnalytics::Call> found;
        for (auto& call : platform::MarketingAnalytics::calls())
            if (call.kind == platform::MarketingAnalytics::Kind::State) found.push_back(call);
        return found;
    }
    // Playing from `from` seconds, the clock moved on to `to` seconds of media time.
    void playBetween(double from, double to) {
        // With `from` at 0 there is no seek, and playback goes on from where the player stands.
        if (from > 0) {
            player()->seek(platform::MediaTime::fromSeconds(from, 1000));
            driver->runUntilIdle();
        }
        page->startPlayback(false, false);
        // Lets the start take effect before the clock moves. When `from` equals `to`, as in the
        // case from 80 to 80, the loop below does nothing and this is all the playing that
        // happens.
        driver->runUntilIdle();
        // Half a second at a time, so every tick reads its own time.
        for (double at = from; at < to;) {
            // The last step is cut to what is left, so the clock stops at `to` and not beyond it.
            // From 0 to 9.5 makes nineteen steps of 0.5.
            const double step = std::min(0.5, to - at);
            advance(step);
            at += step;
        }
    }
};

// The page clamps the text size for itself and its subviews only; the screen around it keeps what
// the user chose. The first half checks the idle look before any video is configured.
TEST_F(ZOVAPlusScrollViewCellTest, SetUpDisablesTheButtonsAndHoldsTheTextSizeBetweenLargeAndXXXL) {
    makePage();
    for (const auto& button : {page->likeButton(), page->closeButton(), page->fullScreenButton(), page->actionMenuButton()}) {
        ASSERT_TRUE(button);
        EXPECT_FALSE(button->isEnabled()) << "the pager enables them once the page shows";
    }
    EXPECT_FALSE(shown(page->playButtonContainerView()));
    EXPECT_FALSE(shown(page->pauseButtonContainerView()));
    EXPECT_FALSE(shown(page->replayButtonContainerView()));
    EXPECT_FALSE(shown(page->closedCaptionsContainerView()));
    EXPECT_EQ(page->contentTextView()->maximumNumberOfLines(), 2);
    EXPECT_FALSE(page->playerController()->allowsVideoFrameAnalysis());
    EXPECT_FALSE(page->playerController()->showsPlaybackControls());
    EXPECT_FALSE(page->playerController()->allowsPictureInPicturePlayback());
    // The player must not draw captions itself while the page shows them; the full-screen test
    // expects the opposite once full screen is entered.
    EXPECT_TRUE(page->captionOutput()->suppressesPlayerRendering());
    EXPECT_EQ(page->replayButton()->accessibilityLabel(), std::optional<std::string>("Replay"));

    struct Case {
        Category asked, held;
    };
    // Pairs of the size asked for and the size held, with both ends and values beyond them:
    // ExtraSmall is raised to Large, the largest accessibility size is lowered to
    // ExtraExtraExtraLarge, and those between pass unchanged.
    for (const Case& c : {Case{Category::ExtraSmall, Category::Large}, Case{Category::Large, Category::Large},
                          Case{Category::ExtraLarge, Category::ExtraLarge},
                          Case{Category::ExtraExtraExtraLarge, Category::ExtraExtraExtraLarge},
                          Case{Category::AccessibilityExtraExtraExtraLarge, Category::ExtraExtraExtraLarge}}) {
        setCategory(c.asked);
        EXPECT_EQ(page->traitCollection().preferredContentSizeCategory, c.held) << platform::contentSizeCategoryName(c.asked);
        EXPECT_EQ(page->likeCountLabel()->traitCollection().preferredContentSizeCategory, c.held) << "its views follow the page";
        EXPECT_EQ(host->view()->traitCollection().preferredContentSizeCategory, c.asked) << "the screen keeps the user's size";
    }
}

// A missing viewed value must behave like false. The play button stays hidden in all three cases,
// since nothing has tried to start playback yet.
TEST_F(ZOVAPlusScrollViewCellTest, AViewedRatingConfiguresTheStoppedLookWithTheOverlay) {
    struct Case {
        const char* name;
        std::optional<bool> viewed;
        bool stopped;  // replay, overlay and still shown
    };
    for (const Case& c : {Case{"viewed", true, true}, Case{"not viewed", false, false}, Case{"no viewed value", std::nullopt, false}}) {
        SCOPED_TRACE(c.name);
        makePage();
        configure(pageEntry(3101, std::string("Greeting"), 41, c.viewed, false));
        EXPECT_EQ(page->isViewed(), c.stopped);
        EXPECT_EQ(shown(page->replayButtonContainerView()), c.stopped);
        EXPECT_EQ(shown(page->viewedStatusOverlayView()), c.stopped);
        EXPECT_FALSE(shown(page->playButtonContainerView()));
        // The still and the video are compared only for the stopped look, where the still replaces
        // the video.
        if (c.stopped) {
            EXPECT_FALSE(shown(page->videoView()));
            EXPECT_TRUE(shown(page->staticImageView()));
        }
        // Takes the page off the screen before the next case makes its own.
        page->removeFromSuperview();
    }
}

// Three videos follow each other on one page, so each step starts with the picture of the one
// before. The widths tell them apart: 2 for 3101, 9 for 3102, 3 for the late 3103 and 4 for 3104.
TEST_F(ZOVAPlusScrollViewCellTest, TheStillComesFromTheCacheAtOnceElseFetchedAndALateOneForAnotherVideoIsDropped) {
    makePage();
    // Cached: shown during configure, nothing asked of the server.
    zova::NUVImageAdditions::addImageToCache(platform::Image::withPixels(2, 2, platform::Data(16, 200)), *stored(3101),
                                             ZOVAPlusScrollViewCell::StillImageCache);
    auto first = pageEntry(3101);
    first.zovaPlusAsset->setStaticImageURL(backend().baseURL() + "/img/3101.png");
    configure(first);
    // Gives 0 when there is no image, so the width can be polled without a separate null check.
    auto width = [&] { return page->staticImageView()->image() ? page->staticImageView()->image()->width() : 0u; };
    // Read straight after configure, with no waiting for an answer. Both the picture and the empty
    // request list are needed to show that it came from the cache.
    EXPECT_EQ(width(), 2u);
    EXPECT_TRUE(imageRequests().empty());

    // Not cached: fetched from the address for the page's asset.
    backend().setReply("GET", "/img/3102.png", png(9, 9, 16));
    auto second = pageEntry(3102);
    second.zovaPlusAsset->setStaticImageURL(backend().baseURL() + "/img/3102.png");
    configure(second);
    EXPECT_EQ(width(), 2u) << "the earlier still until the answer";
    ASSERT_TRUE(apitest::waitFor([&] { return width() == 9u; }));
    EXPECT_EQ(imageRequests(), (std::vector<std::string>{"/img/3102.png"}));

    // Reused before its answer: the late still of 3103 stays off the page that shows 3104.
    zovatest::HoldGate gate;
    backend().setHandler("GET", "/img/3103.png", gate.holding([](const zova::backend::RecordedRequest&) { return png(3, 5, 9); }));
    auto late = pageEntry(3103);
    late.zovaPlusAsset->setStaticImageURL(backend().baseURL() + "/img/3103.png");
    configure(late);
    // The request has to be on its way before the page is reused; otherwise there would be no late
    // answer to drop.
    ASSERT_TRUE(gate.waitForArrivals(1));
    zova::NUVImageAdditions::addImageToCache(platform::Image::withPixels(4, 4, platform::Data(64, 90)), *stored(3104),
                                             ZOVAPlusScrollViewCell::StillImageCache);
    // The still of 3104 is already cached, so the page gets it without a request and the only
    // answer still to come is the one for 3103.
    configure(pageEntry(3104));
    gate.releaseAll();
    // The stored file shows that the late answer was received and handled; the page must ignore it
    // although the download itself succeeded.
    ASSERT_TRUE(apitest::waitFor([&] { return platform::FileManager::defaultManager().fileExists(*stored(3103)); }));
    // The condition is never true, so this simply waits out 0.3 seconds, giving a wrongly applied
    // still the time to appear. The result is not needed.
    apitest::waitFor([] { return false; }, 0.3);
    EXPECT_EQ(width(), 4u) << "the late still reached the reused page";
}

// Truncation is checked through the laid-out lines and the area kept free for the button, and then
// the same page gets a short title and none at all to see the button go.
TEST_F(ZOVAPlusScrollViewCellTest, ALongTitleTruncatesAtTwoLinesWithMoreAndAShortOneHidesIt) {
    makePage();
    // Records the view and the text of each call, so that both the number of calls and their
    // content can be checked.
    std::vector<std::pair<platform::View*, std::string>> asked;
    page->setMoreButtonClicked([&](const std::shared_ptr<platform::View>& source, const std::string& text) { asked.emplace_back(source.get(), text); });

    configure(pageEntry(3101, std::string(LongTitle)));
    auto description = page->contentTextView();
    auto more = page->moreButton();
    ASSERT_TRUE(shown(more));
    EXPECT_EQ(more->titleForState(platform::ControlState::Normal), std::optional<std::string>("more"));
    auto fragments = description->lineFragments();
    ASSERT_EQ(fragments.size(), 2u);
    EXPECT_TRUE(fragments.back().truncatedGlyphRange);
    // The last line stops before the button: one exclusion rectangle where its title sits.
    ASSERT_EQ(description->exclusionRects().size(), 1u);
    const auto exclusion = description->exclusionRects().front();
    const auto title = more->titleLabel();
    // The free area follows the button's title and not its frame: it starts 5 points after the
    // title's left edge and is 10 points lower than the title. With the button at x 200 and its
    // title at 12 inside it, the area would start at 217.
    EXPECT_DOUBLE_EQ(exclusion.origin.x, more->frame().origin.x + title->frame().origin.x + 5);
    EXPECT_DOUBLE_EQ(exclusion.size.width, title->bounds().size.width);
    EXPECT_DOUBLE_EQ(exclusion.size.height, title->bounds().size.height - 10);
    EXPECT_LE(fragments.back().usedRect.maxX(), exclusion.origin.x + 0.5) << "the text ends before the button";
    EXPECT_TRUE(driver->tap(more));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first, more.get());
    EXPECT_EQ(asked[0].second, LongTitle) << "the pager gets the whole text";

    configure(pageEntry(3102, std::string("Safety first")));
    EXPECT_FALSE(shown(more));
    // The rectangle from the long title is not removed; the short text is laid out with it still
    // in place, which is why the count stays at 1.
    EXPECT_EQ(description->exclusionRects().size(), 1u) << "an earlier rectangle stays";
    configure(pageEntry(3103, std::nullopt));
    EXPECT_EQ(description->text(), "");
    // Called directly because the button is hidden here and the handler itself has to refuse when
    // there is no text.
    page->moreTextTapped(more);
    EXPECT_EQ(asked.size(), 1u) << "no text, no call";
}

// One page goes through all the cases, so the look must change both ways with the state. Missing
// likes count as 0 and a missing liked value as not liked.
TEST_F(ZOVAPlusScrollViewCellTest, TheLikeButtonShowsStateCountAndAWidthNeverUnderSixty) {
    makePage();
    struct Case {
        std::optional<std::int64_t> likes;
        std::optional<bool> liked;
        bool filled;
    };
    // The last count is larger than a signed 32-bit number can hold (2,147,483,647), so it would
    // come out wrong if it were narrowed anywhere on its way to the label.
    for (const Case& c : {Case{std::nullopt, std::nullopt, false}, Case{0, false, false}, Case{41, true, true},
                          Case{2'345'678'901, true, true}}) {
        auto shownEntry = pageEntry(3101, std::string("Greeting"), c.likes, std::nullopt, c.liked);
        configure(shownEntry);
        page->layoutIfNeeded();
        // Formatted by the page's own function, so the test checks that the same text reaches the
        // label, the spoken value and the large content title, and not how the number is written.
        const std::string count = ZOVAPlusScrollViewCell::formattedCount(static_cast<double>(c.likes.value_or(0)));
        SCOPED_TRACE(count);
        EXPECT_EQ(page->likeCount(), c.likes.value_or(0));
        EXPECT_EQ(page->isLiked(), c.filled);
        EXPECT_EQ(page->likeCountLabel()->text(), std::optional<std::string>(count));
        EXPECT_EQ(page->likeAnimatedImage()->image()->name(), c.filled ? "hand.thumbsup.fill" : "hand.thumbsup");
        EXPECT_EQ(page->likeButton()->isSelected(), c.filled);
        EXPECT_EQ(page->likeButton()->accessibilityLabel(), std::optional<std::string>(c.filled ? "Liked" : "Like"));
        EXPECT_EQ(page->likeButton()->accessibilityValue(), std::optional<std::string>(count + " likes"));
        EXPECT_EQ(page->likeButton()->largeContentTitle(), std::optional<std::string>(count));
        const double width = page->likeButtonWidthConstraint()->constant();
        EXPECT_GE(width, ZOVAPlusScrollViewCell::MinimumLikeWidth);
        // Measured with practically unlimited width, which gives the room the count needs without
        // being cut.
        const double fitting = page->likeCountLabel()->sizeThatFits({1e9, page->likeCountLabel()->bounds().size.height}).width;
        // The text gets 20 points of room and the button never falls below 60. A count 30 points
        // wide needs 50 and so gets 60; one of 52 points gets 72.
        EXPECT_DOUBLE_EQ(width, std::max(60.0, fitting + 20));
        EXPECT_LE(fitting, page->likeCountLabel()->bounds().size.width + 0.5) << "the count is never cut";
    }
}

// A start with both arguments true waits half a second on the scripted clock. Both sides of that
// moment are checked, then a close inside the waiting time.
TEST_F(ZOVAPlusScrollViewCellTest, ADelayedStartBeginsAtHalfASecondAndCloseBeforeThenPreventsIt) {
    makePage();
    configure(pageEntry(3101));
    withPlayer();
    page->startPlayback(true, true);
    advance(0.4);
    EXPECT_FALSE(page->isPlaying());
    EXPECT_EQ(player()->timeControlStatus(), platform::Player::TimeControlStatus::Paused);
    // Together with the 0.4 above this reaches exactly 0.5 seconds, the first moment at which
    // playback may run.
    advance(0.1);
    EXPECT_TRUE(page->isPlaying());
    EXPECT_EQ(player()->timeControlStatus(), platform::Player::TimeControlStatus::Playing);
    EXPECT_TRUE(shown(page->videoView()));
    EXPECT_FALSE(shown(page->staticImageView()));
    EXPECT_FALSE(shown(page->viewedStatusOverlayView()));

    page->stopPlayback();
    page->startPlayback(true, true);
    // The close comes at 0.2 seconds, while the second start is still waiting.
    advance(0.2);
    enableButtons();
    EXPECT_TRUE(driver->tap(page->closeButton()));
    EXPECT_EQ(delegate->closes, 1);
    EXPECT_TRUE(page->didCloseButtonTapped());
    // Moves the clock to 1.2 seconds after the start, well past the half second, so a start that
    // was not called off would show itself here.
    advance(1);
    EXPECT_FALSE(page->isPlaying());
    EXPECT_EQ(player()->timeControlStatus(), platform::Player::TimeControlStatus::Paused);
}

// A start can come before the player exists. The autoplay setting decides whether the page waits
// for it or leaves the choice to the user, and it is set before each page is made.
TEST_F(ZOVAPlusScrollViewCellTest, WithoutAPlayerAStartRetriesWithAutoplayAndShowsPlayWithout) {
    // Autoplay on: tried again every half second until the player is there, then it plays.
    setAutoplay(true);
    makePage();
    configure(pageEntry(3101));
    page->startPlayback(false, false);
    driver->runUntilIdle();
    EXPECT_FALSE(shown(page->playButtonContainerView()));
    // Passes the retries at 0.5, 1.0 and 1.5 seconds, none of which finds a player; the page must
    // keep trying after each of them.
    advance(1.6);
    EXPECT_FALSE(page->isPlaying());
    withPlayer();
    // The player arrives at 1.6 seconds, so moving to 2.1 takes in the next retry at 2.0.
    advance(0.5);
    EXPECT_TRUE(page->isPlaying());
    EXPECT_EQ(player()->timeControlStatus(), platform::Player::TimeControlStatus::Playing);
    page->stopPlayback();
    page->removeFromSuperview();

    // Autoplay off: the play button, and no retry later.
    setAutoplay(false);
    makePage();
    configure(pageEntry(3102));
    page->startPlayback(false, false);
    driver->runUntilIdle();
    EXPECT_TRUE(shown(page->playButtonContainerView()));
    withPlayer(OtherVideo);
    // Long enough for four retries, had there been any, and the player is present, so only the
    // missing retry keeps the page still.
    advance(2);
    EXPECT_FALSE(page->isPlaying()) << "no retry without autoplay";

    // Play, replay and full screen without a player ask the pager.
    page->removeFromSuperview();
    makePage();
    configure(pageEntry(3103));
    // The three ways to begin are called directly on a page without a player. Each asks for a
    // reload once, which makes three, and full screen must not be marked as entered.
    page->playButtonPressed(page->playButton());
    page->replay();
    page->showFullScreen();
    EXPECT_EQ(delegate->reloads, 3);
    EXPECT_FALSE(page->isFullScreen());
}

// The pause icon is only a short confirmation: it appears on the tap, fades while the video
// already plays and ends hidden with alpha 0.
TEST_F(ZOVAPlusScrollViewCellTest, PlayFadesThePauseIconOverHalfASecond) {
    // Without autoplay a start before the player is there leaves the play button; then it comes.
    setAutoplay(false);
    makePage();
    configure(pageEntry(3101));
    page->startPlayback(false, false);
    driver->runUntilIdle();
    ASSERT_TRUE(shown(page->playButtonContainerView()));
    withPlayer();
    enableButtons();
    ASSERT_TRUE(driver->tap(page->playButton()));
    auto pause = page->pauseButtonContainerView();
    EXPECT_TRUE(shown(pause));
    EXPECT_FALSE(shown(page->playButtonContainerView()));
    EXPECT_TRUE(page->isPlaying());
    // The first check is halfway through the fade at 0.25 seconds, the second at 0.55, just after
    // its end.
    advance(0.25);
    EXPECT_TRUE(shown(pause)) << "still fading";
    advance(0.3);
    EXPECT_FALSE(shown(pause));
    EXPECT_DOUBLE_EQ(pause->alpha(), 0);
    EXPECT_EQ(player()->timeControlStatus(), platform::Player::TimeControlStatus::Playing);
}

// The same event, the end of the video, has two outcomes: on the page it brings the stopped look,
// and in full screen it rewinds and pauses without touching the page's arrangement.
TEST_F(ZOVAPlusScrollViewCellTest, TheEndShowsReplayAndOverlayAndInFullScreenSeeksToZero) {
    makePage();
    configure(pageEntry(3101));
    withPlayer();
    // Goes one second beyond the length of the video so that the end is certainly reached.
    playBetween(0, VideoSeconds + 1);
    EXPECT_FALSE(page->isPlaying());
    EXPECT_TRUE(shown(page->replayButtonContainerView()));
    EXPECT_TRUE(shown(page->viewedStatusOverlayView()));
    EXPECT_TRUE(shown(page->staticImageView()));
    EXPECT_FALSE(shown(page->videoView()));
    // The action is looked up by name, which ties the button to the method without tapping it.
    EXPECT_EQ(page->replayButton()->actionsForTarget(page.get(), platform::ControlEvent::TouchUpInside),
              std::vector<std::string>{"replay"});

    // Full screen: the player is asked to enter it and picture in picture is allowed; the end
    // goes back to the start there.
    page->showFullScreen();
    driver->runUntilIdle();
    EXPECT_TRUE(page->isFullScreen());
    EXPECT_TRUE(page->playerController()->isFullScreen());
    EXPECT_TRUE(page->playerController()->allowsPictureInPicturePlayback());
    EXPECT_TRUE(page->playerController()->showsPlaybackControls());
    // In full screen the player draws the captions itself, so the suppression from the set-up has
    // to be lifted.
    EXPECT_FALSE(page->captionOutput()->suppressesPlayerRendering());
    // Starts two seconds before the end and runs for three, so the end falls inside the stretch
    // while the page is in full screen.
    player()->seek(platform::MediaTime::fromSeconds(VideoSeconds - 2, 1000));
    player()->play();
    driver->runUntilIdle();
    advance(3);
    EXPECT_DOUBLE_EQ(mediaSeconds(), 0) << "paused at the start";
    EXPECT_EQ(player()->timeControlStatus(), platform::Player::TimeControlStatus::Paused);
    EXPECT_FALSE(shown(page->replayButtonContainerView())) << "stays in the full-screen arrangement";
    page->playerController()->exitFullScreen(false);
    driver->runUntilIdle();
}

// Progress ticks every second against a 100-second video.
TEST_F(ZOVAPlusScrollViewCellTest, TicksRecordViewedAtTenAndCompletedAtSeventyFivePercent) {
    // The times are seconds of a 100-second video and so can be read as percent. `events` holds
    // what must be recorded by `to`, and `triggered` whether the delegate was told.
    struct Case {
        const char* name;
        double from, to;
        bool completedBefore;
        bool viewAs;
        bool withAsset;
        std::vector<std::string> events;
        bool triggered;
        // Three seconds on; the same events unless given.
        std::optional<std::vector<std::string>> later = std::nullopt;
    };
    // The first case stops at 9.5, where the last tick was at 9, and reaches 12.5 after the three
    // extra seconds, so only it gains an event later. The case from 80 to 80 must record both
    // events from a single tick, as neither threshold was passed before.
    const std::vector<Case> cases = {
        {"9 %", 0, 9.5, false, false, true, {}, false, std::vector<std::string>{"ContentViewedEvent"}},
        {"10 %", 0, 10, false, false, true, {"ContentViewedEvent"}, true},
        {"75 %", 0, 75, false, false, true, {"ContentViewedEvent", "ContentCompletedEvent"}, true},
        {"first tick at 80 %", 80, 80, false, false, true, {"ContentViewedEvent", "ContentCompletedEvent"}, true},
        {"already completed", 80, 83, true, false, true, {"ContentViewedEvent"}, true},
        {"view-as mode", 80, 83, false, true, true, {}, false},
        {"no asset", 80, 83, false, false, false, {}, false},
    };
    // The running total of events expected in the store, which is not emptied between cases. After
    // the cases it stands at 2, 4, 7, 10, 12, 12 and 12, video starts included.
    int stored = 0;
    std::int64_t id = 3100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own asset id, 3101 to 3107, by which its events are told from those of
        // earlier cases.
        ++id;
        // The delegate is shared by all cases, so the flag must be lowered before each one or an
        // earlier case would answer for it.
        delegate->triggered = false;
        setViewAsMode(c.viewAs);
        makePage();
        auto shownEntry = pageEntry(id);
        // Set before configure, so the page knows from the start that the completion has been
        // recorded; the case then expects the viewed event alone.
        if (c.completedBefore) shownEntry.zovaPlusAsset->setIsCompleted(true);
        if (!c.withAsset) shownEntry.zovaPlusAsset.reset();
        configure(shownEntry);
        withPlayer();
        playBetween(c.from, c.to);
        EXPECT_TRUE(page->periodicTimeObserver()) << "observers are installed in every case";
        EXPECT_TRUE(page->hasApplicationObservers());
        // Remembers the mode the video was played in, so that the extra three seconds below can
        // run under the same one.
        const bool viewAsWhilePlaying = zova::NUVAppSession::sharedSession().isViewAsMode();
        setViewAsMode(false);  // events are read outside it (it refuses the fence as well)
        // Each start outside view-as mode records its video start too.
        stored += static_cast<int>(c.events.size()) + (c.withAsset && !c.viewAs ? 1 : 0);
        auto tickEvents = [&] {
            std::vector<std::string> found;
            for (auto& event : capturedEvents(stored)) {
                // Video starts are in the store too and are left out here, so only the two
                // progress events are compared.
                if (event.name != std::string("ContentViewedEvent") && event.name != std::string("ContentCompletedEvent")) continue;
                if (event.attributes.find("assetID")->integerValue() != id) continue;
                EXPECT_EQ(event.attributes.find("principalAssetID")->integerValue(), id + 1000);
                EXPECT_EQ(event.attributes.find("sourceType")->textValue(), std::optional<std::string>("ZOVAPLUS"));
                found.push_back(*event.name);
            }
            // Captures run on a concurrent queue: the store's order is not the capture's.
            std::sort(found.begin(), found.end());
            return found;
        };
        auto wanted = c.events;
        std::sort(wanted.begin(), wanted.end());
        EXPECT_EQ(tickEvents(), wanted);
        EXPECT_EQ(delegate->triggered, c.triggered);
        if (c.withAsset) {
            // The asset's own flags have to agree with the events: viewed from 10 seconds on,
            // completed from 75, and neither changed in view-as mode. A completion from before
            // stays.
            EXPECT_EQ(shownEntry.zovaPlusAsset->isViewedPartially().value_or(false), !c.viewAs && c.to >= 10);
            EXPECT_EQ(shownEntry.zovaPlusAsset->isCompleted().value_or(false), c.completedBefore || (!c.viewAs && c.to >= 75));
        }
        // The count of writes goes on over all the cases, so only its growth from here is
        // compared.
        const int writes = delegate->triggerWrites;
        // Must come before the clock moves; otherwise the view-as case would record events during
        // the extra time.
        setViewAsMode(viewAsWhilePlaying);
        advance(1.5);
        advance(1.5);
        setViewAsMode(false);
        auto later = c.later.value_or(c.events);
        std::sort(later.begin(), later.end());
        // Adds just the events gained in the extra time: 1 for the first case and 0 for the
        // others. The total must be right before the store is read again.
        stored += static_cast<int>(later.size() - c.events.size());
        EXPECT_EQ(tickEvents(), later) << "each step once";
        // The delegate is written to once more only if a new event came; ticks after a recorded
        // step must not tell it again.
        EXPECT_EQ(delegate->triggerWrites, writes + (later.size() > c.events.size() ? 1 : 0));
        // Playback ends before the page leaves the screen, so that no tick of this case can fall
        // into the next one.
        page->stopPlayback();
        page->removeFromSuperview();
        setViewAsMode(false);
    }
}

}  // namespace
}  // namespace shortvideopagetest
