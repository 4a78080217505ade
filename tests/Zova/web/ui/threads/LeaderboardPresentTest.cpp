// Presenting a leaderboard from a page: the stored form (the detail screen of the one matching
// record, its viewed event, the success or "404" failure function) and the page form (the peers of
// the page's rows in a scratch context nobody saves, ranked, the rows to show, on a phone full
// screen and on a tablet in a sheet, with the close item once shown).

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/store/TypedKey.hpp"
#include <limits>
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Zova/leaderboards/data/NUVLeaderboardPeer.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"
#include "Zova/web/ui/NUVJavaScriptEngineRequestHandler.hpp"
#include "Zova/web/ui/NUVLeaderboardRequestHandler.hpp"
#include "tests/Zova/web/ui/threads/LeaderboardTestSupport.hpp"

namespace leaderboardtest {
namespace {

using Handler = zova::NUVLeaderboardRequestHandler;
using Screens = zova::NUVWebContentScreens;

// Both detail screens are replaced through hooks that record what they were asked to show, so the
// tests can inspect the leaderboard handed over without building the real screens. The navigation
// controller around them still comes from the handler and is checked as presented.
class LeaderboardPresentTest : public LeaderboardTest {
protected:
    void SetUp() override {
        LeaderboardTest::SetUp();
        Screens::leaderboardDetailHook().install([this](const std::shared_ptr<zova::NUVLeaderboard>& leaderboard) {
            shownLeaderboards.push_back(leaderboard);
            auto screen = std::make_shared<platform::ViewController>();
            screen->setTitle(leaderboard->title().value_or("?"));
            return screen;
        });
        // The whole description is copied into the list, so its peers, sizes and flags can be
        // checked after the handler has returned.
        Screens::pageLeaderboardDetailHook().install([this](const Screens::PageLeaderboard& leaderboard) {
            pageLeaderboards.push_back(leaderboard);
            return std::make_shared<platform::ViewController>();
        });
    }
    void TearDown() override {
        // The lists hold shared pointers to stored objects and peers. They are released before the
        // base fixture takes down what it set up in its own SetUp.
        shownLeaderboards.clear();
        pageLeaderboards.clear();
        LeaderboardTest::TearDown();
    }

    // Through the route table, as the page's call reaches it.
    void present(const std::string& payload) {
        // Takes the full entry point with the user data left null, whereas the data request tests
        // look up the route and call its handler themselves.
        zova::NUVJavaScriptEngineRequestHandler::handleJavaScriptEngineRequest(
            bridgeRequest(Handler::PresentLeaderboardPrefix, payload), std::shared_ptr<zova::NUVLearnAssetUserData>(),
            std::nullopt, web, host);
    }
    // Runs the main queue until the host shows what it presents, or the wait ends.
    std::shared_ptr<platform::NavigationController> presented() {
        (void)apitest::waitFor([&] { return host->presentedViewController() && !host->presentedViewController()->isBeingPresented(); }, 5);
        // Lets work that is still queued after the presentation finish before the screen is
        // inspected. The cast gives null when nothing is presented or when it is no navigation
        // controller, so callers assert the result first.
        driver->runUntilIdle();
        return std::dynamic_pointer_cast<platform::NavigationController>(host->presentedViewController());
    }
    static std::string text(const char* key) { return zova::NUVLocalization::sharedLocalizer().localizedValueForKey(key); }
    // Counts through a new context on the same store, so peers that exist only unsaved in another
    // context are not included. A failed count gives -1, which can't be mistaken for an empty
    // store.
    std::int64_t storedPeerCount() {
        auto context = platform::ManagedObjectContext::make(platform::ManagedObjectContext::ConcurrencyType::MainQueue,
                                                            store().persistentContainer()->persistentStoreCoordinator());
        auto found = context->count(platform::Fetch<zova::NUVLeaderboardPeer>());
        return found ? static_cast<std::int64_t>(*found) : -1;
    }

