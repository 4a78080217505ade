/*
 * Checks what a tap on the page's like button does to the page's own state and to the things
 * around it: the stored rating records, the metrics events, the saved-content like row, the host's
 * flag and the haptics. A test inserts a video, shows it, calls the tap handler and then reads the
 * results. Page and record changes are checked straight after the tap, while events are waited for
 * because they are stored later. The records are the same objects the page was given, so their
 * changes show without a new fetch.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Accessibility.hpp"
#include "tests/Zova/shortvideo/ui/page/ZOVAPlusScrollViewCellExtrasTestSupport.hpp"
#include "Zova/discover/data/Asset.hpp"
#include "Zova/discover/data/NUVUserContentState.hpp"
#include "Platform/ui/images/Image.hpp"

namespace {

using zova::ZOVAPlusScrollViewCell;

class ZOVAPlusScrollViewCellLikesTest : public pageextrastest::PageExtrasTest {
protected:
    // The key must be built from the same parts video() uses: the ID, ten times the ID and "ZP-"
    // with the ID. The first value of the pair is the like; a video with no row reads as (false,
    // false), just like one whose like was undone.
    std::pair<bool, bool> likeRow(std::int64_t id) {
        return zova::DiscoverPersistentService::assetWithLikeState(
            zova::Asset::keyForm(zova::AssetType::ZovaPlus, id, id * 10, "ZP-" + std::to_string(id)));
    }
    // Calls the handler directly with the page's own button, skipping touch delivery. The handler
    // runs to its end before the next check.
    void tapLike(ZOVAPlusScrollViewCell& cell) { cell.onTapLikeButton(cell.likeButton()); }
    // The asserts guard the dereferences that follow them. A failed one leaves only this helper,
    // so the calling test goes on with the failure recorded.
    static void expectAttributes(const storedeventstest::StoredEvent& event, std::int64_t assetID, std::int64_t principalAssetID) {
        ASSERT_TRUE(event.attributes.find("assetID"));
        EXPECT_EQ(event.attributes.find("assetID")->integerValue(), assetID);
        ASSERT_TRUE(event.attributes.find("principalAssetID"));
        EXPECT_EQ(event.attributes.find("principalAssetID")->integerValue(), principalAssetID);
        ASSERT_TRUE(event.attributes.find("sourceType"));
        EXPECT_EQ(event.attributes.find("sourceType")->textValue(), "ZOVAPLUS");
    }
};

// The value is divided by its unit and rounded up, not to nearest: 1001 gives 1.001 and so "1.1K".
// Exact multiples drop the decimal (12000 is "12K"), but a value that rounds up to a whole keeps
// it (1999 is "2.0K"). The unit is picked before rounding, so 999999 stays in thousands as
// "1000.0K". Values below 1000, negatives included, are printed as they are.
TEST_F(ZOVAPlusScrollViewCellLikesTest, CompactCountRoundsUpToOneDecimal) {
    struct Case {
        double count;
        const char* text;
    } cases[] = {
        {0, "0"},           {999, "999"},        {12.5, "12.5"},      {-5, "-5"},          {1000, "1K"},
        {1050, "1.1K"},     {1001, "1.1K"},      {1100, "1.1K"},      {1999, "2.0K"},      {12000, "12K"},
        {12345, "12.4K"},   {999999, "1000.0K"}, {1000000, "1M"},     {1234567, "1.3M"},   {2500000, "2.5M"},
        {3000000, "3M"},    {2300000, "2.3M"},   {1000000000, "1000M"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(ZOVAPlusScrollViewCell::formattedCount(c.count), c.text);
    }
}

// 41 → 42 with a like event, back to 41 with an unlike: the page, the stored records (changed in
// place), the host's flag and one notification per tap.
TEST_F(ZOVAPlusScrollViewCellLikesTest, ALikeAndItsUndoReachTheRecordsTheEventsAndTheHost) {
    auto cell = page();
    ASSERT_TRUE(cell);
    auto shown = video({.likes = 41, .liked = false});
    show(*cell, shown);
    ASSERT_EQ(cell->likeCount(), 41);

    tapLike(*cell);
    EXPECT_TRUE(cell->isLiked());
    EXPECT_EQ(cell->likeCount(), 42);
    EXPECT_EQ(cell->likeCountLabel()->text(), "42");
    EXPECT_EQ(shown.zovaPlusRating->likes(), 42);
    EXPECT_EQ(shown.zovaPlusUserRating->liked(), true);
    // Pending changes show that the tap edited the inserted record itself and left the saving to
    // someone else.
    EXPECT_TRUE(shown.zovaPlusRating->hasChanges()) << "changed in place, not saved";
    EXPECT_TRUE(host->triggered);
    EXPECT_EQ(likeNotifications, 1);
    auto events = likeEventsOnce(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "VideoLikedEvent");
    expectAttributes(events[0], 3101, 31010);

    // Lowered so that the check after the second tap proves a new raise and does not read the one
    // from the first.
    host->triggered = false;
    tapLike(*cell);
    EXPECT_FALSE(cell->isLiked());
    EXPECT_EQ(cell->likeCount(), 41);
    EXPECT_EQ(cell->likeCountLabel()->text(), "41");
    EXPECT_EQ(shown.zovaPlusRating->likes(), 41);
    EXPECT_EQ(shown.zovaPlusUserRating->liked(), false);
    EXPECT_TRUE(host->triggered);
    EXPECT_EQ(likeNotifications, 2);
    events = likeEventsOnce(2);
    ASSERT_EQ(events.size(), 2u);
    // The test does not rely on the order of the two events: it takes whichever one is the unlike.
    // If neither is, the name check on the next line fails.
    const auto& undo = events[0].name == std::string("VideoRevertLikedEvent") ? events[0] : events[1];
    EXPECT_EQ(undo.name, "VideoRevertLikedEvent");
    expectAttributes(undo, 3101, 31010);
}

// The stored count follows the page's taps whatever records are missing, and never goes below 0;
// the page's own count stays at 0 on an unlike at 0. Each row: the taps' events and the counts
// after each tap.
TEST_F(ZOVAPlusScrollViewCellLikesTest, TheStoredCountNeverInflatesNorGoesNegative) {
    // The three lists run in step, one entry per tap. An empty stored count marks a video without
    // a rating record, where only the page's own count can be checked.
    struct Case {
        const char* name;
        std::optional<std::int64_t> likes;
        std::optional<bool> liked;
        std::vector<std::int64_t> pageCounts;
        std::vector<std::optional<std::int64_t>> storedCounts;
        std::vector<const char*> events;
    } cases[] = {
        // Without the learner's rating record the page's state tells a like from an unlike.
        {"no user rating", 5, std::nullopt, {6, 5, 6}, {6, 5, 6}, {"VideoLikedEvent", "VideoRevertLikedEvent", "VideoLikedEvent"}},
        {"liked at zero", 0, true, {0, 1}, {0, 1}, {"VideoRevertLikedEvent", "VideoLikedEvent"}},
        {"no rating record", std::nullopt, false, {1, 0}, {std::nullopt, std::nullopt}, {"VideoLikedEvent", "VideoRevertLikedEvent"}},
    };
    std::int64_t id = 3200;
    auto cell = page();
    ASSERT_TRUE(cell);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own ID, from 3201 on, so its records cannot be mistaken for those of
        // an earlier case on the same page.
        auto shown = video({.id = ++id, .likes = c.likes, .liked = c.liked});
        show(*cell, shown);
        // Events pile up in one store across the cases, so each case counts from here. The first
        // case stores three, so the second starts at 3 and waits for 4 after its first tap.
        const auto before = likeEvents().size();
        for (std::size_t tap = 0; tap < c.pageCounts.size(); ++tap) {
            SCOPED_TRACE(tap);
            tapLike(*cell);
            EXPECT_EQ(cell->likeCount(), c.pageCounts[tap]);
            if (shown.zovaPlusRating) {
                EXPECT_EQ(shown.zovaPlusRating->likes(), c.storedCounts[tap]);
            }
            if (shown.zovaPlusUserRating) {
                EXPECT_EQ(shown.zovaPlusUserRating->liked(), cell->isLiked());
            }
            auto events = likeEventsOnce(before + tap + 1);
            ASSERT_EQ(events.size(), before + tap + 1);
            // Takes the expected names up to and including this tap: at tap 1 of the first case
            // these are one like and one unlike.
            std::vector<std::string> stored, expected(c.events.begin(), c.events.begin() + static_cast<std::ptrdiff_t>(tap) + 1);
            for (std::size_t i = before; i < events.size(); ++i) stored.push_back(events[i].name.value_or(""));
            // Both lists are sorted, so the comparison covers which events were stored and how
            // often, but not their order.
            std::sort(stored.begin(), stored.end());
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(stored, expected);
        }
    }
}

// No asset ID: the event goes with "assetID" 0 and the metrics rules drop it; the records, the
// host and the notification still follow the tap.
TEST_F(ZOVAPlusScrollViewCellLikesTest, AVideoWithoutAnIDRecordsNoEventButStillCounts) {
    auto cell = page();
    ASSERT_TRUE(cell);
    auto shown = video({.id = 0, .likes = 3, .liked = false});
    show(*cell, shown);
    tapLike(*cell);
    // An event that should not exist cannot be waited for, so the queues get time to deliver one
    // before the store is checked.
    settle();
    EXPECT_TRUE(likeEvents().empty());
    EXPECT_EQ(shown.zovaPlusRating->likes(), 4);
    EXPECT_EQ(likeNotifications, 1);
    EXPECT_TRUE(host->triggered);
}

// View-as mode: a tap changes and redraws nothing.
TEST_F(ZOVAPlusScrollViewCellLikesTest, ViewAsModeChangesNothing) {
    auto cell = page();
    ASSERT_TRUE(cell);
    auto shown = video({.likes = 41, .liked = false, .saved = true});
    show(*cell, shown);
    // The label and image are captured before the tap. The image is compared for being the same
    // one, so setting a new image on the view would count as a redraw.
    const auto label = cell->likeCountLabel()->text();
    const auto image = cell->likeAnimatedImage()->image();
    // Turned on after the page is filled, so the tap itself has to notice the mode.
    viewAs();
    tapLike(*cell);
    settle();
    EXPECT_FALSE(cell->isLiked());
    EXPECT_EQ(cell->likeCount(), 41);
    EXPECT_EQ(cell->likeCountLabel()->text(), label);
    EXPECT_EQ(cell->likeAnimatedImage()->image(), image) << "redrawn";
    EXPECT_EQ(shown.zovaPlusRating->likes(), 41);
    EXPECT_EQ(shown.zovaPlusUserRating->liked(), false);
    EXPECT_FALSE(host->triggered);
    EXPECT_EQ(likeNotifications, 0);
    EXPECT_TRUE(platform::ImpactFeedbackGenerator::played().empty());
    // View-as is ended before the like row is looked up, so the lookup runs in the normal mode.
    zova::NUVAppSession::sharedSession().setViewAsSelection(nullptr);
    EXPECT_EQ(likeRow(3101), std::make_pair(false, false));
}

// A saved video's like row follows each tap; an unsaved one's is never written.
TEST_F(ZOVAPlusScrollViewCellLikesTest, OnlyASavedVideoUpdatesItsLikeRow) {
    auto cell = page();
    ASSERT_TRUE(cell);
    // Three taps on the same video check that its row turns on, off and on again, and the final
    // state stays liked for the row count below.
    show(*cell, video({.id = 3101, .likes = 7, .liked = false, .saved = true}));
    tapLike(*cell);
    EXPECT_EQ(likeRow(3101), std::make_pair(true, false));
    tapLike(*cell);
    EXPECT_EQ(likeRow(3101), std::make_pair(false, false));
    tapLike(*cell);
    EXPECT_EQ(likeRow(3101), std::make_pair(true, false));

    show(*cell, video({.id = 3102, .likes = 7, .liked = false, .saved = false}));
    tapLike(*cell);
    EXPECT_TRUE(cell->isLiked());
    EXPECT_EQ(likeRow(3102), std::make_pair(false, false));
    // The fetch has no filter, so it counts the rows of both videos. One row after three taps on
    // the saved video also shows that its row is reused and not added again.
    auto rows = main()->fetch<zova::NUVLikedContent>(platform::Fetch<zova::NUVLikedContent>());
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->size(), 1u) << "only the saved video has a like row";
}

// Reduced motion: one haptic at once and no burst. Otherwise the ring bursts and the haptic
// comes with the sparks 0.2 s later. An unlike plays neither.
TEST_F(ZOVAPlusScrollViewCellLikesTest, ReducedMotionTradesTheBurstForOneHaptic) {
    auto cell = page();
    ASSERT_TRUE(cell);
    auto settings = platform::Accessibility::shared().settings();
    settings.reduceMotion = true;
    platform::Accessibility::shared().setSettings(settings);
    show(*cell, video({.id = 3101}));
    tapLike(*cell);
    ASSERT_EQ(platform::ImpactFeedbackGenerator::played().size(), 1u);
    EXPECT_EQ(platform::ImpactFeedbackGenerator::played()[0].style, platform::ImpactFeedbackGenerator::Style::Medium);
    EXPECT_TRUE(cell->circleAnimationView()->isHidden()) << "no ring";
    // A full second goes well past the 0.2 s at which the normal animation plays its haptic, so a
    // second, delayed one would be counted here.
    advance(1);
    EXPECT_EQ(platform::ImpactFeedbackGenerator::played().size(), 1u);
    ASSERT_TRUE(cell->likeAnimatedImage()->image());
    EXPECT_EQ(cell->likeAnimatedImage()->image()->name(), "hand.thumbsup.fill");
    tapLike(*cell);
    advance(1);
    EXPECT_EQ(platform::ImpactFeedbackGenerator::played().size(), 1u) << "an unlike plays nothing";

    // The haptic from the first half is cleared so the second half can count from zero.
    platform::ImpactFeedbackGenerator::clearRecords();
    settings.reduceMotion = false;
    platform::Accessibility::shared().setSettings(settings);
    show(*cell, video({.id = 3102}));
    tapLike(*cell);
    EXPECT_FALSE(cell->circleAnimationView()->isHidden()) << "the ring bursts";
    EXPECT_TRUE(platform::ImpactFeedbackGenerator::played().empty());
    // The two steps bracket the 0.2 s delay: nothing has played at 0.19 s, and exactly one haptic
    // has by 0.21 s.
    advance(0.19);
    EXPECT_TRUE(platform::ImpactFeedbackGenerator::played().empty());
    advance(0.02);
    EXPECT_EQ(platform::ImpactFeedbackGenerator::played().size(), 1u);
}

}  // namespace
