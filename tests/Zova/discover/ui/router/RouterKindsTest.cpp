// Which route an entity's info takes: the type in any letter case, the required type and ID
// (wrong kinds of value counting as absent), types no route takes, and a router without a
// navigation controller to show from.

#include <gtest/gtest.h>

#include "RouterTestSupport.hpp"
#include "Platform/web/testing/ScriptedWebEngine.hpp"
#include "Zova/web/ui/WebViewViewController.hpp"

namespace routertest::kinds {
namespace {

class RouterKindsTest : public RouterTest {
protected:
    // The base fixture is set up first, since the stores are filled through it. Clearing comes
    // last, so the tests count only events recorded by their own routes.
    void SetUp() override {
        RouterTest::SetUp();
        storeAssets({asset(9301, "Plain Guide")});
        storeCollections();
        clearEvents();
    }
    // Held as a member so that it is in place before SetUp() runs and lasts until the test is
    // over, covering every web viewer an asset route opens.
    platform::ScriptedWebEngine::Installation engine;
};

TEST_F(RouterKindsTest, TheAssetTypeInAnyLetterCaseOpensTheAsset) {
    for (const char* type : {"ASSET", "asset", "Asset", "aSsEt"}) {
        SCOPED_TRACE(type);
        closeEverything();
        route(entity(type, 9301), false, "Search", 4);
        auto viewer = std::dynamic_pointer_cast<zova::WebViewViewController>(shown());
        // The message names the screen that came instead, and guards against there being none at
        // all.
        ASSERT_TRUE(viewer) << (shown() ? shown()->className() : "nothing");
        EXPECT_EQ(navigation->viewControllers().size(), 2u) << "pushed";
        EXPECT_EQ(eventNames(2), (std::vector<std::string>{"ContentViewedEvent", "ContentTappedEvent"}));
    }
}

// Asset 9301 is in the store, so any lenient reading would open it and fail the case: the text
// "9301" is not parsed, and 9301.5 is not cut down to 9301.
TEST_F(RouterKindsTest, WithoutATypeOrAnIDOfTheRightKindItLogsAndShowsNothing) {
    struct Case {
        const char* name;
        ActivityEntityInfo info;
    };
    const std::vector<Case> cases{
        {"no ID", ActivityEntityInfo(platform::Dictionary{{"entityType", "ASSET"}})},
        {"no type", ActivityEntityInfo(platform::Dictionary{{"entityId", 9301}})},
        {"the ID as text", ActivityEntityInfo(platform::Dictionary{{"entityType", "ASSET"}, {"entityId", "9301"}})},
        {"the ID a flag", ActivityEntityInfo(platform::Dictionary{{"entityType", "ASSET"}, {"entityId", true}})},
        {"the ID a fraction", ActivityEntityInfo(platform::Dictionary{{"entityType", "ASSET"}, {"entityId", 9301.5}})},
        {"the type a number", ActivityEntityInfo(platform::Dictionary{{"entityType", 3}, {"entityId", 9301}})},
        {"nothing", ActivityEntityInfo()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        closeEverything();
        route(c.info);
        // Exactly one line is expected in each pass, so a route that logged twice would fail as
        // well.
        EXPECT_EQ(consoleLines(), (std::vector<std::string>{ActivityDetailPresentationController::UnknownEntityMessage}));
        EXPECT_TRUE(nothingShown());
        EXPECT_TRUE(eventNames(0).empty());
    }
    // A whole number written as a real still names the entity.
    closeEverything();
    // The value decides, not how the number is held: 9301.0 has no fraction and is accepted, where
    // 9301.5 above was not.
    route(ActivityEntityInfo(platform::Dictionary{{"entityType", "ASSET"}, {"entityId", 9301.0}}));
    EXPECT_TRUE(std::dynamic_pointer_cast<zova::WebViewViewController>(shown()));
    EXPECT_TRUE(consoleLines().empty());
}

// The type must match as a whole: "assets" is not "asset", and "event session" with its space is
// not "eventsession". An empty type is still a type, so unlike an absent one it is not logged.
TEST_F(RouterKindsTest, ATypeNoRouteTakesDoesNothingAtAll) {
    for (const char* type : {"SECTION", "foo", "", "assets", "event session"}) {
        SCOPED_TRACE(type);
        closeEverything();
        route(entity(type, CollectionID), true, "Discover", 1);
        EXPECT_TRUE(nothingShown());
        EXPECT_TRUE(consoleLines().empty()) << "no log either";
        EXPECT_TRUE(eventNames(0).empty());
    }
}

TEST_F(RouterKindsTest, RecognisedKindsReachTheirOwnScreens) {
    // Each with nothing to look up: the screen it asks for, or the alert its route gives for a
    // missing object, tells which route took it.
    struct Case {
        const char* type;
        const char* destination;  // a stand-in of this class, or (empty) the content-unavailable alert
    };
    // The infos carry no objects. Recommendation looks its collection up by the ID, and a course
    // opens even with neither session nor asset, so these reach a screen; the others end in the
    // alert.
    const std::vector<Case> cases{
        {"RECOMMENDATION", ContentScreenHooks::CollectionDetailClass},
        {"Recommendation", ContentScreenHooks::CollectionDetailClass},
        {"COURSE", ContentScreenHooks::SessionDetailClass},
        {"Program", ""},
        {"EVENT", ""},
        {"EventSession", ""},
        {"Leaderboard", ""},
        {"LEADERBOARDIMR", ""},
        {"Wrapper", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        closeEverything();
        route(entity(c.type, CollectionID));
        // The empty text selects the alert branch, so the field may be empty but not null.
        if (*c.destination) {
            ASSERT_TRUE(shownStandIn());
            EXPECT_EQ(shownStandIn()->destination(), c.destination);
        } else {
            EXPECT_TRUE(unavailableAlertShown()) << (shown() ? shown()->className() : "nothing");
        }
        EXPECT_TRUE(consoleLines().empty());
    }
}

// The last argument of route() withholds the navigation controller. The events are still recorded
// in full, so a missing controller stops only the display.
TEST_F(RouterKindsTest, WithoutANavigationControllerLookupsAndMetricsHappenAndNothingShows) {
    route(entity("asset", 9301), true, "Search", 0, false);
    EXPECT_EQ(eventNames(2), (std::vector<std::string>{"ContentViewedEvent", "ContentTappedEvent"}));
    EXPECT_TRUE(nothingShown());

    closeEverything();
    route(entity("recommendation", CollectionID), false, "Discover", 0, false);
    EXPECT_EQ(eventNames(1), (std::vector<std::string>{"CollectionTappedEvent"}));
    EXPECT_TRUE(nothingShown());

    // A missing object's alert needs the navigation controller too.
    closeEverything();
    // No collection has this ID, and no tap is recorded for it, whereas the stored collection
    // above recorded one even with nothing shown.
    route(entity("recommendation", 424242), false, "Discover", 0, false);
    EXPECT_TRUE(nothingShown());
    EXPECT_TRUE(eventNames(0).empty());
}

TEST_F(RouterKindsTest, PresentEntityPushesWhatTheTypeAndIDName) {
    // The last two arguments say where the tap came from; they come out below as the event's
    // eventFrom and eventFromID.
    router->presentEntity("Recommendation", CollectionID, navigation, "Collection", 8200);
    // The router is called directly here and not through route(), so the test itself waits for the
    // work to finish before looking at the screen.
    settle();
    ASSERT_TRUE(shownStandIn());
    EXPECT_EQ(shownStandIn()->destination(), ContentScreenHooks::CollectionDetailClass);
    EXPECT_EQ(navigation->viewControllers().size(), 2u) << "pushed, never modal";
    EXPECT_EQ(eventNames(1), (std::vector<std::string>{"CollectionTappedEvent"}));
    auto attributes = attributesOf("CollectionTappedEvent");
    ASSERT_TRUE(attributes);
    EXPECT_EQ((*attributes)["eventFrom"], platform::Value("Collection"));
    EXPECT_EQ((*attributes)["eventFromID"], platform::Value(8200));
}

}  // namespace
}  // namespace routertest::kinds
