// The short-video page's starts: replay and the foreground resume with their events, the
// analytics state, one player per address, and the captions a start sets up.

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
#include "Platform/ui/core/Application.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "tests/Zova/shortvideo/ui/page/PageTestSupport.hpp"

namespace shortvideopagetest {
namespace {

// Fixture for tests that read what a start leaves behind: captured metrics events, marketing
// analytics calls and the player itself. Its helpers filter the shared logs, so a test sees only
// the entries it asks about.
class PageTrackingTest : public PageTest {
protected:
    // Edits a copy of the session's current details and then installs the copy, so the other
    // details carry over and an object someone already holds does not change under them.
    void setProductAnalytics(bool on) {
        auto details = std::make_shared<zova::NUVLearnerDetails>(*zova::NUVAppSession::sharedSession().learnerDetails());
        details->productAnalyticsEnabled = on;
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
    }
    // The recorded calls of kind State, in the order they were made. The log is shared by the
    // whole process, so a test that counts them clears it first.
    static std::vector<platform::MarketingAnalytics::Call> states() {
        std::vector<platform::MarketingAnalytics::Call> found;
        for (auto& call : platform::MarketingAnalytics::calls())
            if (call.kind == platform::MarketingAnalytics::Kind::State) found.push_back(call);
        return found;
    }
    // Event names for one asset, in captured order. `expected` is only handed to capturedEvents
    // and is not compared with the result: events of other assets, or with no assetID, drop out,
    // so callers check the size themselves. An event without a name shows up as "?".
    std::vector<std::string> namesOf(std::int64_t asset, int expected) {
        std::vector<std::string> names;
        for (auto& event : capturedEvents(expected))
            if (auto id = event.attributes.find("assetID"); id && id->integerValue() == asset) names.push_back(event.name.value_or("?"));
        return names;
    }
    static void post(const char* name) { platform::NotificationCenter::defaultCenter().post(name); }
};

TEST_F(PageTrackingTest, ReplayRecordsTheTapAtOnceAndTheStartAtHalfASecondAndAResumeNoSecondStart) {
    makePage();
    configure(pageEntry(3101));
    withPlayer();
    page->startPlayback(false, false);
    driver->runUntilIdle();
    EXPECT_EQ(namesOf(3101, 1), std::vector<std::string>{"VideoStartedEvent"});
    advance(VideoSeconds / 2);
    page->stopPlayback();
    // The baseline for the tap: taken after the stop, so whatever the first run recorded is
    // already in it and one extra name can only come from replay().
    const auto before = namesOf(3101, 2);  // the viewed step at 10 %

    page->replay();
    EXPECT_FALSE(page->isPlaying());
    auto tapped = namesOf(3101, 3);
    ASSERT_EQ(tapped.size(), before.size() + 1);
    EXPECT_EQ(tapped.back(), "ContentTappedEvent") << "at once, while the page is stopped";
    // 0.4 s and then 0.1 s put one check on each side of the half-second delay: no event may come
    // at 0.4, and the page must be playing at 0.5.
    advance(0.4);
    EXPECT_EQ(namesOf(3101, 3).size(), tapped.size()) << "nothing before the start";
    advance(0.1);
    EXPECT_TRUE(page->isPlaying());
    EXPECT_DOUBLE_EQ(mediaSeconds(), 0) << "replay starts from the beginning";
    auto started = namesOf(3101, 4);
    // One start from startPlayback() and one from the replay.
    EXPECT_EQ(std::count(started.begin(), started.end(), "VideoStartedEvent"), 2);

    // The app leaves and comes back: half a second later it plays on, with no second start.
    post(platform::Application::WillResignActiveNotification);
    // The test pauses the player itself, so the Playing status seen later has to come from the
    // page's answer to the foreground note.
    player()->pause();
    post(platform::ApplicationState::WillEnterForegroundNotification);
    driver->runUntilIdle();
    advance(0.4);
    EXPECT_EQ(player()->timeControlStatus(), platform::Player::TimeControlStatus::Paused);
    advance(0.1);
    EXPECT_EQ(player()->timeControlStatus(), platform::Player::TimeControlStatus::Playing);
    auto resumed = namesOf(3101, 4);
    EXPECT_EQ(std::count(resumed.begin(), resumed.end(), "VideoStartedEvent"), 2) << "the flag is spent";
    EXPECT_EQ(std::count(resumed.begin(), resumed.end(), "ContentTappedEvent"), 1);

    // After close no resume starts anything.
    page->close();
    post(platform::ApplicationState::WillEnterForegroundNotification);
    // Twice the half-second delay, so a resume still scheduled after close would have run by now.
    advance(1);
    EXPECT_EQ(player()->timeControlStatus(), platform::Player::TimeControlStatus::Paused);
}

TEST_F(PageTrackingTest, TheAnalyticsStateGoesOnlyWithProductAnalyticsAndACompleteAsset) {
    // One row per condition: both met, analytics off, principal title missing. Only the first may
    // be tracked, which shows that each condition alone is enough to hold the call back.
    struct Case {
        const char* name;
        bool productAnalytics;
        bool withPrincipalTitle;
        bool tracked;
    };
    // Raised before each use, so the rows run with assets 3201, 3202 and 3203 and no row can match
    // another's id.
    std::int64_t id = 3200;
    for (const Case& c : {Case{"on", true, true, true}, Case{"off", false, true, false}, Case{"no principal title", true, false, false}}) {
        SCOPED_TRACE(c.name);
        // Without this the call tracked in the first row would still be counted in the two rows
        // that expect none.
        platform::MarketingAnalytics::clearCalls();
        setProductAnalytics(c.productAnalytics);
        makePage();
        auto shownEntry = pageEntry(++id);
        // Has to come before configure(), so that the page is handed the entry with its title
        // already gone.
        if (!c.withPrincipalTitle) shownEntry.zovaPlusAsset->setPrincipalAssetTitle(std::nullopt);
        configure(shownEntry);
        withPlayer();
        page->startPlayback(false, false);
        driver->runUntilIdle();
        auto calls = states();
        // An assertion rather than an expectation, because calls[0] is read next and would be out
        // of range on an empty list.
        ASSERT_EQ(calls.size(), c.tracked ? 1u : 0u);
        if (c.tracked) {
            EXPECT_EQ(calls[0].name, "ZOVA+ Video");
            ASSERT_TRUE(calls[0].contextData);
            const auto& data = *calls[0].contextData;
            EXPECT_EQ(data.find("assetid")->textValue(), std::optional<std::string>(std::to_string(id)));
            EXPECT_EQ(data.find("page_title")->textValue(), std::optional<std::string>("Greeting customers"));
            // The principal asset's id is the asset's own plus 1000: in the tracked row, 3201
            // gives "4201".
            EXPECT_EQ(data.find("principal_asset_id")->textValue(), std::optional<std::string>(std::to_string(id + 1000)));
            EXPECT_EQ(data.find("content_id")->textValue(), std::optional<std::string>("ZOVAPLUS"));
            EXPECT_TRUE(data.find("screen_size")) << "over the app's analytics metadata";
        }
        page->stopPlayback();
        page->removeFromSuperview();
    }
}

TEST_F(PageTrackingTest, TheSameAddressTwiceBuildsOnePlayerAndANewOneReplacesIt) {
    makePage();
    configure(pageEntry(3101));
    // The address is set directly, before the page has a parent controller, so it is known but
    // nothing can be built for it yet.
    page->setVideolink(*platform::URL::parse(Video));
    EXPECT_FALSE(player()) << "no parent, no player";
    withPlayer();  // the same address, now with a parent: built
    // Kept for the rest of the test: later calls are compared with this player, and its status is
    // read once more after it has been replaced.
    auto first = player();
    ASSERT_TRUE(first);
    EXPECT_EQ(page->playerController()->parent(), host);
    EXPECT_EQ(page->playerController()->view()->superview(), page->videoView());
    // Repeats the address by both routes, the helper and the bare setter. Neither may build a
    // second player.
    withPlayer();
    page->setVideolink(*platform::URL::parse(Video));
    EXPECT_EQ(player(), first);
    // The first player has to be running before the address changes, or finding it paused
    // afterwards would prove nothing.
    page->startPlayback(false, false);
    driver->runUntilIdle();
    withPlayer(OtherVideo);
    EXPECT_NE(player(), first);
    EXPECT_EQ(first->timeControlStatus(), platform::Player::TimeControlStatus::Paused) << "the old player goes quiet";
    EXPECT_EQ(page->playerController()->view()->superview(), page->videoView());
    // A count of one shows that the old player's view was taken out as well as the new one put in.
    EXPECT_EQ(page->videoView()->subviews().size(), 1u) << "its view is embedded once";
}

TEST_F(PageTrackingTest, AStartAppliesTheStoredSubtitleElseTheFirstCandidateAndAFreshCaptionOutput) {
    // The three rows cover a stored locale the video offers, none stored, and one it does not
    // offer: "fr-FR" is not among the options, so the choice falls back to "en-US".
    struct Case {
        const char* name;
        std::optional<std::string> stored;
        std::optional<std::string> selected;
    };
    for (const Case& c : {Case{"stored", std::string("de-DE"), std::string("de-DE")}, Case{"none stored", std::nullopt, std::string("en-US")},
                          Case{"stored but missing", std::string("fr-FR"), std::string("en-US")}}) {
        SCOPED_TRACE(c.name);
        // The setting outlives a pass of the loop, so every row writes or removes it. Without the
        // removal the second row would still find "de-DE" from the first.
        if (c.stored)
            (void)platform::UserDefaults::standard().set(zova::NUVBCOVVideo::brightCoveSubtitleLocaleSelectionKey(), *c.stored);
        else
            (void)platform::UserDefaults::standard().remove(zova::NUVBCOVVideo::brightCoveSubtitleLocaleSelectionKey());
        makePage();
        configure(pageEntry(3101));
        withPlayer();
        // Read before the start, to show that the start replaces the output instead of reusing
        // this one.
        auto earlier = page->captionOutput();
        page->startPlayback(false, false);
        driver->runUntilIdle();
        auto item = player()->currentItem();
        ASSERT_TRUE(item);
        auto group = item->asset()->mediaSelectionGroup(platform::MediaCharacteristic::Legible);
        ASSERT_TRUE(group);
        auto option = item->currentMediaSelection().selectedMediaOption(*group);
        ASSERT_TRUE(option);
        EXPECT_EQ(option->localeIdentifier, c.selected);
        EXPECT_NE(page->captionOutput(), earlier) << "a fresh output each start";
        EXPECT_TRUE(page->captionOutput()->suppressesPlayerRendering());
        // The cast turns the page into its delegate interface, so that both sides of the
        // comparison are pointers of the same type.
        EXPECT_EQ(page->captionOutput()->delegate().get(), static_cast<platform::PlayerItemLegibleOutputDelegate*>(page.get()));
        page->stopPlayback();
        page->removeFromSuperview();
    }
}

}  // namespace
}  // namespace shortvideopagetest