    std::vector<std::shared_ptr<zova::NUVLeaderboard>> shownLeaderboards;
    std::vector<Screens::PageLeaderboard> pageLeaderboards;
};

TEST_F(LeaderboardPresentTest, TheOneMatchingStoredLeaderboardIsShownCountedAndAnswered) {
    // A single record, so even the shortened part number lb-demo in the second case finds exactly
    // one match.
    storeLeaderboard(71, 500, "LB-DEMO-1");
    // The payloads vary how the same record is named: the audience as the number 500 or the text
    // "500", and the identifier as 7, as 0 or left out. An identifier of 0 counts as none, so the
    // callback then gets no argument.
    struct Case {
        const char* payload;
        std::optional<std::string> answer;  // none: nothing is evaluated
    } cases[] = {
        {R"({"partNumber":"LB-DEMO-1","audienceID":500,"successCallback":"page.shown","failureCallback":"page.no"})",
         "page.shown();"},
        // Matched ignoring case by the beginning of the part number; the identifier goes first.
        {R"({"partNumber":"lb-demo","audienceID":"500","successCallback":"page.shown","identifier":7})", "page.shown(7);"},
        {R"({"partNumber":"LB-DEMO-1","audienceID":500,"successCallback":"page.shown","identifier":0})", "page.shown();"},
        // No callback named: still shown, and nothing for the page.
        {R"({"partNumber":"LB-DEMO-1","audienceID":500})", std::nullopt},
    };
    int events = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.payload);
        present(c.payload);
        auto navigation = presented();
        ASSERT_TRUE(navigation);
        ASSERT_EQ(navigation->viewControllers().size(), 1u);
        EXPECT_EQ(navigation->topViewController()->title(), "Board 71");
        // Exactly one entry is expected because the list is emptied at the end of each pass; a
        // second entry would mean that the screen was built twice for one call.
        ASSERT_EQ(shownLeaderboards.size(), 1u);
        EXPECT_EQ(shownLeaderboards[0]->leaderBoardID(), 71);
        // With no callback named the test waits for zero scripts and then checks that none came,
        // so a stray call to the page would show up.
        auto scripts = awaitScripts(c.answer ? 1 : 0);
        if (c.answer) {
            EXPECT_EQ(scripts, std::vector<std::string>{*c.answer});
        } else {
            EXPECT_TRUE(scripts.empty());
        }
        // Events stay stored from one case to the next, so the expected total grows by one per
        // pass, from 1 to 4, and the newest is read from the back.
        auto stored = storedEvents(++events);
        ASSERT_EQ(stored.size(), static_cast<std::size_t>(events));
        EXPECT_EQ(stored.back().name, zova::NUVMetricsEvent::eventName(zova::NUVMetricsEvent::LeaderboardViewedEvent));
        EXPECT_EQ(stored.back().attributes["leaderboardID"].integerValue(), 71);
        EXPECT_EQ(stored.back().attributes["audienceID"].integerValue(), 500);

        // Without the dismissal, presented() in the next pass would find the previous screen still
        // up and return it at once, before the new call had taken effect.
        host->dismiss(false);
        driver->runUntilIdle();
        shownLeaderboards.clear();
    }
}

