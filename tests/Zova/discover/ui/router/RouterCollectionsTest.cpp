// The collection routes: a recommendation (given or looked up, its tap recorded), a wrapper (its
// done button closing through the app's top controller) and a program (its dashboard once the
// details are fetched).

#include <gtest/gtest.h>

#include "RouterTestSupport.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/programs/data/NUVProgramPersistenceService.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/session/NUVLearnerProgram.hpp"

namespace routertest::collections {
namespace {

using zova::NUVGuidedLearningUserData;

class RouterCollectionsTest : public RouterTest {
protected:
    // The events are cleared last, so that nothing recorded while storing can enter the lists the
    // tests compare.
    void SetUp() override {
        RouterTest::SetUp();
        storeCollections();
        clearEvents();
    }
    static std::shared_ptr<NUVGuidedLearningUserData> stored(std::int64_t id) {
        return zova::NUVLearnPersistentService::fetchRecommendationForID(id);
    }
};

TEST_F(RouterCollectionsTest, ARecommendationByObjectOrByIDOpensItsCollectionAndRecordsTheTap) {
    auto collection = stored(CollectionID);
    auto parent = stored(8202);
    ASSERT_TRUE(collection && parent);
    struct Case {
        const char* name;
        ActivityEntityInfo info;
        const char* parent;
    };
    // The ID 1 is a decoy: the screen and the event must both show 8201, taken from the object.
    auto byObject = entity("RECOMMENDATION", 1);  // the object wins over the ID
    byObject.setObject(ActivityEntityInfo::EntityKey, collection);
    byObject.setObject(ActivityEntityInfo::ParentKey, parent);
    // Both objects have a type the router does not ask for. The collection is then found through
    // the ID, but the parent has no ID to fall back on and reads "none".
    auto wrongKind = entity("recommendation", CollectionID);
    wrongKind.setObject(ActivityEntityInfo::EntityKey, std::make_shared<std::string>("not a collection"));
    wrongKind.setObject(ActivityEntityInfo::ParentKey, std::make_shared<int>(3));
    const std::vector<Case> cases{
        {"by object, with its parent", byObject, "Greeting Visitors (ID 8202)"},
        {"by ID", entity("recommendation", CollectionID), "none"},
        {"objects of another kind read as absent", wrongKind, "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        closeEverything();
        route(c.info, false, "Discover", 77);
        auto detail = shownStandIn();
        ASSERT_TRUE(detail);
        EXPECT_EQ(detail->destination(), ContentScreenHooks::CollectionDetailClass);
        EXPECT_EQ(detail->fact("collection"), "Store Basics (ID 8201)");
        EXPECT_EQ(detail->fact("parent"), c.parent);
        EXPECT_EQ(eventNames(1), (std::vector<std::string>{"CollectionTappedEvent"}));
        // The first two attributes come from the route call, the last two from the stored record.
        // All three cases end at the same collection and so share one expectation.
        EXPECT_EQ(attributesOf("CollectionTappedEvent"),
                  (platform::Dictionary{{"eventFromID", 77}, {"eventFrom", "Discover"}, {"recommendationID", 8201},
                                        {"principalRecommendationID", 8200}}));
    }
}

// With no object and an unknown ID, the lookup finds nothing. The tap must not be recorded for a
// screen that never opened.
TEST_F(RouterCollectionsTest, ARecommendationTheStoreLacksGivesTheAlertAndRecordsNothing) {
    route(entity("recommendation", 424242), false, "Discover", 1);
    EXPECT_TRUE(unavailableAlertShown());
    auto alert = driver->alert();
    EXPECT_EQ(alert.message, text("VST.CONTENT.UNAVAILABLE.ALERT.MESSAGE"));
    EXPECT_EQ(alert.actions.size(), 2u) << "OK and sign out";
    EXPECT_TRUE(eventNames(0).empty());
}

TEST_F(RouterCollectionsTest, ModalWrapsTheCollectionInAFullScreenStackOfItsOwn) {
    route(entity("recommendation", CollectionID), true);
    auto stack = presentedStack();
    ASSERT_TRUE(stack);
    EXPECT_EQ(stack->modalPresentationStyle(), Style::FullScreen);
    ASSERT_EQ(stack->viewControllers().size(), 1u);
    // The collection is the root of the new stack, so the stack below keeps just its own root.
    EXPECT_EQ(stack->topViewController(), shownStandIn());
    EXPECT_EQ(navigation->viewControllers().size(), 1u) << "nothing pushed";
}

TEST_F(RouterCollectionsTest, AFieldTheRecordLacksStaysOutOfTheEventAndTheScreenStillOpens) {
    auto collection = stored(CollectionID);
    ASSERT_TRUE(collection);
    const auto& main = zova::NUVLearnPersistentService::store().mainObjectContext();
    // The change runs on the main context and is saved there. A failed assertion inside the lambda
    // leaves only the lambda, not the test.
    main->performAndWait([&] {
        collection->guidedLearningMetaData()->setPrincipalID(std::nullopt);
        ASSERT_TRUE(main->save());
    });
    auto info = entity("recommendation", CollectionID);
    info.setObject(ActivityEntityInfo::EntityKey, collection);
    route(info, false, "", 0);
    ASSERT_TRUE(shownStandIn());
    EXPECT_EQ(eventNames(1), (std::vector<std::string>{"CollectionTappedEvent"}));
    // Only the record's missing principal ID is left out. The zero and the empty text given by the
    // caller are real values and stay in.
    EXPECT_EQ(attributesOf("CollectionTappedEvent"),
              (platform::Dictionary{{"eventFromID", 0}, {"eventFrom", ""}, {"recommendationID", 8201}}));
}

TEST_F(RouterCollectionsTest, AWrapperIsPushedWithoutTheBottomBarOrPresentedWithADoneButtonThatClosesIt) {
    auto wrapper = stored(WrapperID);
    ASSERT_TRUE(wrapper);
    auto info = entity("wrapper", WrapperID);
    info.setObject(ActivityEntityInfo::EntityKey, wrapper);

    route(info, false);
    ASSERT_TRUE(shownStandIn());
    EXPECT_EQ(shownStandIn()->destination(), ContentScreenHooks::WrapperDetailClass);
    EXPECT_EQ(shownStandIn()->fact("wrapper"), "Everything for New Staff (ID 8203)");
    // A pushed screen hides the bottom bar itself; the flag sits on the screen, not on the
    // navigation controller.
    EXPECT_TRUE(shownStandIn()->hidesBottomBarWhenPushed());
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
    EXPECT_TRUE(shownStandIn()->navigationItem()->leftBarButtonItems().empty()) << "pushed: the back button leads";

    closeEverything();
    route(info, true);
    auto stack = presentedStack();
    ASSERT_TRUE(stack);
    // The style differs from the recommendation's, which is FullScreen when modal.
    EXPECT_EQ(stack->modalPresentationStyle(), Style::Automatic);
    auto done = onlyItem(shownStandIn()->navigationItem()->leftBarButtonItems());
    ASSERT_TRUE(done);
    EXPECT_EQ(done->title(), text("VST.DONE.TITLE"));
    EXPECT_EQ(done->style(), platform::BarButtonItem::Style::Done);
    // The button acts through the router rather than the screen, which is why the tap below ends
    // in the router's close action.
    EXPECT_EQ(done->target(), router);
    ASSERT_TRUE(driver->tapBarItem(text("VST.DONE.TITLE"))) << driver->lastFailure();
    settle();
    EXPECT_FALSE(navigation->presentedViewController()) << "closed through the top controller";
    EXPECT_TRUE(eventNames(0).empty()) << "a wrapper records nothing";

    // Without the object: the alert.
    closeEverything();
    // WrapperID is in the store, yet the alert shows: unlike a recommendation, a wrapper is not
    // looked up by its ID.
    route(entity("wrapper", WrapperID), true);
    EXPECT_TRUE(unavailableAlertShown());
}

// Covers both ways of having no top controller: a hook that returns null, and no hook at all. The
// modal stack must survive each of them.
TEST_F(RouterCollectionsTest, CloseWithoutATopControllerDoesNothing) {
    route(entity("recommendation", CollectionID), true);
    ASSERT_TRUE(presentedStack());
    zova::NUVCommonAlerts::topViewControllerHook().install([] { return std::shared_ptr<ViewController>(); });
    router->closeModalView(nullptr);
    // The action counts as handled even though there is nothing to close, so true says the name
    // was known, not that a screen went away.
    EXPECT_TRUE(router->performAction(ActivityDetailPresentationController::CloseModalViewAction, nullptr, nullptr));
    settle();
    EXPECT_TRUE(presentedStack()) << "still up";
    zova::NUVCommonAlerts::topViewControllerHook().reset();
    router->closeModalView(nullptr);
    settle();
    EXPECT_TRUE(presentedStack()) << "no hook, no top controller";
}

// Stores programs instead of collections and builds the learner's program that a route carries.
// The router takes the program and store IDs from that object, fetches the details and then shows
// the dashboard.
class RouterProgramTest : public RouterTest {
protected:
    void SetUp() override {
        RouterTest::SetUp();
        storePrograms();
    }
    // Builds a program whose IDs may be missing or of an odd kind: a null value leaves its key out
    // altogether, while a text such as "ten" is passed on unchanged.
    static std::shared_ptr<const zova::NUVLearnerProgram> learnerProgram(platform::Value programID, platform::Value storeID) {
        platform::Dictionary details{{"title", "Program"}};
        if (!programID.isNull()) details.set("ulmarProgramID", programID);
        if (!storeID.isNull()) details.set("storeTrelbyId", storeID);
        return zova::NUVLearnerProgram::initWithProgramDetails(details);
    }
    // The entity ID stays 10 whatever the program holds, so a result with another ID proves that
    // the object was used. The pointer keeps its const type, because the info gives an object back
    // only under the exact type it was stored as.
    ActivityEntityInfo programInfo(const std::shared_ptr<const zova::NUVLearnerProgram>& program) {
        auto info = entity("program", 10);
        info.setObject(ActivityEntityInfo::EntityKey, program);
        return info;
    }
};

TEST_F(RouterProgramTest, TheDashboardOfTheFetchedRecordIsPushedOrPresentedInItsOwnStack) {
    for (bool modal : {false, true}) {
        SCOPED_TRACE(modal ? "modal" : "pushed");
        closeEverything();
        route(programInfo(learnerProgram(10, 7)), modal);
        // The details arrive after route has returned, so the test waits for the screen instead of
        // reading it at once.
        ASSERT_TRUE(settleUntil([&] { return shownStandIn() != nullptr; }, 5));
        EXPECT_EQ(shownStandIn()->destination(), ContentScreenHooks::ProgramDashboardClass);
        EXPECT_EQ(shownStandIn()->fact("program"), "Monthly Store Compliance (ID 10)");
        if (modal) {
            ASSERT_TRUE(presentedStack());
            EXPECT_EQ(presentedStack()->modalPresentationStyle(), Style::Automatic);
            EXPECT_EQ(navigation->viewControllers().size(), 1u);
        } else {
            EXPECT_FALSE(navigation->presentedViewController());
            EXPECT_EQ(navigation->viewControllers().size(), 2u);
        }
    }
}

TEST_F(RouterProgramTest, TheDashboardHookIsGivenTheFirstRecord) {
    std::optional<std::int64_t> given;
    // The lambda writes to a local, and the wait below ends only when the hook has been called
    // with a program ID.
    install(ContentScreenHooks::programDashboardHook(), [&](const zova::ProgramWithDetails& details) {
        given = details.program ? details.program->ulmarProgramID() : std::nullopt;
        auto screen = std::make_shared<ViewController>();
        screen->setTitle("Dashboard");
        return std::static_pointer_cast<ViewController>(screen);
    });
    // The IDs as decimal texts read as integers too.
    route(programInfo(learnerProgram("20", "7")));
    ASSERT_TRUE(settleUntil([&] { return given.has_value(); }, 5));
    // The text "20" was read as 20, and the entity's own ID of 10 played no part.
    EXPECT_EQ(given, 20);
    EXPECT_EQ(shown()->title(), "Dashboard");
}

// A missing object is reported to the user, but a program with unusable IDs or without a stored
// record ends silently. The alert flag in each case separates the two outcomes.
TEST_F(RouterProgramTest, WithoutTheProgramTheAlertWithoutItsIDsOrRecordsNothing) {
    struct Case {
        const char* name;
        std::shared_ptr<const zova::NUVLearnerProgram> program;
        bool alert;
    };
    const std::vector<Case> cases{
        {"no entity", nullptr, true},
        {"no program ID", learnerProgram(platform::Value(), 7), false},
        {"no store ID", learnerProgram(10, platform::Value()), false},
        {"the ID not a number", learnerProgram("ten", 7), false},
        {"a program the store does not hold", learnerProgram(99, 7), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        closeEverything();
        // A null program means the info carries no object at all, only the type and ID.
        route(c.program ? programInfo(c.program) : entity("program", 10), true);
        // The silent cases need this wait too, or a screen that came up late would be missed.
        settle();
        if (c.alert) {
            EXPECT_TRUE(unavailableAlertShown());
        } else {
            EXPECT_TRUE(nothingShown()) << (shown() ? shown()->className() : "");
        }
    }
    // The dashboard's call straight away: absent or empty lists show nothing.
    router->presentProgramDashboard(std::nullopt, false, navigation);
    // An empty list differs from an absent one only in type: neither has a first record to show.
    router->presentProgramDashboard(std::vector<zova::ProgramWithDetails>{}, true, navigation);
    settle();
    EXPECT_TRUE(nothingShown());
}

}  // namespace
}  // namespace routertest::collections
