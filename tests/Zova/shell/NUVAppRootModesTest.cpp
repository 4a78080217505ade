// The root controller's mode switches against the demo tenant and the real store: each switch's
// progress texts, clearing, task group and outcome; the common preparation; a failing group's one
// alert; and the store's refresh alert.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/TabBarItem.hpp"
#include "Platform/ui/presentations/AlertDialogAction.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Platform/ui/testing/TestDriver.hpp"
#include "RootTestSupport.hpp"
#include "Zova/alerts/data/AlertsDataSource.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/archive/NUVAudienceSelectionPersistentService.hpp"
#include "Zova/archive/NUVProfileViewAsSelectionPeristentService.hpp"
#include "Zova/kit/AppViewControllerHelpers.hpp"
#include "Zova/kit/LoadingView.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/profile/data/StoreLocationUpdateHandler.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/session/NUVProfileStagingAudienceSelection.hpp"
#include "Zova/session/NUVProfileViewAsSelection.hpp"
#include "Zova/tasks/groups/NUVTaskScheduler.hpp"
#include "Zova/telemetry/data/NUVEventUserData.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"
#include "Zova/shell/ModeSwitchGallery.hpp"
#include "Zova/shell/ShellGallery.hpp"
#include "tests/Zova/shell/NUVAppRootViewControllerTestSupport.hpp"
#include "tests/support/backend/HoldGate.hpp"
#include "tests/support/backend/ModeSwitchRoutes.hpp"