TEST_F(LeaderboardPresentTest, NoSingleMatchOrNoLearnerCallsTheFailureWith404) {
    // Both part numbers begin with LB-DEMO, so that text alone matches two records and counts as
    // not found, while LB-DEMO-1 still picks out one.
    storeLeaderboard(71, 500, "LB-DEMO-1");
    storeLeaderboard(72, 500, "LB-DEMO-2");
    struct Case {
        const char* what;
        const char* payload;
        bool signedIn;
        std::optional<std::string> answer;  // none: nothing is evaluated
    } cases[] = {
        {"two records match", R"({"partNumber":"LB-DEMO","audienceID":500,"successCallback":"ok","failureCallback":"page.no"})",
         true, "page.no('404', 'Leaderboard with Partnumber LB-DEMO for Audience 500 not found');"},
        {"another audience", R"({"partNumber":"LB-DEMO-1","audienceID":9,"failureCallback":"page.no","identifier":3})", true,
         "page.no(3, '404', 'Leaderboard with Partnumber LB-DEMO-1 for Audience 9 not found');"},
        {"nobody signed in", R"({"partNumber":"LB-DEMO-1","audienceID":500,"failureCallback":"page.no"})", false,
         "page.no('404', 'Leaderboard with Partnumber LB-DEMO-1 for Audience 500 not found');"},
        // The part number is page text: it reaches the page escaped, as one quoted text.
        {"a quote in the part number", R"({"partNumber":"x');alert(1);//","audienceID":500,"failureCallback":"page.no"})", true,
         "page.no('404', 'Leaderboard with Partnumber x\\');alert(1);// for Audience 500 not found');"},
        {"no failure function named", R"({"partNumber":"LB-DEMO","audienceID":500,"successCallback":"ok"})", true, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set again in each pass, because one case signs the learner out and the cases after it
        // need a learner to be there.
        zova::NUVAppSession::sharedSession().setLearnerDetails(c.signedIn ? apitest::learner(Learner, "auth-501") : nullptr);
        present(c.payload);
        if (c.answer) {
            // The whole script is compared, which fixes the order of the arguments: the identifier
            // if there is one, then '404' as text, then the message with the requested part number
            // and audience.
            EXPECT_EQ(awaitScripts(), std::vector<std::string>{*c.answer});
        } else {
            EXPECT_TRUE(awaitScripts(0).empty());
        }
        EXPECT_FALSE(host->presentedViewController());
        EXPECT_TRUE(shownLeaderboards.empty());
    }
    // Checked once after the loop, so a single stored entry from any of the five cases would make
    // it fail.
    EXPECT_EQ(storedCount(), 0);
}

TEST_F(LeaderboardPresentTest, APayloadThatIsNoObjectIsReported) {
    // The first text is not JSON at all. The other two parse, as an array and a number, and are
    // still refused because the handler needs an object to read members from.
    for (const char* payload : {"not json", "[1,2]", "7"}) {
        SCOPED_TRACE(payload);
        present(payload);
        auto scripts = awaitScripts();
        ASSERT_EQ(scripts.size(), 1u);
        EXPECT_NE(scripts[0].find("Zova.reportError"), std::string::npos) << scripts[0];
        EXPECT_NE(scripts[0].find("Error parsing leaderboard request: "), std::string::npos) << scripts[0];
        EXPECT_FALSE(host->presentedViewController());
        EXPECT_TRUE(pageLeaderboards.empty());
    }
}

// Five rows, display size 3, the learner lowest: three rows and the learner's, not in the list;
// the learner's row named by the display text; a phone shows it full screen at the host's width
// and the close item, tapped, dismisses it. The store holds no peer afterwards.
TEST_F(LeaderboardPresentTest, APageLeaderboardOnAPhoneShowsTheTopRowsAndTheLearnersRow) {
    // Taken before the call and compared at the end, so the check doesn't depend on the store
    // starting without peers.
    const auto before = storedPeerCount();
    // Sorted by score the rows are Bo 90, Cy 70, Di 60, Ann 40 and Me 5. A display size of 3
    // leaves Ann out, while the learner's row is added after the top three.
    present(R"({"title":"Our team","description":"This week","displaySize":3,"successCallback":"never",
        "leaderboardArray":[{"name":"Ann","score":40},{"name":"Bo","score":90},{"name":"Me","score":5,"currentUser":true},
        {"name":"Cy","score":70},{"name":"Di","score":60}]})");
    auto navigation = presented();
    ASSERT_TRUE(navigation);
    ASSERT_EQ(pageLeaderboards.size(), 1u);
    const auto& shown = pageLeaderboards[0];
    EXPECT_EQ(shown.title, "Our team");
    EXPECT_EQ(shown.overview, "This week");
    EXPECT_EQ(shown.topSize, 3);
    EXPECT_FALSE(shown.isDetailDataRequested);
    EXPECT_TRUE(shown.isOpenedFromWebContent);
    // False because the learner's rank 5 lies beyond the display size of 3, so the row had to be
    // added separately.
    EXPECT_FALSE(shown.isInList);
    EXPECT_EQ(shown.parentWidth, host->view()->bounds().size.width);
    std::vector<std::pair<std::string, std::int64_t>> rows;
    for (const auto& peer : shown.peers) rows.emplace_back(peer->name().value_or("?"), peer->rank().value_or(0));
    const std::string me = text(Handler::MeTitleKey);
    // The learner keeps rank 5 although only four rows are shown, since ranks are given before the
    // rows are cut. The name "Me" from the page is replaced by the localized text, so the expected
    // name is looked up instead of written out.
    EXPECT_EQ(rows, (std::vector<std::pair<std::string, std::int64_t>>{{"Bo", 1}, {"Cy", 2}, {"Di", 3}, {me, 5}}));
    ASSERT_TRUE(shown.myRank);
    // Shared pointers compare by address, so this requires the very same peer object in both
    // places and not just one with equal values.
    EXPECT_EQ(shown.myRank, shown.peers.back());
    EXPECT_TRUE(shown.myRank->isMyRank().value_or(false));

    EXPECT_EQ(navigation->modalPresentationStyle(), platform::ViewController::ModalPresentationStyle::FullScreen);
    const auto& items = navigation->topViewController()->navigationItem()->leftBarButtonItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->title(), text(Handler::CloseTitleKey));
    EXPECT_EQ(items[0]->style(), platform::BarButtonItem::Style::Plain);
    // The page form makes no callback.
    EXPECT_TRUE(awaitScripts(0).empty());

    // The item is found by its localized title, the same text checked above, and the tap runs its
    // action as a user's tap would.
    ASSERT_TRUE(driver->tapBarItem(text(Handler::CloseTitleKey)));
    (void)apitest::waitFor([&] { return !host->presentedViewController(); }, 5);
    EXPECT_FALSE(host->presentedViewController());

    // Saves the main context on purpose: had the peers been inserted there instead of in a scratch
    // context, this would write them to the store and the count below would rise.
    main()->performAndWait([&] { (void)main()->save(); });
    EXPECT_EQ(storedPeerCount(), before);
}

