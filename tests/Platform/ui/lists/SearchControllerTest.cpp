/*
 * Drives a search controller through a test window with simulated typing and taps, and checks what
 * it tells its listeners, which controller presents it, and where its search field sits before,
 * during and after. A screen is put in a navigation controller, search is activated through the
 * list driver or directly, and the log kept by the recorder is compared as one ordered list. A
 * field meant for a navigation item is attached before the screen is shown, and one meant for a
 * list header afterwards. The last test leaves search aside and covers the list screen's editing
 * and selection.
 */
#include <gtest/gtest.h>

#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controllers/TabBar.hpp"
#include "Platform/ui/controllers/TabBarController.hpp"
#include "Platform/ui/controls/SearchField.hpp"
#include "Platform/ui/lists/controllers/ListViewController.hpp"
#include "Platform/ui/lists/search/SearchController.hpp"
#include "Platform/ui/lists/testing/ListDriver.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"
#include "tests/Platform/ui/lists/ListFixtures.hpp"

namespace searchcontrollertest {

using namespace platform;
using namespace liststest;

// Hears the text on each update and the presentation around it.
class Recorder : public SearchResultsUpdating, public SearchControllerDelegate {
public:
    // One log takes both the updater's texts and the delegate's calls, so a test can check how
    // they interleave and not just that each arrived.
    std::vector<std::string> heard;
    // The quotes keep an empty text visible as "" in the log and tell typed text apart from the
    // phase names.
    void updateSearchResults(SearchController& c) override { heard.push_back("\"" + c.searchBar()->text() + "\""); }
    void willPresentSearchController(SearchController&) override { heard.push_back("will present"); }
    void didPresentSearchController(SearchController&) override { heard.push_back("did present"); }
    void willDismissSearchController(SearchController&) override { heard.push_back("will dismiss"); }
    void didDismissSearchController(SearchController&) override { heard.push_back("did dismiss"); }
};

// A list of names with a results list of its own.
class NamesScreen : public ListViewController {
public:
    // Rows index straight into this list, so order matters: the editing test expects "Robin" at
    // row 2. Tests that need an empty results list clear it before the screen is shown.
    std::vector<std::string> names{"Alice", "Bob", "Robin", "Roberta"};
    std::size_t numberOfRows(ListView&, std::size_t) override { return names.size(); }
    // The "row" identifier has to match the one registered in viewDidLoad. Cells are reused, so
    // the text is set on each call.
    std::shared_ptr<ListCell> cellForRow(ListView& list, const IndexPath& path) override {
        auto cell = list.dequeueReusableCell("row", path);
        cell->textLabel()->setText(names[path.row]);
        return cell;
    }
    void viewDidLoad() override { listView()->registerCell<ListCell>("row"); }
};

// gtest builds a new fixture for each test, so the screen and the log start fresh there. Tests
// that loop over cases stay in one fixture and must replace whichever of these members they need
// fresh.
class SearchControllerTest : public UITest {
protected:
    std::shared_ptr<NamesScreen> screen = std::make_shared<NamesScreen>();
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    std::shared_ptr<NavigationController> navigation;
    // Wraps whatever screen holds at the time of the call, so a replacement screen must be
    // assigned first. It returns once the driver is idle, with the navigation controller as the
    // window's root.
    void show() {
        navigation = NavigationController::withRoot(screen);
        window->setRootViewController(navigation);
        driver->runUntilIdle();
    }
};

TEST_F(SearchControllerTest, ActivatingTypingAndCancellingTellTheUpdaterEachTextInsideThePresentationsCalls) {
    auto results = std::make_shared<NamesScreen>();
    results->names = {};
    auto search = std::make_shared<SearchController>(results);
    search->setSearchResultsUpdater(recorder);
    // The same recorder serves as updater and delegate, which puts both kinds of call into one
    // sequence.
    search->setDelegate(recorder);
    show();
    screen->listView()->setTableHeaderView(search->searchBar());
    driver->runUntilIdle();
    ListDriver lists(*driver);
    // Fatal assertion: the typing and cancelling that follow mean nothing unless the search is
    // active.
    ASSERT_TRUE(lists.activateSearch(search)) << lists.lastFailure();
    EXPECT_TRUE(search->isActive());
    ASSERT_TRUE(driver->type("rob"));
    advance(1);
    // The results show over the screen, the field above them.
    EXPECT_EQ(screen->presentedViewController(), search);
    std::string text = describe(*window);
    EXPECT_NE(text.find("SearchScreen presented fullScreen active"), std::string::npos) << text;
    EXPECT_NE(text.find("ListScreen"), std::string::npos) << text;
    EXPECT_EQ(search->searchBar()->superview(), search->view());
    ASSERT_TRUE(driver->tapCancel()) << driver->lastFailure();
    advance(1);
    // Activation reports the empty text between the two present calls. Typing "rob" then reports
    // once per letter: "r", "ro", "rob". Cancelling clears the field, and that empty text is
    // reported between the two dismiss calls.
    EXPECT_EQ(recorder->heard, (std::vector<std::string>{"will present", "\"\"", "did present", "\"r\"", "\"ro\"", "\"rob\"",
                                                         "will dismiss", "\"\"", "did dismiss"}));
    EXPECT_FALSE(search->isActive());
    EXPECT_FALSE(screen->presentedViewController());
    // The list keeps the field as its header view throughout, although during the search the
    // field's superview was the search screen's view.
    EXPECT_EQ(screen->listView()->tableHeaderView(), search->searchBar());
    EXPECT_EQ(search->searchBar()->superview(), screen->listView()) << "back in the list's header";
}

TEST_F(SearchControllerTest, TheResultsShowOverTheNearestParentThatDefinesThePresentationContext) {
    // The screen sits in a navigation controller in the second tab; one of them defines the
    // context, and the field is the list's header or in the screen's navigation item.
    struct Case {
        const char* name;
        bool navigationDefines;  // else the screen itself
        bool inNavigationItem;
    } cases[] = {
        {"the navigation defines it, the field in the list's header", true, false},
        {"the screen defines it, the field in its navigation item", false, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new screen and recorder for each case, so the log compared at the end holds this
        // case's calls only and no view is carried over.
        screen = std::make_shared<NamesScreen>();
        recorder = std::make_shared<Recorder>();
        auto results = std::make_shared<NamesScreen>();
        auto search = std::make_shared<SearchController>(results);
        search->setSearchResultsUpdater(recorder);
        search->setDelegate(recorder);
        if (c.inNavigationItem) screen->navigationItem()->setSearchController(search);
        navigation = NavigationController::withRoot(screen);
        // The two branches are shared pointers to unrelated classes, and neither converts to the
        // other. Casting one to the base class gives the conditional a common type.
        auto context = c.navigationDefines ? std::static_pointer_cast<ViewController>(navigation) : screen;
        context->setDefinesPresentationContext(true);
        auto tabs = std::make_shared<TabBarController>();
        tabs->setViewControllers({std::make_shared<NamesScreen>(), navigation});
        // The navigation controller is the second tab, index 1, so it has to be selected for the
        // screen under test to be showing.
        tabs->setSelectedIndex(1);
        window->setRootViewController(tabs);
        driver->runUntilIdle();
        if (!c.inNavigationItem) screen->listView()->setTableHeaderView(search->searchBar());
        driver->runUntilIdle();
        ListDriver lists(*driver);
        ASSERT_TRUE(lists.activateSearch(search)) << lists.lastFailure();
        ASSERT_TRUE(driver->type("rob"));
        advance(1);
        EXPECT_EQ(search->presentingViewController(), context);
        EXPECT_FALSE(tabs->presentedViewController()) << "the tabs present nothing";
        // Both rectangles are converted to the same target, so views with different parents can be
        // compared directly.
        EXPECT_EQ(search->view()->convertRect(search->view()->bounds(), nullptr),
                  context->view()->convertRect(context->view()->bounds(), nullptr))
            << "over the context's view";
        EXPECT_TRUE(context->view()->window()) << "what it covers stays";
        EXPECT_TRUE(tabs->tabBar()->window()) << "the tab bar shows beside it";
        std::string text = describe(*window);
        // With a defined context the style reads overCurrentContext, where the first test, which
        // defines none, gets fullScreen. That is why the context's view and the tab bar are
        // expected to stay in the window.
        EXPECT_NE(text.find("SearchScreen presented overCurrentContext active"), std::string::npos) << text;
        EXPECT_EQ(search->searchBar()->superview(), search->view());
        ASSERT_TRUE(driver->tapCancel()) << driver->lastFailure();
        advance(1);
        EXPECT_EQ(recorder->heard, (std::vector<std::string>{"will present", "\"\"", "did present", "\"r\"", "\"ro\"",
                                                             "\"rob\"", "will dismiss", "\"\"", "did dismiss"}));
        EXPECT_FALSE(context->presentedViewController());
        EXPECT_FALSE(search->view()->window());
        // The field must return to where it came from. The gtest macro expands to a complete
        // if/else, so the else below pairs with this outer if.
        if (c.inNavigationItem) EXPECT_EQ(search->searchBar()->superview(), navigation->navigationBar());
        else EXPECT_EQ(search->searchBar()->superview(), screen->listView());
        // Takes this case's controllers out of the window before the next case installs its own.
        window->setRootViewController(nullptr);
        driver->runUntilIdle();
    }
}

TEST_F(SearchControllerTest, ActivatedAndCancelledWithoutAnimationTheSearchScreenComesAndGoesAtOnce) {
    auto results = std::make_shared<NamesScreen>();
    auto search = std::make_shared<SearchController>(results);
    search->setDelegate(recorder);
    screen->navigationItem()->setSearchController(search);
    show();
    // Nothing advances the clock or runs the driver between this call and the checks, so the
    // presentation must be complete by the time setActive returns.
    View::performWithoutAnimation([&] { search->setActive(true); });
    // No time has passed.
    EXPECT_EQ(screen->presentedViewController(), search);
    EXPECT_FALSE(search->isBeingPresented());
    EXPECT_EQ(search->view()->alpha(), 1);
    EXPECT_FALSE(navigation->view()->window()) << "the covered screen left the window";
    View::performWithoutAnimation([&] { search->setActive(false); });
    EXPECT_FALSE(screen->presentedViewController());
    EXPECT_TRUE(navigation->view()->window());
    // No updater is set in this test, so the log holds the four delegate calls without any texts
    // between them.
    EXPECT_EQ(recorder->heard, (std::vector<std::string>{"will present", "did present", "will dismiss", "did dismiss"}));
}

TEST_F(SearchControllerTest, InANavigationItemWithoutResultsOfItsOwnTheListStaysAndAFadedFieldRefusesTheDriver) {
    auto search = std::make_shared<SearchController>();
    search->setSearchResultsUpdater(recorder);
    search->setDelegate(recorder);
    search->setObscuresBackgroundDuringPresentation(false);
    screen->navigationItem()->setSearchController(search);
    show();
    auto bar = navigation->navigationBar();
    // With the search controller in the navigation item, the bar is 52 taller than its default
    // height and holds the field itself.
    EXPECT_EQ(bar->barHeight(), NavigationBar::DefaultHeight + 52);
    EXPECT_EQ(search->searchBar()->superview(), bar);
    // Faded with its touches off while the rows load: the driver cannot type into it.
    search->searchBar()->setAlpha(0.5);
    search->searchBar()->setUserInteractionEnabled(false);
    ListDriver lists(*driver);
    EXPECT_FALSE(lists.activateSearch(search));
    EXPECT_EQ(lists.lastFailure(), "the search field does not take touches");
    EXPECT_FALSE(driver->type("x"));
    // The refused attempts must leave no trace, neither a delegate call nor a text. The full
    // sequence checked at the end relies on the log still being empty here.
    EXPECT_TRUE(recorder->heard.empty());
    // Back to normal.
    search->searchBar()->setAlpha(1);
    search->searchBar()->setUserInteractionEnabled(true);
    ASSERT_TRUE(lists.activateSearch(search)) << lists.lastFailure();
    ASSERT_TRUE(driver->type("ro"));
    EXPECT_FALSE(screen->presentedViewController()) << "no screen of its own: the list shows the results";
    EXPECT_TRUE(screen->listView()->window());
    ASSERT_TRUE(driver->tapCancel());
    advance(1);
    // Nothing is presented in this setup, yet the delegate hears the same four phases, with the
    // empty text inside each pair as before.
    EXPECT_EQ(recorder->heard, (std::vector<std::string>{"will present", "\"\"", "did present", "\"r\"", "\"ro\"", "will dismiss",
                                                         "\"\"", "did dismiss"}));
}

TEST_F(SearchControllerTest, WithoutResultsOfItsOwnAFieldInTheListsHeaderHidesTheNavigationBarWhileActiveWhenAsked) {
    // The two settings change together, so the cases cover both on and both off, not the mixed
    // combinations.
    struct Case {
        bool hides, obscures;
    } cases[] = {{true, true}, {false, false}};
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "hides " << c.hides << ", obscures " << c.obscures);
        // Replaced before show(), which builds a new navigation controller around it and makes
        // that the window's root. Each case therefore starts with its own navigation bar state.
        screen = std::make_shared<NamesScreen>();
        auto search = std::make_shared<SearchController>();
        search->setHidesNavigationBarDuringPresentation(c.hides);
        search->setObscuresBackgroundDuringPresentation(c.obscures);
        show();
        screen->listView()->setTableHeaderView(search->searchBar());
        driver->runUntilIdle();
        ListDriver lists(*driver);
        ASSERT_TRUE(lists.activateSearch(search)) << lists.lastFailure();
        advance(1);
        EXPECT_EQ(navigation->isNavigationBarHidden(), c.hides);
        EXPECT_FALSE(screen->presentedViewController());
        // The dimming covers what is below the field while the text is empty, and a tap on it
        // cancels.
        auto dimming = driver->findByClass("SearchDimmingView");
        // The dimming view must exist exactly when the case asks for obscuring. Its presence also
        // picks the way out below: the first case cancels by tapping it, the second with the
        // cancel button.
        EXPECT_EQ(bool(dimming), c.obscures);
        if (dimming) {
            ASSERT_TRUE(driver->tap(dimming)) << driver->lastFailure();
        } else {
            ASSERT_TRUE(driver->tapCancel()) << driver->lastFailure();
        }
        advance(1);
        EXPECT_FALSE(search->isActive());
        // Checked in both cases: a bar that was hidden has to come back, and one that stayed must
        // not be hidden by the cancelling.
        EXPECT_FALSE(navigation->isNavigationBarHidden()) << "back as it was";
        EXPECT_FALSE(driver->findByClass("SearchDimmingView"));
    }
}

