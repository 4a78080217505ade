// The content screens' hooks: the stand-in while a destination has no screen of its own (titled
// by the class it stands in for, one line per thing it was given), the installed screen once
// there is one, and nothing when the installed hook can make none.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/discover/ui/ContentScreenHooks.hpp"
#include "Zova/discover/ui/ContentStandInViewController.hpp"
#include "Zova/discover/ui/DiscoverGallery.hpp"
#include "Zova/discover/ui/DiscoverUiRegistration.hpp"
#include "Zova/discover/ui/Modal.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/events/data/NUVEventEntities.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"

namespace contentscreenstest {
namespace {

using zova::ContentScreenHooks;
using zova::ContentStandInViewController;

class ContentScreenHooksTest : public UITest {
protected:
    // Both entity groups must be registered on the builder before the store is constructed from
    // it. A failed registration ends SetUp early and gtest skips the test body, while TearDown
    // still runs, which the null pointers allow.
    void SetUp() override {
        UITest::SetUp();
        container = std::make_unique<platform::TemporaryContainer>();
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        ASSERT_TRUE(zova::registerStoreEntities(builder));
        ASSERT_TRUE(zova::registerEventEntities(builder));
        store = std::make_unique<zova::NUVPersistentStore>(builder);
    }
    // The installed lambdas capture locals of the test body by reference, so they must be gone
    // before anything else can call them. A test that installs a further hook needs its reset
    // added here. The store is released before the container, the reverse of SetUp.
    void TearDown() override {
        ContentScreenHooks::eventDetailHook().reset();
        ContentScreenHooks::trainingShellHook().reset();
        ContentScreenHooks::zovaPlusNavigationHook().reset();
        UITest::TearDown();
        store.reset();
        container.reset();
    }
    // Inserts into the main context without saving. Passing nullopt as the title gives the
    // untitled case.
    std::shared_ptr<zova::NUVTrainingEvent> newEvent(std::int64_t id, std::optional<std::string> title) {
        auto event = store->mainObjectContext()->insert<zova::NUVTrainingEvent>();
        event->setEventID(id);
        event->setTitle(std::move(title));
        return event;
    }
    std::unique_ptr<platform::TemporaryContainer> container;
    std::unique_ptr<zova::NUVPersistentStore> store;
};

TEST_F(ContentScreenHooksTest, WithoutItsHookADestinationIsAStandInShowingWhatItWasGiven) {
    auto event = newEvent(5101, "Store Launch Day");
    // The cast yields null for any other screen class, so the assertion below also proves that the
    // fallback was taken.
    auto screen = std::dynamic_pointer_cast<ContentStandInViewController>(
        ContentScreenHooks::makeCourseWork(event, zova::CourseWorkType::Post));
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->destination(), "CourseWorkCollectionViewController");
    EXPECT_EQ(screen->title(), "CourseWorkCollectionViewController");
    EXPECT_EQ(screen->fact("event"), "Store Launch Day (ID 5101)");
    EXPECT_EQ(screen->fact("kind"), "postwork");
    // A thing the destination was not given has no fact at all. That differs from an event given
    // as null, which has a fact reading "none", as checked at the end of this test.
    EXPECT_EQ(screen->fact("course"), std::nullopt);

    // The screen goes into the window first, so that its labels exist when they are read below.
    window->setRootViewController(platform::NavigationController::withRoot(screen));
    driver->runUntilIdle();
    std::vector<std::string> lines;
    // A label without text would add an empty line rather than vanish, so the comparison would
    // still notice it.
    for (const auto& label : screen->factLabels()) lines.push_back(label->text().value_or(""));
    EXPECT_EQ(lines, (std::vector<std::string>{"event: Store Launch Day (ID 5101)", "kind: postwork"}));
    EXPECT_TRUE(driver->findByText("kind: postwork")) << driver->lastFailure();