TEST_F(LeaderboardPresentTest, APageLeaderboardOnATabletIsASheetWithItsBarHidden) {
    // The profile has to change before the call, because the presentation style and the parent
    // width are chosen from the device when the leaderboard is presented.
    app->applyProfile(platform::DeviceProfile::tablet());
    driver->runUntilIdle();
    present(R"({"title":"Our team","leaderboardArray":[{"name":"Ann","score":4},{"name":"Bo","score":9}]})");
    auto navigation = presented();
    ASSERT_TRUE(navigation);
    ASSERT_EQ(pageLeaderboards.size(), 1u);
    // On a tablet the width is the fixed one of the sheet, not that of the host's view as on a
    // phone.
    EXPECT_EQ(pageLeaderboards[0].parentWidth, Handler::SheetParentWidth);
    // No row is marked as the current user and no display size is given, so both rows are shown
    // and nothing has to be added for a learner.
    EXPECT_TRUE(pageLeaderboards[0].isInList);
    EXPECT_EQ(navigation->modalPresentationStyle(), platform::ViewController::ModalPresentationStyle::FormSheet);
    EXPECT_EQ(navigation->modalTransitionStyle(), platform::ViewController::ModalTransitionStyle::CrossDissolve);
    EXPECT_EQ(navigation->topViewController()->preferredContentSize().width, 540);
    EXPECT_EQ(navigation->topViewController()->preferredContentSize().height, 620);
    // The full-width tablet window is not horizontally compact.
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    // The close item is set even while the bar is hidden, so it is there whenever the bar is
    // shown.
    const auto& items = navigation->topViewController()->navigationItem()->leftBarButtonItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->title(), text(Handler::CloseTitleKey));
}

// Rows that are no object with a text name and a numeric score are skipped; a display size that
// is no positive integer shows every row (and so the learner is in the list).
TEST_F(LeaderboardPresentTest, BadRowsAreSkippedAndABadDisplaySizeShowsEveryRow) {
    // Of the nine rows below four are usable: Ann 40, Gu 30, Di 12.75 and Fy 1. Size 1 therefore
    // shows two rows, Ann and the learner Fy, and the invalid sizes show all four.
    struct Case {
        const char* displaySize;
        std::size_t shown;
        bool inList;
    } cases[] = {{"1", 2, false}, {"0", 4, true}, {"-2", 4, true}, {"2.5", 4, true}, {"\"1\"", 4, true}, {"null", 4, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.displaySize);
        auto context = platform::ManagedObjectContext::make(platform::ManagedObjectContext::ConcurrencyType::MainQueue,
                                                            store().persistentContainer()->persistentStoreCoordinator());
        // The display size is pasted in as raw JSON, so "\"1\"" becomes the text "1" and not the
        // number, and null is a real null. The rows also include a score given as text and one
        // given as true, neither of which counts as a number.
        auto payload = platform::JSON::parse(std::string(R"({"displaySize":)") + c.displaySize + R"(,"leaderboardArray":[
            {"name":"Ann","score":40},"row",{"name":7,"score":3},{"name":"Bo"},{"name":"Cy","score":"12"},
            {"name":"Di","score":12.75},{"name":"Ed","score":true},{"name":"Fy","score":1,"currentUser":true},
            {"name":"Gu","score":30}]})");
        ASSERT_TRUE(payload);
        // Called directly with a scratch context, since only the choice of rows matters here and
        // no screen is needed.
        auto shown = Handler::pageLeaderboard(*payload, context);
        std::vector<std::int64_t> points;
        for (const auto& peer : shown.peers) points.push_back(peer->points().value_or(-1));
        EXPECT_EQ(shown.peers.size(), c.shown);
        EXPECT_EQ(shown.isInList, c.inList);
        // The points come out highest first, and 12.75 is cut to 12, not rounded to 13. With size
        // 1 the learner's single point follows Ann's 40.
        const std::vector<std::int64_t> expected =
            c.shown == 4 ? std::vector<std::int64_t>{40, 30, 12, 1} : std::vector<std::int64_t>{40, 1};
        EXPECT_EQ(points, expected);
    }
}