TEST_F(SearchControllerTest, AListScreenTogglesEditingWithItsEditItemAndDeselectsAsItAppearsAgain) {
    show();
    auto edit = screen->editButtonItem();
    EXPECT_EQ(edit->title(), "Edit");
    // Sends the item's action to its target directly, so the toggle is tested without finding or
    // tapping a button on screen.
    app->sendAction(edit->action(), edit->target(), edit.get(), nullptr);
    advance(1);
    EXPECT_TRUE(screen->isEditing());
    EXPECT_TRUE(screen->listView()->isEditing());
    EXPECT_EQ(edit->title(), "Done");
    // Editing is turned off again so that the row below is selected in the list's ordinary mode.
    screen->setEditing(false, false);
    ListDriver lists(*driver);
    ASSERT_TRUE(lists.selectRow(screen->listView(), std::string("Robin"))) << lists.lastFailure();
    // "Robin" is the third name, which gives section 0, row 2.
    EXPECT_EQ(screen->listView()->indexPathForSelectedRow(), (IndexPath{0, 2}));
    auto next = std::make_shared<NamesScreen>();
    // Covering the screen and popping back makes it appear a second time, which is what should
    // clear the selection. The driver runs until idle after each step so that one transition is
    // finished before the next begins.
    navigation->pushViewController(next, false);
    driver->runUntilIdle();
    (void)navigation->popViewController(false);
    driver->runUntilIdle();
    EXPECT_FALSE(screen->listView()->indexPathForSelectedRow()) << "deselected as it appeared again";
    EXPECT_TRUE(screen->isKindOf("Screen"));
}

}  // namespace searchcontrollertest