    // Absent objects read as none, an untitled one by its ID.
    auto untitled = newEvent(9, std::nullopt);
    auto schedule = std::dynamic_pointer_cast<ContentStandInViewController>(ContentScreenHooks::makeEventSchedule(untitled));
    ASSERT_TRUE(schedule);
    EXPECT_EQ(schedule->fact("event"), "untitled (ID 9)");
    auto none = std::dynamic_pointer_cast<ContentStandInViewController>(ContentScreenHooks::makeEventDetail(nullptr));
    ASSERT_TRUE(none);
    EXPECT_EQ(none->fact("event"), "none");
}

TEST_F(ContentScreenHooksTest, AnInstalledHookMakesTheScreenOrNone) {
    std::shared_ptr<zova::NUVTrainingEvent> given;
    auto made = std::make_shared<platform::ViewController>();
    // Keeps the event it receives and returns a known controller, so both directions can be
    // compared by pointer.
    ContentScreenHooks::eventDetailHook().install([&](const std::shared_ptr<zova::NUVTrainingEvent>& event) {
        given = event;
        return ContentScreenHooks::Screen(made);
    });
    // No store is needed here, as only the pointer's identity matters.
    auto event = std::make_shared<zova::NUVTrainingEvent>();
    EXPECT_EQ(ContentScreenHooks::makeEventDetail(event), made);
    EXPECT_EQ(given, event);

    ContentScreenHooks::trainingShellHook().install([](bool) { return ContentScreenHooks::Screen(); });
    EXPECT_EQ(ContentScreenHooks::makeTrainingShell(true), nullptr) << "installed and making none: no stand-in";
    ContentScreenHooks::trainingShellHook().reset();
    EXPECT_TRUE(std::dynamic_pointer_cast<ContentStandInViewController>(ContentScreenHooks::makeTrainingShell(true)));
}

TEST_F(ContentScreenHooksTest, NavigationControllersAreNeverNone) {
    auto pager = std::make_shared<platform::ViewController>();
    auto plain = ContentScreenHooks::makeZovaPlusNavigation(pager);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->viewControllers(), (std::vector<std::shared_ptr<platform::ViewController>>{pager}));
    // Here a null result is not passed on, unlike with the screen hooks: the pager still comes
    // back inside a plain navigation controller.
    ContentScreenHooks::zovaPlusNavigationHook().install(
        [](const ContentScreenHooks::Screen&) { return std::shared_ptr<platform::NavigationController>(); });
    auto fallback = ContentScreenHooks::makeZovaPlusNavigation(pager);
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->topViewController(), pager);
    EXPECT_TRUE(ContentScreenHooks::makeSheetNavigation());
}

TEST_F(ContentScreenHooksTest, TheCatalogueDrawsTheStandInAndTheEventSheet) {
    auto& catalogue = platform::ScreenCatalogue::shared();
    // The catalogue builds by name, so both galleries have to be registered before the builds
    // below.
    zova::registerDiscoverGallery(catalogue);
    zova::registerDiscoverRouterGallery(catalogue);
    ASSERT_TRUE(catalogue.build("discover.entityinfo", *window));
    driver->runUntilIdle();
    EXPECT_TRUE(driver->findByText("collection: Store Opening Basics (ID 8201)")) << driver->lastFailure();

    // The profile is changed before the build, so that the sheet is laid out and presented for a
    // tablet.
    app->applyProfile(platform::DeviceProfile::tablet());
    ASSERT_TRUE(catalogue.build("discover.router.sheet", *window));
    driver->advance(1);
    driver->runUntilIdle();
    auto presented = driver->presented();
    ASSERT_TRUE(presented.controller);
    EXPECT_EQ(presented.style, platform::ViewController::ModalPresentationStyle::FormSheet);
    // Both sides follow the window's current text size, so no fixed number is needed.
    EXPECT_EQ(presented.controller->preferredContentSize(), zova::modal::scaledSheetSize(zova::Modal::Event));
    EXPECT_TRUE(driver->findByText("session: Morning Walkthrough (ID 6101)")) << driver->lastFailure();
}

}  // namespace
}  // namespace contentscreenstest