// Competition ranks, and the rows to show for a top size.
TEST_F(LeaderboardPresentTest, RanksAndRowsToShow) {
    auto context = platform::ManagedObjectContext::make(platform::ManagedObjectContext::ConcurrencyType::MainQueue,
                                                        store().persistentContainer()->persistentStoreCoordinator());
    // Each peer named by its place in the input; "me" is the learner's row.
    auto peers = [&](const std::vector<std::int64_t>& points, std::optional<std::size_t> me) {
        Handler::Peers made;
        for (std::size_t i = 0; i < points.size(); ++i) {
            auto peer = context->insert<zova::NUVLeaderboardPeer>();
            peer->setPoints(points[i]);
            // Comparing an empty optional with an index is never true, so passing nullopt for me
            // makes a list without a learner's row.
            peer->setName(me == i ? "me" : std::to_string(i));
            if (me == i) peer->setIsMyRank(true);
            made.push_back(peer);
        }
        return made;
    };
    // A rank is one more than the number of rows with higher points. For 100, 90, 90, 80 both 90s
    // have one row above them and get 2, and 80 has three above it and gets 4, so rank 3 is
    // skipped.
    struct RankCase {
        std::vector<std::int64_t> points;
        std::vector<std::int64_t> ranks;
    } rankCases[] = {
        {{100, 90, 90, 80}, {1, 2, 2, 4}},
        {{80, 90, 100, 90}, {1, 2, 2, 4}},
        {{50, 50, 40}, {1, 1, 3}},
        {{0, 0, 0}, {1, 1, 1}},
        {{-5, 3}, {1, 2}},
        {{}, {}},
    };
    for (const auto& c : rankCases) {
        auto ranked = Handler::assignRankByPoints(peers(c.points, std::nullopt));
        std::vector<std::int64_t> ranks;
        // Starts at the largest value so the first peer passes the comparison whatever its points;
        // from then on no peer may have more points than the one before it.
        std::int64_t last = std::numeric_limits<std::int64_t>::max();
        for (const auto& peer : ranked) {
            ranks.push_back(peer->rank().value_or(0));
            EXPECT_LE(peer->points().value_or(0), last);
            last = peer->points().value_or(0);
        }
        EXPECT_EQ(ranks, c.ranks);
    }

    // The points are listed highest first, so a row's name, its place in the input, is also its
    // place in the ranking, and the expected names can be read straight off the list.
    struct RowsCase {
        const char* what;
        std::vector<std::int64_t> points;
        std::optional<std::size_t> me;
        // Compared with ranks, not with a number of rows: for 40, 30, 20, 20 and a size of 3 both
        // 20s have rank 3, so four rows are shown. A size above the count simply shows all rows.
        std::int64_t topSize;
        std::vector<std::string> shown;
        bool inList;
    } rowsCases[] = {
        {"the learner lowest", {50, 40, 30, 20, 10}, 4, 3, {"0", "1", "2", "me"}, false},
        {"ties at the last rank", {40, 30, 20, 20}, std::nullopt, 3, {"0", "1", "2", "3"}, true},
        {"the learner tied inside", {40, 30, 20, 20, 5}, 3, 3, {"0", "1", "2", "me"}, true},
        {"a size at the count", {40, 30, 20}, 2, 3, {"0", "1", "me"}, true},
        {"a size above the count", {40, 30, 20}, 2, 9, {"0", "1", "me"}, true},
        {"no learner row", {40, 30, 20, 10}, std::nullopt, 2, {"0", "1"}, true},
        {"the learner on top", {40, 30, 20, 10}, 0, 1, {"me"}, true},
    };
    for (const auto& c : rowsCases) {
        SCOPED_TRACE(c.what);
        auto ranked = Handler::assignRankByPoints(peers(c.points, c.me));
        Handler::Peers rows;
        // The rows to show come back through the last argument. The result is false only in the
        // case where the learner's row had to be added below the top ones; a list with no learner
        // at all gives true.
        bool inList = Handler::isMyRankInList(ranked, c.topSize, rows);
        std::vector<std::string> names;
        for (const auto& peer : rows) names.push_back(peer->name().value_or("?"));
        EXPECT_EQ(names, c.shown);
        EXPECT_EQ(inList, c.inList);
    }
}

}  // namespace
}  // namespace leaderboardtest