namespace shelltest {
namespace {

using zova::NUVAppRootViewController;
using zova::NUVAppSession;
using zova::NUVMetricsEvent;

// Looks the key up at the time of the call, so an expected text is the one the localizer gives at
// the moment of the check.
std::string text(const char* key) { return zova::NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

// The text shown while a switch's task group runs. The table test takes its first appearance as
// the sign that the clearing is over.
const char* const Downloading = "NUV.LEARNER.CONTENT.DOWNLOADING.MESSAGE.TITILE";

// switchName uses these values as indexes from 0 to 4, so an added or moved entry needs the same
// change in its list of names.
enum class Switch { ClearCache, Language, Staging, ViewAs, Location };

// Drives each switch the way its screen would and watches it from outside. start stores the
// selection and sends the signal, watchProgress collects the texts, and the counting helpers look
// into the store. They are used together because a switch is spread over many turns of the main
// queue and leaves no single result to read.
class ModesTest : public RootTest {
protected:
    void SetUp() override {
        RootTest::SetUp();
        // Built after the base SetUp because it works on the delegate.
        driver_ = std::make_unique<platform::TestDriver>(delegate);
        // As the sign-in screen leaves them: the store's group signs in again with this token.
        auto& session = NUVAppSession::sharedSession();
        session.setPdToken(tenant().accountToken());
        if (auto details = session.learnerDetails()) {
            // Changes a copy and then puts it in the session, so code that still holds the old
            // details does not see their token change.
            auto copy = std::make_shared<zova::NUVLearnerDetails>(*details);
            copy->pdToken = tenant().accountToken();
            session.setLearnerDetails(copy);
        }
    }
    void TearDown() override {
        // The driver goes before the base class takes down the delegate it was built on.
        driver_.reset();
        RootTest::TearDown();
        // The session is shared by the whole process, so the token has to be removed by hand or
        // the next test would start with it.
        NUVAppSession::sharedSession().setPdToken(std::nullopt);
    }

    // The main screen up and every request it started answered; the profile tab's screen stands
    // in for the one the later screens assign.
    void showMainScreen() {
        // Goes straight to the main screen, with no version check and no sync, so the switch under
        // test is the first one.
        shownRoot()->presentMainScreenWithVersionCheckRequired(false);
        ASSERT_TRUE(settle([&] { return mainScreenShown(); })) << presentedClass();
        // Requests still running here would land in the log after it is cleared and look as if the
        // switch had sent them.
        ASSERT_TRUE(settleUntilQuiet());
        root()->profileVC = std::make_shared<platform::ViewController>();
        // A title that no switch sets, so a test can tell a rewritten tab from an untouched one.
        root()->profileVC->tabBarItem()->setTitle("before");
        clearLog();
    }

    // Static, so a block on another queue can call it without holding on to the fixture.
    static void post(const std::string& name, const void* object = nullptr, platform::Value info = {}) {
        platform::NotificationCenter::defaultCenter().post(name, object, std::move(info));
    }
    // Starts the switch as its screen does: the session (and the stored file) already hold the
    // new selection when the notification comes.
    void start(Switch which, std::optional<bool> on, bool withPayload) {
        auto& session = NUVAppSession::sharedSession();
        switch (which) {
        case Switch::ClearCache: post("ClearCacheNotificaiton"); break;
        case Switch::Language: post("LanguageChangeNotification"); break;
        case Switch::Staging: {
            // Without a new state the session keeps the selection the case gave it.
            if (on) {
                // The notification carries only a bare pointer. The selection is therefore kept in
                // a member, where it stays valid after this call returns and the switch goes on
                // from the main queue.
                staging_ = std::make_shared<zova::NUVProfileStagingAudienceSelection>();
                staging_->isStagingOn = *on;
                session.setUserSelectedAudiences(staging_);
            }
            // A null object leaves the session's own selection to decide the new state.
            post("StageModeSwitchedNotification", withPayload && staging_ ? staging_.get() : nullptr);
            break;
        }
        case Switch::ViewAs: {
            // Saved to the file whether or not the notification has a payload, so a row can leave
            // the file saying on while the notification says nothing.
            auto selection = std::make_shared<zova::NUVProfileViewAsSelection>();
            selection->viewAsOn = on.value_or(false);
            selection->learnerID = 2002;
            saveViewAs(selection);
            // Without a payload the user info is an empty value, which is not the same as a
            // dictionary saying false, though both have to read as off.
            post("ViewAsModeSwitchedNotificaiton", nullptr,
                 withPayload ? platform::Value(platform::Dictionary{{"isViewAsOn", on.value_or(false)}}) : platform::Value());
            break;
        }
        // The only switch that starts with a call to the root instead of a notification.
        case Switch::Location: root()->didLocationChange(); break;
        }
    }
    // The save reports back later, so the helper waits up to 5 seconds for it; a test can then
    // rely on the file. A failed ASSERT_TRUE ends only this helper, not the test that called it.
    static void saveViewAs(const std::shared_ptr<zova::NUVProfileViewAsSelection>& selection) {
        bool saved = false;
        zova::NUVProfileViewAsSelectionPeristentService::saveSelection(selection, [&](const auto&) { saved = true; });
        ASSERT_TRUE(settle([&] { return saved; }, 5));
    }
    // The staging counterpart of saveViewAs, with the same wait for the completion.
    static void saveStaging(const std::shared_ptr<zova::NUVProfileStagingAudienceSelection>& selection) {
        bool saved = false;
        zova::NUVAudienceSelectionPersistentService::saveAudienceSelection(selection, [&](const auto&) { saved = true; });
        ASSERT_TRUE(settle([&] { return saved; }, 5));
    }

    // The progress view's texts as they change, read between the main queue's blocks.
    void watchProgress() {
        // The view may not exist yet, and then there is nothing to record.
        auto view = root()->loadingView;
        if (!view) return;
        auto now = view->text().value_or("");
        // A hidden view is not recorded, and a text equal to the last one is skipped. Polls that
        // read A, A, B leave A, B, while A, B, A leaves three entries, so a text that comes back
        // is still noticed.
        if (!view->isHidden() && (texts_.empty() || texts_.back() != now)) texts_.push_back(now);
    }

    // With no match function every object counts. The function runs inside performAndWait, on the
    // context's own queue, because managed objects must not be touched from elsewhere. A failed
    // fetch leaves the count at 0.
    std::size_t countOnMain(const char* entity, const std::function<bool(platform::ManagedObject&)>& match = nullptr) {
        const auto& main = store_->mainObjectContext();
        std::size_t n = 0;
        main->performAndWait([&] {
            auto found = main->fetch(platform::FetchRequest(entity));
            if (!found) return;
            for (const auto& object : *found) n += !match || match(*object);
        });
        return n;
    }
    void seedStore() {
        const auto& main = store_->mainObjectContext();
        main->performAndWait([&] {
            auto event = std::dynamic_pointer_cast<zova::NUVEventUserData>(main->insertNewObject("NUVEventUserData"));
            ASSERT_TRUE(event);
            // The name sets this event apart from those the app captures by itself into the same
            // entity during a switch.
            event->setName("SeededEvent");
            ASSERT_TRUE(main->insertNewObject("NUVRecentViewAs"));
            ASSERT_TRUE(main->insertNewObject("NUVSavedContent"));
            // Writes the three objects to the store, so the clearing meets saved records and not
            // only pending ones.
            store_->saveContext(main);
        });
    }
    // Counts by name instead of by entity: a switch can capture an event of its own, and a plain
    // count would take that for the seeded one.
    std::size_t seededEvents() {
        return countOnMain("NUVEventUserData", [](platform::ManagedObject& object) {
            auto* event = dynamic_cast<zova::NUVEventUserData*>(&object);
            return event && event->name() == std::optional<std::string>("SeededEvent");
        });
    }

    // Whether an event of that type was captured: still stored (an admin mode keeps it) or sent.
    bool captured(std::int64_t type) {
        // An event type without a name becomes "?", which keeps the search going with a text that
        // should not be found.
        auto name = NUVMetricsEvent::eventName(type).value_or("?");
        bool stored = false;
        // Reads through the events' own context and on its queue. A failed fetch leaves stored
        // false, and the sent requests are then searched.
        events_->performAndWait([&] {
            auto found = events_->fetch(platform::FetchRequest("NUVEventUserData"));
            if (!found) return;
            for (const auto& object : *found)
                if (auto* event = dynamic_cast<zova::NUVEventUserData*>(object.get()))
                    stored = stored || event->name() == std::optional<std::string>(name);
        });
        if (stored) return true;
        // The name is searched with its quotation marks, so a longer name that merely contains it
        // does not match: looking for "Enabled" does not find "StagingEnabled". An event that was
        // uploaded and then deleted from the store is found here.
        for (const auto& request : backend().requests())
            if (request.path.ends_with("/metrics") && request.body.find("\"" + name + "\"") != std::string::npos) return true;
        return false;
    }

    // The one alert the root's presentation chain ends in, if the chain ends in an alert.
    std::shared_ptr<platform::AlertDialog> topAlert() {
        // The cast gives null when the visible screen is not an alert, so the tests can wait on
        // the result directly.
        return std::dynamic_pointer_cast<platform::AlertDialog>(zova::AppViewControllerHelpers::visibleViewController());
    }
    // Follows the presented screens from the root to the last one. A result of 1 means that no
    // second alert is stacked above or below the first.
    std::size_t alertsInChain() {
        std::size_t n = 0;
        for (auto screen = root()->presentedViewController(); screen; screen = screen->presentedViewController())
            n += std::dynamic_pointer_cast<platform::AlertDialog>(screen) != nullptr;
        return n;
    }
    std::shared_ptr<platform::ViewController> topOfDiscover() {
        auto navigation = root()->discoverNavigationController();
        return navigation ? navigation->topViewController() : nullptr;
    }

    // A pointer, because the driver can be built only after the base SetUp and has to go before
    // the base TearDown.
    std::unique_ptr<platform::TestDriver> driver_;
    std::shared_ptr<zova::NUVProfileStagingAudienceSelection> staging_;
    std::vector<std::string> texts_;
};

// Each switch, from its notification to the main screen back ------------------------------------------

struct SwitchRow {
    // Also becomes part of the test's name.
    const char* name;
    Switch which;
    // Empty for switches without an on and off state, and for the row that leaves the choice to
    // the session.
    std::optional<bool> on;
    // For staging the payload is the notification's object; for view-as it is the user info. The
    // other switches ignore it.
    bool withPayload;
    // The session's staging before the notification, for the staging row without an object.
    bool sessionStaging;
    const char* firstText;  // none: only the downloading text
    bool clearsStore;       // the clearing ran (none for the store switch)
    // True only for the cache and language rows. Staging and view-as clear the store but keep
    // these two entities.
    bool clearsEventsAndRecents;
    // What tells the group apart in the back end's log while it ran, and what it never asks.
    std::vector<std::string> asks;
    std::vector<std::string> neverAsks;
    // The metrics event the switch has to capture; the field after it holds the opposite event,
    // which must not appear.
    std::optional<std::int64_t> event;
    std::optional<std::int64_t> notEvent;
    const char* profileTitle;  // none: not touched by the switch
    // Looked at for the view-as rows only.
    bool viewAsFileDeleted;
};

// gtest finds this function by its name and prints the row as its short name in failure messages.
void PrintTo(const SwitchRow& row, std::ostream* os) { *os << row.name; }

class ModeSwitchTableTest : public ModesTest, public ::testing::WithParamInterface<SwitchRow> {};

TEST_P(ModeSwitchTableTest, TearsDownClearsResyncsAndComesBack) {
    const auto& row = GetParam();
    showMainScreen();
    if (row.sessionStaging) {
        auto selection = std::make_shared<zova::NUVProfileStagingAudienceSelection>();
        selection->isStagingOn = true;
        // Set before the notification, because the row that uses it sends no object and the switch
        // has to find the state here.
        NUVAppSession::sharedSession().setUserSelectedAudiences(selection);
    }
    seedStore();
    // Taken after seeding as a base for comparison, since the store may hold recent entries
    // besides the seeded one.
    const std::size_t recents = countOnMain("NUVRecentViewAs");
    ASSERT_EQ(seededEvents(), 1u);
    // Empties the text so that each recorded one comes from this switch. If the view were shown
    // before its text was set, an empty entry would be recorded and the comparison would fail.
    root()->loadingView->setText("");
    // The main screen's return shows it again only after a staging or store switch.
    root()->profileVC->view()->setAlpha(0);

    start(row.which, row.on, row.withPayload);
    // The call above posted on this thread and nothing has settled since, so the flag was set
    // inside the notification's handler.
    EXPECT_TRUE(NUVAppSession::sharedSession().isSyncing()) << "syncing from the notification's own thread";
    // Snapshots that stay empty until their moment and are then filled once. The state they catch
    // is short-lived: the sync soon brings records back, so counting at the end would not show
    // what was cleared.
    std::optional<std::size_t> eventsAtDownload, recentsAtDownload, savedAtDownload;
    std::optional<std::vector<std::string>> groupLog;
    const std::string downloading = text(Downloading);
    ASSERT_TRUE(settle([&] {
        watchProgress();
        // The downloading text first appears after the clearing and before the group has had time
        // to refill the store, so the three counts are taken in that same poll.
        if (!eventsAtDownload && !texts_.empty() && texts_.back() == downloading) {
            eventsAtDownload = seededEvents();
            recentsAtDownload = countOnMain("NUVRecentViewAs");
            savedAtDownload = countOnMain("NUVSavedContent");
        }
        // The log is copied in the first poll after the sync has ended. The main screen's return
        // sends requests of its own, and in a later copy those could break the neverAsks check.
        if (!groupLog && eventsAtDownload && !NUVAppSession::sharedSession().isSyncing()) groupLog = log();
        // The staging and location flags are part of the wait because the main screen's return
        // resets them, and the checks on the profile screen below depend on that having happened.
        return groupLog && mainScreenShown() && !root()->isStagingChanged() && !root()->isLocationChanged();
    })) << row.name << " " << presentedClass() << "\n" << joined(log());

    // The store switch has no first text, so its list holds the downloading text alone; every
    // other switch has two entries in this order.
    std::vector<std::string> expected;
    if (row.firstText) expected.push_back(text(row.firstText));
    expected.push_back(downloading);
    EXPECT_EQ(texts_, expected);
    // The snapshots are filled whenever the wait above succeeds, since the log is copied only
    // after them. A cache switch expects 0 seeded events here, a staging switch still 1.
    EXPECT_EQ(*eventsAtDownload, row.clearsEventsAndRecents ? 0u : 1u);
    EXPECT_EQ(*recentsAtDownload, row.clearsEventsAndRecents ? 0u : recents);
    // Saved content goes in every switch that clears, so only the store switch still has its 1.
    EXPECT_EQ(*savedAtDownload, row.clearsStore ? 0u : 1u);
    for (const auto& path : row.asks) EXPECT_GE(position(*groupLog, path), 0) << path << "\n" << joined(*groupLog);
    for (const auto& path : row.neverAsks) EXPECT_EQ(position(*groupLog, path), -1) << path << "\n" << joined(*groupLog);

    EXPECT_FALSE(NUVAppSession::sharedSession().isSyncing());
    EXPECT_TRUE(root()->loadingView->isHidden());
    EXPECT_FALSE(shownAlert()) << "no error alert";
    const bool flagged = row.which == Switch::Staging || row.which == Switch::Location;
    // The alpha was set to 0 before the switch. The staging and store switches have to bring it
    // back to 1, and for the others a 1 would mean that the screen was shown without need.
    EXPECT_EQ(root()->profileVC->view()->alpha(), flagged ? 1.0 : 0.0);
    if (row.event) {
        // The event can be captured after the main screen is back, so it gets up to 5 seconds.
        EXPECT_TRUE(settle([&] { return captured(*row.event); }, 5)) << *row.event;
    }
    if (row.notEvent) {
        // Read without a wait of its own: by now the expected event has been found, and the
        // opposite one must not be beside it.
        EXPECT_FALSE(captured(*row.notEvent)) << *row.notEvent;
    }
    // Lets work already queued for the tab's title run before the title is read.
    settle([&] { return false; }, 0.3);
    if (row.profileTitle) {
        EXPECT_EQ(root()->profileVC->tabBarItem()->title(), text(row.profileTitle));
    }
    if (row.which == Switch::ViewAs) {
        // Switching view-as off has to delete the stored selection, and switching it on has to
        // keep it. The row without user info counts as off, so its file goes although it was saved
        // as on.
        EXPECT_EQ(zova::NUVProfileViewAsSelectionPeristentService::selection() == nullptr, row.viewAsFileDeleted);
    }
    // Lets the last requests end before the fixture is taken down.
    ASSERT_TRUE(settleUntilQuiet());
}

// The last argument turns each row's name into the test's suffix, and gtest accepts only unique
// names made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Switches, ModeSwitchTableTest,
    ::testing::Values(
        SwitchRow{"clearCache", Switch::ClearCache, std::nullopt, false, false, "NUV.LEARNER.CLEAR.CACHE.MESSAGE.TITILE",
                  true, true, {"GET /assets", "GET /localizations/"}, {"GET /learner", "slot acknowledge"},
                  std::nullopt, std::nullopt, nullptr, false},
        SwitchRow{"language", Switch::Language, std::nullopt, false, false, "NUV.LEARNER.LANGUAGE.CHANGE.MESSAGE.TITILE",
                  true, true, {"GET /learner", "GET /assets"}, {"slot feedbackCategories", "slot acknowledge"},
                  std::nullopt, std::nullopt, nullptr, false},
        SwitchRow{"stagingOn", Switch::Staging, true, true, false, "NUV.LEARNER.STAGING.CHANGE.MESSAGE.TITILE", true,
                  false, {"GET /assets"}, {"GET /learner", "GET /program/list", "GET /localizations/"},
                  NUVMetricsEvent::StagingEnabledEvent, NUVMetricsEvent::StagingDisabledEvent,
                  "NUV.PROFILE.TAB.STAGING.MODE.TITLE", false},
        SwitchRow{"stagingOff", Switch::Staging, false, true, false, "NUV.LEARNER.STAGING.CHANGE.MESSAGE.TITILE", true,
                  false, {"GET /assets", "GET /program/list"}, {"GET /learner"}, NUVMetricsEvent::StagingDisabledEvent,
                  NUVMetricsEvent::StagingEnabledEvent, "NUV.PROFILE.TAB.TITLE", false},
        // No object: the session's selection (staging on) decides.
        SwitchRow{"stagingFromSession", Switch::Staging, std::nullopt, false, true,
                  "NUV.LEARNER.STAGING.CHANGE.MESSAGE.TITILE", true, false, {"GET /assets"}, {"GET /learner"},
                  NUVMetricsEvent::StagingEnabledEvent, NUVMetricsEvent::StagingDisabledEvent,
                  "NUV.PROFILE.TAB.STAGING.MODE.TITLE", false},
        SwitchRow{"viewAsOn", Switch::ViewAs, true, true, false, "NUV.LEARNER.VIEWAS.CHANGE.MESSAGE.TITILE", true, false,
                  {"GET /learner", "slot feedbackCategories", "GET /localizations/"}, {"slot acknowledge"},
                  NUVMetricsEvent::ViewAsEnabledEvent, NUVMetricsEvent::ViewAsDisabledEvent,
                  "NUV.PROFILE.TAB.VIEWAS.MODE.TITLE", false},
        SwitchRow{"viewAsOff", Switch::ViewAs, false, true, false, "NUV.LEARNER.VIEWAS.CHANGE.MESSAGE.TITILE", true, false,
                  {"GET /learner", "slot feedbackCategories"}, {"slot acknowledge"}, NUVMetricsEvent::ViewAsDisabledEvent,
                  NUVMetricsEvent::ViewAsEnabledEvent, "NUV.PROFILE.TAB.TITLE", true},
        // No user info reads as off, even with the stored selection still on.
        SwitchRow{"viewAsWithoutUserInfo", Switch::ViewAs, true, false, false, "NUV.LEARNER.VIEWAS.CHANGE.MESSAGE.TITILE",
                  true, false, {"GET /learner"}, {"slot acknowledge"}, NUVMetricsEvent::ViewAsDisabledEvent,
                  NUVMetricsEvent::ViewAsEnabledEvent, "NUV.PROFILE.TAB.TITLE", true},
        SwitchRow{"storeLocation", Switch::Location, std::nullopt, false, false, nullptr, false, false,
                  {"slot acknowledge", "GET /program/list"}, {"GET /localizations/prelogin"}, std::nullopt, std::nullopt,
                  nullptr, false}),
    [](const ::testing::TestParamInfo<SwitchRow>& info) { return std::string(info.param.name); });

// With the app's own services every group's request finds its route in the demo tenant.
class ModeSwitchAppServicesTest : public ModesTest, public ::testing::WithParamInterface<Switch> {
protected:
    // Set in the constructor, because gtest runs SetUp only afterwards and the base class has to
    // find the choice there.
    ModeSwitchAppServicesTest() { slots_ = AppSlots; }
};

TEST_P(ModeSwitchAppServicesTest, CompletesAgainstTheDemoTenant) {
    showMainScreen();
    // All five switches get the same arguments; those without an on and off state ignore them.
    start(GetParam(), true, true);
    // An alert ends the wait as well, so a failed group is reported by the next check with the
    // log, not by a timeout after 60 seconds.
    ASSERT_TRUE(settle([&] {
        return !NUVAppSession::sharedSession().isSyncing() && (shownAlert() || mainScreenShown());
    }, 60)) << joined(log());
    EXPECT_FALSE(shownAlert()) << joined(log());
    EXPECT_TRUE(settle([&] { return mainScreenShown(); })) << presentedClass();
    ASSERT_TRUE(settleUntilQuiet());
}

std::string switchName(const ::testing::TestParamInfo<Switch>& info) {
    // In the order of the Switch values: Staging is 2 and gives "staging".
    static const char* const names[] = {"clearCache", "language", "staging", "viewAs", "storeLocation"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Switches, ModeSwitchAppServicesTest,
                         ::testing::Values(Switch::ClearCache, Switch::Language, Switch::Staging, Switch::ViewAs,
                                           Switch::Location),
                         switchName);

// A failing group ends in one alert whose button signs out ----------------------------------------------

struct FailureRow {
    const char* name;
    Switch which;
    // Points to the member function that sets up the failing answers; the test calls it on its own
    // routes object.
    void (zovatest::ModeSwitchRoutes::*fail)();
    const char* titleKey;
    const char* messageKey;
};

void PrintTo(const FailureRow& row, std::ostream* os) { *os << row.name; }

class ModeSwitchFailureTest : public ModesTest, public ::testing::WithParamInterface<FailureRow> {};

TEST_P(ModeSwitchFailureTest, EndsInOneAlertWhoseButtonSignsOut) {
    const auto& row = GetParam();
    showMainScreen();
    // Both selections stored, so each failure shows which one it drops.
    auto staging = std::make_shared<zova::NUVProfileStagingAudienceSelection>();
    staging->isStagingOn = true;
    saveStaging(staging);
    auto viewAs = std::make_shared<zova::NUVProfileViewAsSelection>();
    viewAs->viewAsOn = true;
    viewAs->learnerID = 2002;
    saveViewAs(viewAs);
    // The session forgets both selections, so the later checks on what is stored do not depend on
    // what it held.
    NUVAppSession::sharedSession().setUserSelectedAudiences(nullptr);
    NUVAppSession::sharedSession().setViewAsSelection(nullptr);
    // Set up only after the main screen is complete, or the failing answers would already meet its
    // first requests.
    zovatest::ModeSwitchRoutes routes(backend());
    (routes.*row.fail)();

    // Staging and view-as are posted by hand because start would make new selections and, for
    // view-as, overwrite the stored file. The other switches have no selection and can go through
    // start.
    switch (row.which) {
    case Switch::Staging: {
        staging_ = staging;
        post("StageModeSwitchedNotification", staging_.get());
        break;
    }
    case Switch::ViewAs: post("ViewAsModeSwitchedNotificaiton", nullptr, platform::Dictionary{{"isViewAsOn", true}}); break;
    default: start(row.which, std::nullopt, false); break;
    }
    // Filled in the first poll that sees the alert, before its button is tapped. The logout behind
    // that button could remove the stored selections too and hide what the failure itself did.
    std::optional<bool> stagingKept, viewAsKept;
    ASSERT_TRUE(settle([&] {
        if (!stagingKept && shownAlert()) {
            stagingKept = zova::NUVAudienceSelectionPersistentService::audienceSelection() != nullptr;
            viewAsKept = zova::NUVProfileViewAsSelectionPeristentService::selection() != nullptr;
        }
        return stagingKept && !NUVAppSession::sharedSession().isSyncing();
    })) << row.name << "\n" << joined(log());
    // A failed switch drops only its own selection: in the staging row the staging file is gone
    // and the view-as file remains, in the view-as row it is the other way round, and a failed
    // cache switch keeps both.
    EXPECT_EQ(*stagingKept, row.which != Switch::Staging) << "a failed staging switch drops the stored selection first";
    // The store's group signs in again, and a new sign-in drops a stored view-as of another learner.
    if (row.which != Switch::Location) {
        EXPECT_EQ(*viewAsKept, row.which != Switch::ViewAs) << "a failed view-as switch drops the stored selection first";
    }

    auto alert = shownAlert();
    EXPECT_EQ(alert->alertTitle(), text(row.titleKey));
    EXPECT_EQ(alert->message(), text(row.messageKey));
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->actions().front()->title(), text("NUV.ALERT.OK.TITLE"));
    // Two full seconds, so that a second alert from another failing request of the group would
    // have time to appear.
    settle([] { return false; }, 2);
    EXPECT_EQ(alertsInChain(), 1u);
    EXPECT_FALSE(mainScreenShown());
    EXPECT_FALSE(root()->loadingView->isHidden()) << "the progress view stays under the alert";

    // The tap has to wait until the alert has finished appearing.
    ASSERT_TRUE(settle([&] { return !alert->isBeingPresented(); }, 5));
    ASSERT_TRUE(driver_->tapAlertAction(alert->actions().front()->title())) << driver_->lastFailure();
    // The alert's only button leads through the logout, so the test ends with the sign-in screen
    // up and no learner left.
    EXPECT_TRUE(settle([&] { return signInScreenShown() && !root()->isPerformingLogout(); }))
        << presentedClass() << " logout " << root()->isPerformingLogout() << " top "
        << (zova::AppViewControllerHelpers::visibleViewController() ? zova::AppViewControllerHelpers::visibleViewController()->className() : "none");
    EXPECT_FALSE(NUVAppSession::sharedSession().learnerID());
}

// The cache and staging rows share one failing setup, as do the language and view-as rows. What
// tells the members of a pair apart is the text of the alert.
INSTANTIATE_TEST_SUITE_P(
    Failures, ModeSwitchFailureTest,
    ::testing::Values(FailureRow{"clearCache", Switch::ClearCache, &zovatest::ModeSwitchRoutes::failStagingGroup,
                                 "NUV.CLEAR.CACHE.ERROR.ALERT.TITLE", "NUV.CLEAR.CACHE.ERROR.ALERT.DESCRIPTION.TITLE"},
                      FailureRow{"language", Switch::Language, &zovatest::ModeSwitchRoutes::failViewAsGroup,
                                 "NUV.LANGUAGE.CHANGE.ERROR.ALERT.TITLE",
                                 "NUV.LANGUAGE.CHANGE.ERROR.ALERT.DESCRIPTION.TITLE"},
                      FailureRow{"staging", Switch::Staging, &zovatest::ModeSwitchRoutes::failStagingGroup,
                                 "NUV.STAGING.CHANGE.ERROR.ALERT.TITLE", "NUV.STAGING.CHANGE.ERROR.ALERT.DESCRIPTION.TITLE"},
                      FailureRow{"viewAs", Switch::ViewAs, &zovatest::ModeSwitchRoutes::failViewAsGroup,
                                 "NUV.VIEWAS.CHANGE.ERROR.ALERT.TITLE", "NUV.VIEWAS.CHANGE.ERROR.ALERT.DESCRIPTION.TITLE"},
                      FailureRow{"storeLocation", Switch::Location, &zovatest::ModeSwitchRoutes::failLocationGroup,
                                 "NUV.LOCATION.CHANGE.SYNCING.FAILED.ALERT.TITLE",
                                 "NUV.LOCATION.CHANGE.SYNCING.FAILED.ALERT.MESSAGE"}),
    [](const ::testing::TestParamInfo<FailureRow>& info) { return std::string(info.param.name); });

// The common preparation ------------------------------------------------------------------------------

// Probed where the request cancel-all hands over to the image fetcher: by then the image downloads
// were cancelled (before the session synced), the session syncs, the in-app alerts are gone, the
// progress view is only queued, and a held request ends cancelled.
TEST_F(ModesTest, ThePreparationSyncsClearsQueuesTheProgressThenCancelsInOrder) {
    // The preparation is looked at in the middle, from inside a hook that it calls, because
    // afterwards only its end state would be left and the order of its steps could not be seen.
    showMainScreen();
    zovatest::HoldGate gate;
    // The answer is held back until the gate is released, so this request is certain to be running
    // when the preparation cancels.
    backend().setHandler("GET", std::string(DemoTenant::BasePath) + "/events/list",
                         gate.holding([](const groupstest::RecordedRequest&) { return BackendReply::json("{}"); }));
    groupstest::GroupResult held;
    zova::NUVTaskScheduler::executeAsynchronousRequiredTasksCompletion(held.completion());
    // Waits until the request has really arrived; one not yet sent would leave the cancel nothing
    // to end.
    ASSERT_TRUE(gate.waitForArrivals(1));

    // An image download held at the back end: the first cancel reports it, before the sync starts.
    zovatest::HoldGate images;
    backend().setHandler("GET", "/img/*", images.holding([](const groupstest::RecordedRequest&) {
        return BackendReply::json("{}", 404);
    }));
    // Shared and atomic, because the fetcher's callback may come on another thread and may outlive
    // this scope.
    auto imageReports = std::make_shared<std::atomic<int>>(0);
    // Starts as true, the failing value, so a report that never comes cannot pass the check for
    // false.
    auto syncingAtImageReport = std::make_shared<std::atomic<bool>>(true);
    zova::NUVNetworkImageFetcher::sharedInstance().fetchImageURL(
        backend().baseURL() + "/img/held", zova::NUVImageTypeSpotlight, 5,
        [imageReports, syncingAtImageReport](const std::optional<std::int64_t>&, const std::shared_ptr<platform::Image>&) {
            *syncingAtImageReport = NUVAppSession::sharedSession().isSyncing();
            ++*imageReports;
        });
    // As with the group's request, the download has to be under way before anything is cancelled.
    ASSERT_TRUE(images.waitForArrivals(1));

    auto alerts = zova::AlertsDataSource::shared();
    ASSERT_TRUE(alerts);
    alerts->generateMediaUploadAlert();
    // An alert has to be there first, or finding the list empty in the hook would prove nothing.
    ASSERT_TRUE(settle([&] { return !alerts->alerts().empty(); }, 5));

    // What the hook saw at the moment it ran. Every field starts as false and each is expected to
    // be true, so a hook that is never called fails all the checks.
    struct Probe {
        bool called = false;
        bool syncing = false;
        bool alertsCleared = false;
        bool progressHidden = false;
    } probe;
    auto loading = root()->loadingView;
    ASSERT_FALSE(NUVAppSession::sharedSession().isSyncing());
    // Takes the place of the app's own hook and refers to locals of this test, so it must not stay
    // installed after the test. Its last step still cancels the fetcher's tasks, as the name of
    // the replaced hook demands.
    zova::NUVNetworkService::imageFetcherCancelHook().install([&] {
        probe.called = true;
        probe.syncing = NUVAppSession::sharedSession().isSyncing();
        probe.alertsCleared = alerts->alerts().empty();
        probe.progressHidden = loading->isHidden();
        zova::NUVNetworkImageFetcher::sharedInstance().cancelAllRunningTasks();
    });
    // Returns with the hook already run: the checks that follow read the probe without settling.
    root()->performPreSyncingOperation();
    // Puts the app's hook back at once, while the locals that the probing one refers to still
    // exist.
    zova::NUVNetworkImageFetcher::installCancelHook();
    EXPECT_TRUE(probe.called);
    // The hook cancels the fetcher's tasks a second time, and the count still has to be 1: a
    // download reports its cancel once.
    EXPECT_EQ(*imageReports, 1) << "the running image download reported its cancel";
    EXPECT_FALSE(*syncingAtImageReport) << "the image downloads are cancelled before the session syncs";
    EXPECT_TRUE(probe.syncing) << "the session syncs before the requests are cancelled";
    EXPECT_TRUE(probe.alertsCleared) << "the in-app alerts go before the requests are cancelled";
    EXPECT_TRUE(probe.progressHidden) << "the progress view is queued, not shown at once";
    EXPECT_TRUE(NUVAppSession::sharedSession().isSyncing());
    // The held request was cancelled on the app's side, and its handler at the back end still has
    // to be let go.
    gate.releaseAll();
    ASSERT_TRUE(held.wait());
    bool cancelled = false;
    // The group may end with several errors; one cancellation among them is enough to show that
    // the held request was stopped.
    for (const auto& error : held.list()) cancelled = cancelled || zova::NUVNetworkService::isCancellation(error);
    EXPECT_TRUE(cancelled) << "the request running before the preparation ended cancelled";
    // The main queue runs only now, and with it the queued step that shows the view which the hook
    // still saw hidden.
    ASSERT_TRUE(settle([&] { return !loading->isHidden(); }, 2)) << "the progress view comes from the main queue";
    EXPECT_TRUE(mainScreenShown()) << "the preparation alone leaves the main screen";
    // The preparation turns syncing on and leaves turning it off to the switch that follows. None
    // follows here, so the shared session is put back by hand.
    NUVAppSession::sharedSession().setSyncing(false);
}

// A notification from another thread: the image fetcher's cancel runs the main loop, so the
// whole switch runs from the main queue.
TEST_F(ModesTest, ANotificationFromAnotherThreadSwitchesOnTheMainQueue) {
    showMainScreen();
    auto cancels = std::make_shared<std::atomic<int>>(0);
    auto cancelOnMain = std::make_shared<std::atomic<bool>>(false);
    // A destructor instead of a last line, because a failed ASSERT_TRUE returns early and would
    // otherwise leave the test's hook installed for the tests that follow.
    struct Restore {
        ~Restore() { zova::NUVNetworkImageFetcher::installCancelHook(); }
    } restore;
    // Captures shared pointers by value, so a late call of the hook still finds its counters.
    zova::NUVNetworkService::imageFetcherCancelHook().install([cancels, cancelOnMain] {
        *cancelOnMain = platform::isMainThread();
        // Raised after the thread has been noted, so whoever sees a count above 0 also reads a
        // valid answer about the thread.
        ++*cancels;
        zova::NUVNetworkImageFetcher::sharedInstance().cancelAllRunningTasks();
    });
    auto posted = std::make_shared<std::atomic<bool>>(false);
    // Posts from a background queue. The handler therefore starts off the main thread and has to
    // move the switch over by itself.
    platform::DispatchQueue::global()->async([posted] {
        post("ClearCacheNotificaiton");
        *posted = true;
    });
    ASSERT_TRUE(settle([&] { return *posted && *cancels > 0; }, 5));
    EXPECT_TRUE(*cancelOnMain);
    // The switch has to run to its end as well, not only reach the main queue.
    ASSERT_TRUE(settle([&] { return !NUVAppSession::sharedSession().isSyncing() && mainScreenShown(); }))
        << presentedClass() << "\n" << joined(log());
    EXPECT_FALSE(shownAlert());
    ASSERT_TRUE(settleUntilQuiet());
}

// Syncing freezes the arrangement: a size change during the switch builds no tabs.
TEST_F(ModesTest, TheTabArrangementStaysWhileTheSessionSyncs) {
    // Applied before the main screen is built, so the first arrangement is already the tablet's.
    delegate->applyProfile(platform::DeviceProfile::tablet());
    showMainScreen();
    auto before = root()->viewControllers();
    ASSERT_EQ(before.size(), 1u) << "a regular-width tablet shows the split view alone";
    // Only the preparation runs, which is enough to set the syncing flag and hold it.
    root()->performPreSyncingOperation();
    // At a width of 600 the tablet would change over to tabs, as the end of the test shows; while
    // the session syncs it must not.
    driver_->resizeWindow({600, 1024});
    driver_->settle();
    EXPECT_EQ(root()->viewControllers(), before);
    NUVAppSession::sharedSession().setSyncing(false);
    // The window is already 600 wide, so asking for 600 again would change nothing. Going back to
    // 768 first makes the next line a real change of size.
    driver_->resizeWindow({768, 1024});
    driver_->resizeWindow({600, 1024});
    driver_->settle();
    EXPECT_EQ(root()->viewControllers().size(), 3u) << "once the sync ends the tabs follow the size again";
}

// The refresh alert ----------------------------------------------------------------------------------

TEST_F(ModesTest, TheRefreshAlertOffersTheRefreshFromTheVisibleScreen) {
    showMainScreen();
    post(zova::StoreLocationUpdateHandler::StoreUpdateCompletedNotification);
    // Waits until the alert has finished appearing, since its button is tapped later on.
    ASSERT_TRUE(settle([&] { return topAlert() && !topAlert()->isBeingPresented(); }, 5));
    auto alert = topAlert();
    EXPECT_EQ(alert->alertTitle(), text("VST.ACCOUNTINFO.REFRESH.ALERT.TITLE"));
    EXPECT_EQ(alert->message(), text("VST.ACCOUNTINFO.REFRESH.ALERT.MESSAGE"));
    ASSERT_EQ(alert->actions().size(), 1u);
    auto action = alert->actions().front();
    EXPECT_EQ(action->title(), text("VST.ACCOUNTINFO.REFRESH.ALERT.OKACTION.TEXT"));
    EXPECT_EQ(action->style(), platform::AlertDialogAction::Style::Default);
    // The single action is also the preferred one, compared by pointer so that a second action
    // with the same title would not pass.
    EXPECT_EQ(alert->preferredAction(), action);
    EXPECT_EQ(topOfDiscover()->presentedViewController(), alert) << "presented from the visible screen";
    EXPECT_FALSE(NUVAppSession::sharedSession().isSyncing()) << "the alert alone starts nothing";

    // Its button runs the store switch.
    root()->loadingView->setText("");
    ASSERT_TRUE(driver_->tapAlertAction(action->title())) << driver_->lastFailure();
    // Waits for the switch to begin. Before that the main screen is up and nothing is syncing,
    // which looks much like the end state awaited below.
    EXPECT_TRUE(settle([&] { return NUVAppSession::sharedSession().isSyncing(); }, 2));
    ASSERT_TRUE(settle([&] {
        watchProgress();
        return position(log(), "slot acknowledge") >= 0 && mainScreenShown() && !NUVAppSession::sharedSession().isSyncing() &&
               !root()->isLocationChanged();
    })) << joined(log());
    // The same single text as in the table's storeLocation row, so the button and the direct call
    // lead to the same switch.
    EXPECT_EQ(texts_, std::vector<std::string>{text(Downloading)});
    ASSERT_TRUE(settleUntilQuiet());
}

TEST_F(ModesTest, BehindAnotherAlertEveryModalGoesFirst) {
    showMainScreen();
    auto sheet = std::make_shared<platform::ViewController>();
    // Builds a chain of two: a plain screen over Discover and an alert over that screen. Removing
    // the alert alone would leave the sheet behind.
    topOfDiscover()->present(sheet, false);
    auto other = platform::AlertDialog::make("Other", "Another alert");
    other->addAction(platform::AlertDialogAction::make("OK", platform::AlertDialogAction::Style::Default));
    sheet->present(other, false);
    ASSERT_TRUE(settle([&] { return topAlert() == other; }, 2));

    post(zova::StoreLocationUpdateHandler::StoreUpdateCompletedNotification);
    // Excluding the old alert matters, because it is still on top until the dismissal has run.
    ASSERT_TRUE(settle([&] { return topAlert() && topAlert() != other && !topAlert()->isBeingPresented(); }, 5));
    // A screen without a presenting controller is no longer shown by anyone.
    EXPECT_FALSE(sheet->presentingViewController()) << "the modal screen went too";
    EXPECT_FALSE(other->presentingViewController());
    EXPECT_EQ(alertsInChain(), 1u);
    EXPECT_EQ(topAlert()->alertTitle(), text("VST.ACCOUNTINFO.REFRESH.ALERT.TITLE"));
}

TEST_F(ModesTest, ASecondStoreUpdateReplacesTheShownRefreshAlert) {
    showMainScreen();
    post(zova::StoreLocationUpdateHandler::StoreUpdateCompletedNotification);
    ASSERT_TRUE(settle([&] { return topAlert() && !topAlert()->isBeingPresented(); }, 5));
    // Holding the first alert also keeps its address in use, so the comparison below cannot
    // mistake a new alert for it.
    auto first = topAlert();
    post(zova::StoreLocationUpdateHandler::StoreUpdateCompletedNotification);
    ASSERT_TRUE(settle([&] { return topAlert() && topAlert() != first && !topAlert()->isBeingPresented(); }, 5));
    EXPECT_FALSE(first->presentingViewController());
    EXPECT_EQ(alertsInChain(), 1u);
    // Time for a dismiss-and-present loop to show itself, should the new alert be taken for one
    // that has to be replaced.
    settle([] { return false; }, 1);
    EXPECT_EQ(alertsInChain(), 1u) << "shown once, not again and again";
}

// Without a main screen the router's dismissal reaches no alert; the shown one still goes, once.
TEST_F(ModesTest, AnAlertOverNoMainScreenIsReplacedOnce) {
    showMainScreen();
    root()->removeMainScreenWithCompletionBlock(nullptr);
    // The main screen goes asynchronously; the alert below must be presented only when the root is
    // really empty.
    ASSERT_TRUE(settle([&] { return !root()->discoverViewController(); }, 2));
    auto other = platform::AlertDialog::make("Other", "Over the empty root");
    other->addAction(platform::AlertDialogAction::make("OK", platform::AlertDialogAction::Style::Default));
    // Presented by the root itself, since no tab is left that could do it.
    root()->present(other, false);
    ASSERT_TRUE(settle([&] { return topAlert() == other; }, 2));
    post(zova::StoreLocationUpdateHandler::StoreUpdateCompletedNotification);
    ASSERT_TRUE(settle([&] { return topAlert() && topAlert() != other && !topAlert()->isBeingPresented(); }, 5));
    // A full second, so that a second replacement would be caught by the count.
    settle([] { return false; }, 1);
    EXPECT_EQ(alertsInChain(), 1u);
    EXPECT_FALSE(other->presentingViewController());
}

// The catalogue's refresh alert over the main screen.
TEST(ModeSwitchGalleryTest, TheRefreshAlertShowsItsTextsOverDiscover) {
    // A plain TEST without the fixture, so it has to set up the container and reset the
    // storyboards itself.
    roottest::container();
    zova::NUVStoryboardAdditions::resetForTesting();
    auto& catalogue = platform::ScreenCatalogue::shared();
    zova::registerShellGallery(catalogue);
    zova::registerModeSwitchGallery(catalogue);
    // The process number keeps runs at the same time from writing to one file.
    auto out = std::filesystem::temp_directory_path() / ("refresh-alert-" + std::to_string(::getpid()) + ".png");
    platform::ScreenCatalogue::Options options;
    options.profile = platform::DeviceProfile::phone();
    platform::Error error;
    auto described = catalogue.write("shell.refreshAlert", options, out.string(), &error);
    // The picture itself is not looked at, only the description. It is deleted before the ASSERT,
    // so a failed run leaves no file either.
    std::filesystem::remove(out);
    ASSERT_TRUE(described) << error.localizedDescription();
    // Each text is looked up and searched in the description, which shows that the alert displays
    // the localized strings and not their keys.
    for (const char* key : {"VST.ACCOUNTINFO.REFRESH.ALERT.TITLE", "VST.ACCOUNTINFO.REFRESH.ALERT.MESSAGE",
                            "VST.ACCOUNTINFO.REFRESH.ALERT.OKACTION.TEXT"})
        EXPECT_NE(described->find(text(key)), std::string::npos) << key << "\n" << *described;
    // The alert lies over the main screen, so Discover's bar has to be in the description as well.
    EXPECT_NE(described->find("NavigationBar \"Discover\""), std::string::npos) << *described;
    auto& session = NUVAppSession::sharedSession();
    // No fixture tidies up after this test, so the learner is taken out of the shared session
    // here.
    session.setLearnerDetails(nullptr);
    zova::NUVStoryboardAdditions::resetForTesting();
}

}  // namespace
}  // namespace shelltest
