// The options handler against the real store, the metrics store and the local back end: likes and
// dislikes as events and liked rows, saves and unsaves with the favourites call and the offline
// flags, the bezel over the presenter, copy link, share, report an issue, weak back references.

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/JSON.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/presentations/Pasteboard.hpp"
#include "Platform/ui/presentations/PopoverPresentationController.hpp"
#include "Platform/ui/presentations/ShareSheet.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Zova/admin/ui/NUVProfileFeedbackViewController.hpp"
#include "Zova/discover/data/NUVUserContentState.hpp"
#include "Zova/discover/ui/CollectionImageView.hpp"
#include "Zova/discover/ui/OptionSelectionDelegate.hpp"
#include "Zova/discover/ui/OptionsHandler.hpp"
#include "Zova/kit/BezelView.hpp"
#include "tests/Zova/discover/ui/options/OptionsTestSupport.hpp"

namespace optionshandlertest {
namespace {

using namespace optionstest;
using zova::NUVLikedContent;
using zova::NUVSavedContent;
using zova::OptionsHandler;

// The helpers read back what a handler call left behind: stored events, liked and saved rows,
// bezels over the host's view and requests to the favourites route. They query again on each call,
// so a test that lets background work run calls them anew instead of trusting an earlier result.
class OptionsHandlerTest : public OptionsTest {
protected:
    std::vector<std::string> eventNames(std::size_t count) {
        std::vector<std::string> names;
        for (const auto& event : storedEvents(count)) names.push_back(event.name.value_or("?"));
        return names;
    }
    // Gives the first row that matches both the asset ID and the test learner, or null, so callers
    // assert the result before reading it. A duplicate row would go unnoticed here, unlike in
    // savedRows.
    std::shared_ptr<NUVLikedContent> likedRow(std::int64_t assetID) {
        for (const auto& row : all<NUVLikedContent>())
            if (row->assetID() == assetID && row->learnerID() == Learner) return row;
        return nullptr;
    }
    // Returns the whole list of matches so that tests can assert a size of exactly one. That
    // catches a save that adds a second row as well as one that adds none.
    std::vector<std::shared_ptr<NUVSavedContent>> savedRows(std::int64_t assetID) {
        std::vector<std::shared_ptr<NUVSavedContent>> rows;
        for (const auto& row : all<NUVSavedContent>())
            if (row->assetID() == assetID && row->learnerID() == Learner) rows.push_back(row);
        return rows;
    }
    // Looks at the direct subviews of the host's view; a bezel added deeper down or to another
    // view would not be counted.
    std::vector<std::shared_ptr<zova::BezelView>> bezels() {
        std::vector<std::shared_ptr<zova::BezelView>> found;
        for (const auto& view : host->view()->subviews())
            if (auto bezel = std::dynamic_pointer_cast<zova::BezelView>(view)) found.push_back(bezel);
        return found;
    }
    // The body of the latest favourites request. It is empty when nothing was sent, so callers
    // check it, and that it holds a dictionary, before looking inside.
    std::optional<platform::Value> sentBody() {
        auto sent = requestsTo(zovatest::DiscoverRoutes::Favorite);
        if (sent.empty()) return std::nullopt;
        return platform::JSON::parse(sent.back().body);
    }
    // The count runs from the last clearRequests, not from this call: a test that expects a save,
    // an unsave and another save waits for 3. It gives false when the wait of 10 runs out.
    bool waitForRequests(std::size_t count) {
        return apitest::waitFor([&] { return requestsTo(zovatest::DiscoverRoutes::Favorite).size() >= count; }, 10);
    }
    // The empty block makes this thread wait for its turn on the background context. The settle
    // before it leaves time for a reply to arrive and queue its work there; the one after leaves
    // time for what that work sets off.
    void waitForBackground() {
        settle(0.2);
        if (auto context = Discover::backgroundContext()) context->performAndWait([] {});
        settle(0.05);
    }
};

// Each case hands the handler an item with given flags, presses once, and compares the returned
// item, the handler's own copy, the events, the bezel and the stored row. The resource cases share
// one row and the video cases another, so a case also has to overwrite what the one before it
// stored.
TEST_F(OptionsHandlerTest, LikesAndDislikesRecordTheirEventsAndFollowInTheLikedRow) {
    auto resource = learnAsset(3101, 93101);
    auto video = shortVideo(3102, 93102);
    saveMain();
    // The flags liked and disliked are the state before the press, and pressLike chooses between
    // like() and dislike(). The fields starting with result are the state expected afterwards.
    struct Case {
        const char* name;
        AssetType type;
        bool isVideo, liked, disliked, pressLike;
        std::vector<std::string> events;
        bool resultLiked, resultDisliked;
        bool bezel;
    };
    // For a resource the two flags exclude each other: liking a disliked one first reverts the
    // dislike, which makes two events, and pressing the flag that is already set just reverts it.
    // Liking a short video leaves its dislike alone, so both flags end up true. A bezel is
    // expected where the press turns a flag on, not where it turns one off.
    const std::vector<Case> cases{
        {"a disliked resource liked", AssetType::Resource, false, false, true, true,
         {"ItemRevertDislikedEvent", "ItemLikedEvent"}, true, false, true},
        {"a liked resource unliked", AssetType::Resource, false, true, false, true, {"ItemRevertLikedEvent"}, false, false, false},
        {"a liked resource disliked", AssetType::Resource, false, true, false, false,
         {"ItemRevertLikedEvent", "ItemDislikedEvent"}, false, true, true},
        {"a disliked resource un-disliked", AssetType::Resource, false, false, true, false, {"ItemRevertDislikedEvent"}, false,
         false, false},
        {"a short video liked keeps its dislike", AssetType::ZovaPlus, true, false, true, true, {"VideoLikedEvent"}, true, true,
         true},
        {"a short video unliked", AssetType::ZovaPlus, true, true, false, true, {"VideoRevertLikedEvent"}, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Events, bezels and requests pile up over the loop. Without this clean-up the exact
        // counts below would include those of earlier cases.
        clearEvents();
        for (const auto& bezel : bezels()) bezel->removeFromSuperview();
        backend().clearRequests();
        auto handler = OptionsHandler::make(host);
        // The cast to the base class gives the conditional one common type; the resource pointer
        // then converts to it by itself.
        const Asset asset = value(c.type, c.isVideo ? 3102 : 3101, c.isVideo ? 93102 : 93101,
                                  c.isVideo ? std::static_pointer_cast<platform::ManagedObject>(video) : resource, c.liked,
                                  c.disliked);
        const Asset result = c.pressLike ? handler->like(asset) : handler->dislike(asset);
        EXPECT_EQ(result.isLiked, c.resultLiked);
        EXPECT_EQ(result.isDisliked, c.resultDisliked);
        // The press changes a flag in each of the cases, yet the two items must compare equal.
        // Equality therefore has to leave the liked and disliked flags out.
        EXPECT_TRUE(result == asset) << "the same item, redrawn";
        ASSERT_TRUE(handler->asset());
        EXPECT_EQ(handler->asset()->isLiked, c.resultLiked) << "the handler keeps the result";

        auto stored = storedEvents(c.events.size());
        std::vector<std::string> names;
        for (const auto& event : stored) names.push_back(event.name.value_or("?"));
        // The metrics layer stores the two events of one action from its own queue at the same
        // instant of the manual clock, so the store gives them in no set order: the set is compared.
        auto expected = c.events;
        std::sort(names.begin(), names.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names, expected);
        ASSERT_EQ(stored.size(), c.events.size());
        // Both video cases expect a single event, so the first one is the one to inspect. Its
        // attributes must carry the principal ID 93102 and the source type.
        if (c.isVideo && !stored.empty()) {
            EXPECT_EQ(stored.front().attributes["sourceType"], platform::Value("ZOVAPLUS"));
            EXPECT_EQ(stored.front().attributes["principalAssetID"], platform::Value(93102));
        }
        driver->runUntilIdle();
        EXPECT_EQ(bezels().size(), c.bezel ? 1u : 0u);

        auto row = likedRow(c.isVideo ? 3102 : 3101);
        ASSERT_TRUE(row) << "the liked-content row follows the result";
        // A flag that was never written on the row counts as false here, so the check does not
        // tell unset from cleared.
        EXPECT_EQ(row->liked().value_or(false), c.resultLiked);
        EXPECT_EQ(row->disliked().value_or(false), c.resultDisliked);
        EXPECT_TRUE(requestsTo(zovatest::DiscoverRoutes::Favorite).empty()) << "likes make no server call";
    }
    // The short video's own like state, stored by its principal ID.
    waitForBackground();
    // The rating lives behind the short videos' own background context, which waitForBackground
    // does not cover, so it needs a wait of its own.
    if (auto context = ShortVideos::backgroundContext()) context->performAndWait([] {});
    settle(0.1);
    // Stays empty when no rating for 93102 exists, which lets the check tell a missing row from a
    // stored false. False is right because the last two cases like the video and then unlike it.
    std::optional<bool> ratingLiked;
    for (const auto& rating : all<zova::NUVZovaPlusUserRatings>())
        if (rating->principalAssetID() == 93102) ratingLiked = rating->liked();
    EXPECT_EQ(ratingLiked, std::optional<bool>(false)) << "liked, then unliked";
}

// Checks which attribute names and IDs each kind of record yields: a collection uses the
// recommendation names, a short video adds its source type, and no record gives an empty
// dictionary.
TEST_F(OptionsHandlerTest, MetricsAttributesComeFromTheStoredObject) {
    auto resource = learnAsset(3201, 93201);
    auto group = collection(3202, 93202);
    auto video = shortVideo(3203, 93203);
    auto bare = main()->insert<zova::NUVLearnAssetUserData>();  // no metadata
    // The row does have an asset ID of its own, but the expected dictionary is still empty:
    // without metadata not even 3204 may be reported.
    bare->setAssetID(3204);
    bare->setLearnerID(Learner);
    saveMain();
    struct Case {
        const char* name;
        AssetType type;
        std::shared_ptr<platform::ManagedObject> record;
        platform::Dictionary expected;
    };
    const std::vector<Case> cases{
        {"learn asset", AssetType::Resource, resource, {{"assetID", 3201}, {"principalAssetID", 93201}}},
        {"collection", AssetType::Collection, group, {{"recommendationID", 3202}, {"principalRecommendationID", 93202}}},
        {"short video", AssetType::ZovaPlus, video, {{"assetID", 3203}, {"principalAssetID", 93203}, {"sourceType", "ZOVAPLUS"}}},
        {"none", AssetType::Resource, nullptr, {}},
        {"a learn asset without metadata invents no IDs", AssetType::Resource, bare, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The item is given the IDs 1 and 2, which appear in none of the expected dictionaries.
        // Attributes taken from the item instead of its record would fail at once.
        EXPECT_EQ(OptionsHandler::metricsAttributes(value(c.type, 1, 2, c.record)), c.expected);
    }
}

// Runs in two parts that share the store: failing replies leave item 3301 saved but offline, then
// one successful save of 3302 has to clear the offline flag of both rows.
TEST_F(OptionsHandlerTest, SaveWritesTheRowOfflineTellsTheServerAndClearsTheFlagOnSuccess) {
    auto resource = learnAsset(3301, 93301);
    saveMain();
    // Animations keep their length here because the bezel is counted after the waits; one whose
    // animations ended at once might already have gone.
    platform::Animation::setEndsImmediately(false);

    // A failing server first: the row stays saved and offline, nothing shown but the bezel.
    for (auto& [name, reply] : transportFailures()) {
        SCOPED_TRACE(name);
        // The same item is saved again for each failure, and its row from the round before is
        // still there. The size of one below thus also shows that a repeated save reuses the row.
        backend().clearRequests();
        routes().reply("PUT", zovatest::DiscoverRoutes::Favorite, reply);
        auto handler = OptionsHandler::make(host);
        const Asset result = handler->save(value(AssetType::Resource, 3301, 93301, resource));
        EXPECT_TRUE(result.isSaved);
        auto rows = savedRows(3301);
        ASSERT_EQ(rows.size(), 1u) << "the row at once, before any answer";
        EXPECT_EQ(rows.front()->isSaved(), true);
        EXPECT_EQ(rows.front()->offline(), true);
        // Waiting for the request and then for the background context gives the handler time to
        // react to the failure. Checked sooner, the offline flag would still be true whatever the
        // handler did with the reply.
        ASSERT_TRUE(waitForRequests(1));
        waitForBackground();
        rows = savedRows(3301);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows.front()->offline(), true) << "no rollback, no confirmation";
        EXPECT_EQ(bezels().size(), 1u);
        for (const auto& bezel : bezels()) bezel->removeFromSuperview();
    }

    // A later successful save of another item confirms every offline row of the learner.
    backend().clearRequests();
    routes().reply("PUT", zovatest::DiscoverRoutes::Favorite, BackendReply::json("{}"));
    auto other = learnAsset(3302, 93302);
    saveMain();
    auto handler = OptionsHandler::make(host);
    (void)handler->save(value(AssetType::Resource, 3302, 93302, other));
    ASSERT_TRUE(waitForRequests(1));
    auto body = sentBody();
    ASSERT_TRUE(body && body->dictionary());
    // One pair is expected although 3301 is still offline too: the request names just the item
    // being saved, while the success clears the flag on both rows. The pointers are null when the
    // JSON has another shape, hence the assertions before each step inwards.
    const auto* pairs = (*body->dictionary())["favoritePairs"].array();
    ASSERT_TRUE(pairs && pairs->size() == 1u);
    const auto* entry = (*pairs)[0].dictionary();
    ASSERT_TRUE(entry);
    EXPECT_EQ((*entry)["assetId"], platform::Value(3302));
    EXPECT_EQ((*entry)["principalAssetId"], platform::Value(93302));
    EXPECT_EQ((*entry)["sourceType"], platform::Value("ASSET"));
    // The time of the save varies from run to run, so any positive number will do.
    EXPECT_TRUE((*entry)["timestamp"].integerValue().value_or(0) > 0);
    EXPECT_FALSE(body->dictionary()->contains("unfavoritePairs"));
    // The flags are cleared after the reply, at a moment the test cannot know, so it polls and
    // fetches the rows again on each try.
    ASSERT_TRUE(apitest::waitFor(
        [&] {
            waitForBackground();
            auto first = savedRows(3301), second = savedRows(3302);
            return first.size() == 1u && second.size() == 1u && first.front()->offline() == false &&
                   second.front()->offline() == false;
        },
        10))
        << "both rows confirmed on the background context";
}

TEST_F(OptionsHandlerTest, TheSavedBezelShowsOverThePresenterForItsTwoSeconds) {
    auto resource = learnAsset(3351, 93351);
    saveMain();
    routes().reply("PUT", zovatest::DiscoverRoutes::Favorite, BackendReply::json("{}"));
    // With manual time the bezel's life depends on the steps taken below and not on how fast the
    // machine runs. It is set before the save so that the bezel starts on this clock.
    platform::Clock::shared().useManualTime(platform::Date{2'000'000'000.0});
    auto handler = OptionsHandler::make(host);
    (void)handler->save(value(AssetType::Resource, 3351, 93351, resource));
    driver->runUntilIdle();
    auto shown = bezels();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.front()->optionType, std::optional<zova::OptionTypes>(zova::OptionTypes::saved));
    const auto bounds = host->view()->bounds();
    EXPECT_DOUBLE_EQ(shown.front()->center().x, bounds.midX());
    EXPECT_DOUBLE_EQ(shown.front()->center().y, bounds.midY());
    // Time moves in steps of 0.01 so that timers and animations started along the way get their
    // turn. The margin of 1e-9 absorbs the rounding of the repeated sum, which might otherwise add
    // a step: 1.5 seconds should take 150.
    const auto runFor = [this](double seconds) {
        for (double gone = 0; gone < seconds - 1e-9; gone += 0.01) driver->advance(0.01);
        driver->runUntilIdle();
    };
    runFor(1.5);
    EXPECT_EQ(bezels().size(), 1u) << "still up within its two seconds";
    // This brings the total to 2.5 seconds, half a second beyond the two, which leaves room for
    // the fade and the removal.
    runFor(1.0);
    EXPECT_TRUE(bezels().empty()) << "faded out and removed itself";
    // The clock is shared with other tests, so system time comes back before this one ends. The
    // last wait keeps the save's request from trailing into whatever runs next.
    platform::Clock::shared().useSystemTime();
    ASSERT_TRUE(waitForRequests(1));
}

// The same short video is unsaved twice, first against a refusing server and then an accepting
// one. The local state must change without waiting for the answer; removal of the row depends on
// it.
TEST_F(OptionsHandlerTest, UnsaveClearsTheRowsAndDeletesThemOnlyAfterSuccess) {
    auto video = shortVideo(3401, 93401);
    // Starts as true so that the first unsave has a flag to clear.
    video->setIsSaved(true);
    saveMain();
    struct Case {
        const char* name;
        BackendReply reply;
        bool deleted;
    };
    const std::vector<Case> cases{
        {"server error", BackendReply::text("oops", "text/plain", 500), false},
        {"accepted", BackendReply::json("{}"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backend().clearRequests();
        routes().reply("PUT", zovatest::DiscoverRoutes::Favorite, c.reply);
        // Puts the row back to saved before each unsave. In the second case the cleared row of the
        // refused one is still there, so a size of one also shows that it is reused.
        Discover::saveAsset({zova::SavedAsset{AssetType::ZovaPlus, 3401, 93401, 10}});
        ASSERT_EQ(savedRows(3401).size(), 1u);
        auto handler = OptionsHandler::make(host);
        const Asset result = handler->unsave(value(AssetType::ZovaPlus, 3401, 93401, video, false, false, true));
        EXPECT_FALSE(result.isSaved);
        if (!c.deleted) {
            // An accepted reply may already have removed the row; a refused one leaves it cleared.
            auto rows = savedRows(3401);
            ASSERT_EQ(rows.size(), 1u);
            EXPECT_EQ(rows.front()->isSaved(), false) << "at once";
        }
        // The video's own flag is read after a short pause, unlike the row above, which has to be
        // right as soon as unsave returns.
        settle(0.1);
        EXPECT_EQ(video->isSaved(), false) << "the short-video flag of that asset ID";
        ASSERT_TRUE(waitForRequests(1));
        auto body = sentBody();
        ASSERT_TRUE(body && body->dictionary());
        // Comparing the whole body also rules out extras: an unsave sends no timestamp and no
        // favoritePairs, unlike the save's request.
        EXPECT_EQ(*body, *platform::JSON::parse(
                             R"({"unfavoritePairs":[{"assetId":3401,"principalAssetId":93401,"sourceType":"ZOVAPLUS"}]})"));
        waitForBackground();
        driver->runUntilIdle();
        EXPECT_TRUE(bezels().empty()) << "no bezel on unsave";
        // Deletion follows the reply on the background context, so it is polled for. The refused
        // case can be checked directly, because the wait above already gave a wrong deletion time
        // to happen.
        if (c.deleted)
            EXPECT_TRUE(apitest::waitFor([&] { waitForBackground(); return savedRows(3401).empty(); }, 10));
        else
            EXPECT_EQ(savedRows(3401).size(), 1u) << "kept, isSaved 0";
    }
}

// The collection detail screen's header, held weakly by the screen.
class HeaderScreen : public zova::OptionSelectionDelegate {
public:
    // Gives null once the header is gone, so the screen never keeps the view alive.
    std::shared_ptr<zova::CollectionImageView> headerCollectionImageView() override { return image.lock(); }
    std::weak_ptr<zova::CollectionImageView> image;
};

// First the header's mark has to follow a save and an unsave, then a handler made without a
// controller has to write the same rows with no bezel.
TEST_F(OptionsHandlerTest, TheHeaderMarkFlipsAndAMissingControllerSkipsOnlyTheBezel) {
    auto resource = learnAsset(3501, 93501);
    saveMain();
    routes().reply("PUT", zovatest::DiscoverRoutes::Favorite, BackendReply::json("{}"));
    auto header = std::make_shared<zova::CollectionImageView>(platform::Rect{0, 0, 80, 80});
    host->view()->addSubview(header);
    auto screen = std::make_shared<HeaderScreen>();
    screen->image = header;

    auto handler = OptionsHandler::make(host);
    handler->setOptionSelectedDelegate(screen);
    (void)handler->save(value(AssetType::Resource, 3501, 93501, resource));
    // Read straight after the call with no wait, so the mark has to flip inside save() and
    // unsave() themselves, not on the server's answer.
    EXPECT_TRUE(header->saved());
    EXPECT_FALSE(header->savedImageView()->isHidden());
    (void)handler->unsave(value(AssetType::Resource, 3501, 93501, resource, false, false, true));
    EXPECT_FALSE(header->saved());
    EXPECT_TRUE(header->savedImageView()->isHidden());
    // Lets the answers to the save and unsave be dealt with first. The unsave's clean-up touches
    // the row of 3501, which the second handler is about to save again.
    waitForBackground();

    // Without a controller: no bezel, the rest still runs.
    for (const auto& bezel : bezels()) bezel->removeFromSuperview();
    auto orphan = OptionsHandler::make(nullptr);
    (void)orphan->save(value(AssetType::Resource, 3501, 93501, resource));
    (void)orphan->like(value(AssetType::Resource, 3501, 93501, resource));
    // A bezel shown later from the run loop would appear by now, so the empty list means that none
    // was on its way.
    driver->runUntilIdle();
    EXPECT_TRUE(bezels().empty());
    auto rows = savedRows(3501);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.front()->isSaved(), true);
    ASSERT_TRUE(likedRow(3501));
    EXPECT_EQ(likedRow(3501)->liked(), true);
    waitForBackground();
}

// The unsave's clean-up after the server's answer and a save made right behind the unsave both
// write the row: whichever comes first, the item ends saved.
TEST_F(OptionsHandlerTest, ASaveRightBehindAnUnsaveKeepsTheItemSaved) {
    auto resource = learnAsset(3601, 93601);
    saveMain();
    routes().reply("PUT", zovatest::DiscoverRoutes::Favorite, BackendReply::json("{}"));
    auto handler = OptionsHandler::make(host);
    // Which of the two writers comes first depends on timing, so one pass might meet just one
    // order. Ten rounds on the same row give both a chance.
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        backend().clearRequests();
        (void)handler->save(value(AssetType::Resource, 3601, 93601, resource));
        (void)handler->unsave(value(AssetType::Resource, 3601, 93601, resource, false, false, true));
        // The unsave's answer may come in before this save: the clean-up then runs while it writes.
        ASSERT_TRUE(apitest::waitFor([&] { return requestsTo(zovatest::DiscoverRoutes::Favorite).size() >= 2; }, 10));
        (void)handler->save(value(AssetType::Resource, 3601, 93601, resource));
        // The third request belongs to the last save, since the list was cleared at the start of
        // the round. After it the background context is drained, so the row is read once the
        // clean-up has had its turn.
        ASSERT_TRUE(waitForRequests(3));
        waitForBackground();
        auto rows = savedRows(3601);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows.front()->isSaved(), true);
        for (const auto& bezel : bezels()) bezel->removeFromSuperview();
    }
}

// The screen owns the handler, and the handler points back to it twice, as controller and as
// delegate. If either reference were strong, the two would keep each other alive and the weak
// pointer would never expire.
TEST_F(OptionsHandlerTest, BackReferencesAreWeakSoTheScreenThatOwnsTheHandlerIsFreed) {
    // The collection detail screen keeps a handler whose controller and delegate are itself.
    struct DetailScreen : platform::ViewController, zova::OptionSelectionDelegate {
        std::shared_ptr<zova::CollectionImageView> headerCollectionImageView() override { return nullptr; }
        std::shared_ptr<OptionsHandler> handler;
    };
    std::weak_ptr<DetailScreen> watched;
    {
        auto screen = std::make_shared<DetailScreen>();
        screen->handler = OptionsHandler::make(screen);
        // This pointer shares the screen's reference count while pointing at its delegate part, so
        // a weak reference made from it ends together with the screen.
        screen->handler->setOptionSelectedDelegate(std::shared_ptr<zova::OptionSelectionDelegate>(screen, screen.get()));
        watched = screen;
        // Shows that the handler really holds the controller while the screen lives; otherwise the
        // expiry below would prove nothing.
        EXPECT_EQ(screen->handler->controller(), screen);
    }
    EXPECT_TRUE(watched.expired());
}

// The order of the steps matters: the valid link goes first so that the invalid one has a URL to
// clear, and the string is set before the item without a link so that there is something to leave
// alone.
TEST_F(OptionsHandlerTest, CopyLinkPutsTheURLOnThePasteboard) {
    auto& pasteboard = platform::Pasteboard::general();
    auto handler = OptionsHandler::make(host);
    Asset asset = value(AssetType::Resource, 3601, 93601, nullptr);
    handler->copyLink(asset);
    ASSERT_TRUE(pasteboard.url());
    EXPECT_EQ(pasteboard.url()->absoluteString(), "https://zova.test/home/discover/3601");

    asset.deepLink = "not a link";
    handler->copyLink(asset);
    EXPECT_FALSE(pasteboard.url()) << "an invalid link clears the URL";

    pasteboard.setString("kept");
    // The change count also catches a write that puts the same contents back, which comparing the
    // string alone would miss.
    const long changes = pasteboard.changeCount();
    asset.deepLink.reset();
    handler->copyLink(asset);
    EXPECT_EQ(pasteboard.changeCount(), changes) << "no link changes nothing";
    EXPECT_EQ(pasteboard.string(), std::optional<std::string>("kept"));
}

// Opens the sheet once per layout and checks its contents each time; on a tablet also the
// popover's size and anchor. A final item without a link must open nothing.
TEST_F(OptionsHandlerTest, ShareOpensTheSheetAsItsOwnItemSource) {
    // Presenting and dismissing then finish within runUntilIdle, so the sheet can be looked up
    // right after it.
    platform::Animation::setEndsImmediately(true);
    struct Case {
        const char* name;
        bool regular;
        bool rightButton;
        platform::ContentSizeCategory category;
    };
    const std::vector<Case> cases{
        {"phone", false, true, platform::ContentSizeCategory::Large},
        {"tablet at the right bar button", true, true, platform::ContentSizeCategory::Large},
        {"tablet, larger text", true, true, platform::ContentSizeCategory::ExtraExtraLarge},
        {"tablet without a right button", true, false, platform::ContentSizeCategory::Large},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto profile = c.regular ? platform::DeviceProfile::tablet() : platform::DeviceProfile::phone();
        profile.contentSizeCategory = c.category;
        app->applyProfile(profile);
        auto item = std::make_shared<platform::BarButtonItem>("Options", platform::BarButtonItem::Style::Plain, nullptr, platform::Action("options:"));
        // The host is reused from case to case, so the buttons are set every time, to an empty
        // list where none is wanted. The second branch spells out its type because both sides of
        // the conditional must agree.
        host->navigationItem()->setRightBarButtonItems(c.rightButton ? std::vector{item}
                                                                     : std::vector<std::shared_ptr<platform::BarButtonItem>>{});
        driver->runUntilIdle();

        auto handler = OptionsHandler::make(host);
        Asset asset = value(AssetType::Resource, 3701, 93701, nullptr);
        // Without a title the subject asked for below has to be an empty string, not a missing
        // value.
        asset.title.reset();
        handler->share(asset);
        driver->runUntilIdle();
        auto sheet = std::dynamic_pointer_cast<platform::ShareSheet>(host->presentedViewController());
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->excludedActivityTypes(), OptionsHandler::excludedShareActivityTypes());
        EXPECT_EQ(sheet->excludedActivityTypes().size(), 12u);
        ASSERT_EQ(sheet->activityItems().size(), 1u);
        // The cast turns the handler's address into that of its item source part before comparing,
        // since with several bases the two addresses may differ.
        EXPECT_EQ(sheet->activityItems().front().source.get(), static_cast<platform::ActivityItemSource*>(handler.get()));
        auto url = handler->itemForActivityType(*sheet, platform::ActivityType::Mail);
        ASSERT_TRUE(url && std::holds_alternative<platform::URL>(*url));
        EXPECT_EQ(std::get<platform::URL>(*url).absoluteString(), "https://zova.test/home/discover/3701");
        EXPECT_EQ(handler->subjectForActivityType(*sheet, platform::ActivityType::Mail), std::optional<std::string>(""));
        if (c.regular) {
            auto popover = sheet->popoverPresentationController();
            ASSERT_TRUE(popover);
            const platform::FontMetrics metrics(platform::TextStyle::Title1);
            // The base size of 375 by 350 is scaled with the first title style for the case's text
            // size, so the expected popover follows the reader's text setting.
            EXPECT_DOUBLE_EQ(sheet->preferredContentSize().width, metrics.scaledValue(375, c.category));
            EXPECT_DOUBLE_EQ(sheet->preferredContentSize().height, metrics.scaledValue(350, c.category));
            if (c.rightButton) {
                EXPECT_EQ(popover->barButtonItem(), item);
            } else {
                // With no bar button to point at, the popover is anchored to a strip one point
                // wide at the right edge of the host's view.
                EXPECT_FALSE(popover->barButtonItem());
                EXPECT_EQ(popover->sourceView(), host->view());
                ASSERT_TRUE(popover->sourceRect());
                EXPECT_DOUBLE_EQ(popover->sourceRect()->maxX(), host->view()->bounds().width());
                EXPECT_DOUBLE_EQ(popover->sourceRect()->width(), 1);
            }
        }
        // The sheet keeps its item source when the handler's owner lets go.
        std::weak_ptr<OptionsHandler> weakHandler = handler;
        handler.reset();
        EXPECT_FALSE(weakHandler.expired());
        // The sheet has to be gone before the next round, because the host presents a new one and
        // the test reads whatever it currently presents.
        EXPECT_TRUE(sheet->cancel());
        driver->runUntilIdle();
    }
    // No link: no sheet.
    app->applyProfile(platform::DeviceProfile::phone());
    auto handler = OptionsHandler::make(host);
    Asset unlinked = value(AssetType::Resource, 3702, 93702, nullptr);
    unlinked.deepLink.reset();
    handler->share(unlinked);
    driver->runUntilIdle();
    EXPECT_FALSE(host->presentedViewController());
    // The placeholder is empty too, so an item without a link gives the sheet nothing to share.
    EXPECT_FALSE(handler->sharePlaceholder());
}

// The form arrives inside a navigation controller, so the test unwraps that first. The item's two
// IDs and its part number must already be filled in when it appears.
TEST_F(OptionsHandlerTest, ReportAnIssueFillsTheFormAndPresentsIt) {
    auto handler = OptionsHandler::make(host);
    handler->reportIssue(value(AssetType::Resource, 3801, 93801, nullptr));
    driver->runUntilIdle();
    auto container = std::dynamic_pointer_cast<platform::NavigationController>(host->presentedViewController());
    ASSERT_TRUE(container);
    ASSERT_FALSE(container->viewControllers().empty());
    auto form = std::dynamic_pointer_cast<zova::NUVProfileFeedbackViewController>(container->viewControllers().front());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->assetID(), std::optional<std::int64_t>(3801));
    EXPECT_EQ(form->principalAssetID(), std::optional<std::int64_t>(93801));
    EXPECT_EQ(form->partNumber(), "PN-3801");
}

}  // namespace
}  // namespace optionshandlertest
