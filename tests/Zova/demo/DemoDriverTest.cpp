#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include <algorithm>
#include <atomic>

#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/Locale.hpp"
#include "Platform/maker/KlSignOnProvider.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/store/PersistentContainer.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/services/LocationManager.hpp"
#include "Platform/services/TableLocationProvider.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/DeviceProfile.hpp"
#include "Platform/ui/controls/Control.hpp"
#include "Platform/ui/testing/ScreenRecorder.hpp"
#include "Platform/ui/testing/TestDriver.hpp"
#include "Zova/demo/DemoDriver.hpp"
#include "Zova/demo/DemoSteps.hpp"
#include "Zova/api/NUVNetworkService.hpp"
#include "Zova/archive/NUVLearnerDetailsPersistentService.hpp"
#include "Zova/archive/NUVLocalizationPersistentService.hpp"
#include "Zova/discover/data/DiscoverPersistentService.hpp"
#include "Zova/events/data/NUVTrainingEventsPersistentService.hpp"
#include "Zova/foundation/NUVCommon.hpp"
#include "Zova/foundation/NUVConfiguration.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeUserData.hpp"
#include "Zova/achievements/data/NUVAchievementHistoryUserData.hpp"
#include "Zova/achievements/ui/NUVAchievementReceiver.hpp"
#include "Zova/communications/data/NUVCommunicationAssetUserData.hpp"
#include "Zova/communications/data/NUVCommunicationPersistentService.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/tasks/NUVInactiveLearners.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/profile/data/NUVRolesNetworkService.hpp"
#include "Zova/programs/data/NUVProgramPersistenceService.hpp"
#include "Zova/streaks/data/NUVStreaksPersistentService.hpp"
#include "Zova/leaderboards/data/NUVLeaderboardPersistentService.hpp"
#include "Zova/achievements/data/NUVAchievementPersistentService.hpp"
#include "Zova/session/NUVRole.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/telemetry/data/NUVEventUserData.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"
#include "Zova/shell/AppWiring.hpp"
#include "Zova/shell/NUVAppDelegate.hpp"
#include "Zova/media/data/NUVPseudonymousID.hpp"
#include "Zova/shell/NUVAppRootViewController.hpp"
#include "Zova/shell/NUVWindow.hpp"
#include "Zova/shell/TaskServiceSlotsWiring.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusPersistentService.hpp"
#include "Zova/telemetry/reporter/app/NUVTeleMetrics.hpp"
#include "tests/support/backend/HoldGate.hpp"
#include "tools/backend/core/LocalBackend.hpp"
#include "tools/backend/DemoTenant.hpp"
#include "tests/support/SourceTree.hpp"

namespace {

using zova::backend::BackendReply;
using zova::backend::DemoTenant;
using zova::backend::LocalBackend;
using zova::backend::MetricsBatch;
using zova::backend::MetricsEndpoint;
using zova::backend::RecordedRequest;

// A stretch of the road's requests: one after another, or (a group's concurrent half) in any order.
struct Stretch {
    bool ordered;
    std::vector<std::string> requests;
};
using Road = std::vector<Stretch>;

// What the Discover tab's refresh group asks on each of the screen's appearances: its requests
// come between the road's, as many times as Discover appears.
const std::set<std::string>& discoverRefreshRequests() {
    static const std::set<std::string> requests{
        "GET /NUVService/assets",         "GET /NUVService/recommendation/list", "GET /NUVService/recommendation/truePosition/9150",
        "GET /NUVService/spotlights",     "GET /NUVService/streaks/boostTopics", "GET /NUVService/streaks/levels",
        "GET /NUVService/streaks/weekly", "GET /NUVService/streaks/boost",       "GET /NUVService/zovaplus",
        "GET /NUVService/zovaplus/ratings"};
    return requests;
}

// The learner's training sessions are asked for active quizzes every wall-clock minute after
// sign-in, so a road that takes longer (a loaded machine) meets it anywhere.
const std::string ActiveQuizPoll = "POST /NUVService/events/quiz";

// After the dashboard's sublevel time: a time new to the learner runs the sublevel-change group
// (its program fetches; its asset and collection fetches are Discover's) and then the screen's
// refresh (the program with its journeys and streaks, its history again), while the road goes on.
const std::set<std::string>& dashboardRefreshRequests() {
    static const std::set<std::string> requests{
        "GET /NUVService/program/list", "GET /NUVService/program/level-journeys", "GET /NUVService/streaks/monthly",
        "GET /NUVService/program/10", "GET /NUVService/program/history/10"};
    return requests;
}

// Whether the requests are the stretches one after another (an unordered stretch in any order),
// with nothing more than the Discover refreshes' requests between and after them (and, once the
// dashboard asked for the sublevel time, its refresh's).
::testing::AssertionResult follows(const std::vector<std::string>& requests, const Road& road) {
    std::string all;
    for (const auto& request : requests) all += "\n  " + request;
    std::size_t stretch = 0;
    std::vector<std::string> left;  // what the current stretch still waits for, in its order
    auto next = [&] {
        while (left.empty() && stretch < road.size()) left = road[stretch++].requests;
    };
    next();
    bool dashboardShown = false;
    for (const auto& request : requests) {
        auto found = left.end();
        if (!left.empty()) {
            const bool ordered = road[stretch - 1].ordered;
            found = ordered ? (left.front() == request ? left.begin() : left.end()) : std::find(left.begin(), left.end(), request);
        }
        if (found != left.end()) {
            left.erase(found);
            next();
            dashboardShown = dashboardShown || request == "GET /NUVService/program/sublevel/update/time";
        } else if (!discoverRefreshRequests().contains(request) && request != ActiveQuizPoll &&
                   !(dashboardShown && dashboardRefreshRequests().contains(request))) {
            return ::testing::AssertionFailure() << "\"" << request << "\" out of the road at stretch " << (stretch - 1) << " in" << all;
        }
    }
    if (!left.empty() || stretch < road.size())
        return ::testing::AssertionFailure() << "stretch " << (stretch - 1) << " is cut off in" << all;
    return ::testing::AssertionSuccess();
}

// At launch, side by side: the sign-on's texts and the update check of becoming active; then the
// sign-in screen's own update check, the sign-in and the critical group's two fetches side by side.
const Stretch Launch = {false, {"GET /NUVService/localizations/prelogin", "GET /NUVService/configuration"}};
const std::vector<std::string> SignIn = {"GET /NUVService/configuration", "POST /NUVService/authentication",
                                         "GET /NUVService/learner"};
const Stretch Critical = {false, {"GET /NUVService/configuration", "GET /NUVService/localizations/en_US,de_DE"}};
Road signInRoad() { return {Launch, {true, SignIn}, Critical}; }
// Its required group's stretches are the fourth and fifth.
const Stretch RequiredSerial = {
    true,
    {"GET /NUVService/learner", "GET /NUVService/assets", "GET /NUVService/recommendation/list",
     "GET /NUVService/recommendation/truePosition/9150", "GET /NUVService/misc/categories", "GET /NUVService/program/list",
     "GET /NUVService/program/level-journeys", "GET /NUVService/streaks/monthly"}};
const Stretch RequiredConcurrent = {
    false,
    {"GET /NUVService/zovaplus", "GET /NUVService/zovaplus/ratings", "GET /NUVService/events/list",
     "GET /NUVService/spotlights", "GET /NUVService/achievements/xp", "GET /NUVService/leaderboard/list",
     "GET /NUVService/streaks/boostTopics", "GET /NUVService/streaks/boost", "GET /NUVService/streaks/levels",
     "GET /NUVService/streaks/weekly", "GET /NUVService/misc/saved/content", "GET /NUVService/misc/liked/content",
     "GET /NUVService/device/list"}};
const Stretch NonCritical = {true, {"GET /NUVService/feedback/supportcategories"}};
// The monthly program's dashboard opened over Search with its stored details: the history and the
// sublevel time it asks for on showing.
const Stretch DashboardOpening = {false, {"GET /NUVService/program/history/10", "GET /NUVService/program/sublevel/update/time"}};
// Back on it from the task list its open placeholder pushed: the sublevel time once more (the
// history sheet, closed, is no appearance of its own).
const Stretch DashboardBackFromTaskList = {true, {"GET /NUVService/program/sublevel/update/time"}};
// The event link's detail asks for its event on showing, and again back from the course work; the
// same detail opened from the all-events list asks once more; the session detail back from the
// course's resources and the event screen back from its schedule ask for the event again.
const Stretch EventDetailAppearances = {true,
                                        {"GET /NUVService/events/5101", "GET /NUVService/events/5101", "GET /NUVService/events/5101",
                                         "GET /NUVService/events/5101", "GET /NUVService/events/5101"}};
// The saved list asks for the saved items each time it appears: opened, and back from the
// collection it opened.
const Stretch SavedContentAppearances = {
    true, {"GET /NUVService/misc/saved/content", "GET /NUVService/misc/saved/content"}};
// The main screen's update check; the options sheet's Save in the viewer a spotlight opened (the
// page's address, the favourites call, then the saved-content sync); back from the background,
// the update check of becoming active and the launch group: its serial half, then its concurrent
// half (the texts only while due).
const Stretch MainScreenCheck = {true, {"GET /NUVService/configuration"}};
const Stretch OptionsSave = {
    true, {"GET /NUVService/assets/asset/url/2015", "PUT /NUVService/assets/favorite", "GET /NUVService/misc/saved/content"}};
const Stretch ForegroundCheck = {true, {"GET /NUVService/configuration"}};
const Stretch ForegroundSerial = {
    true,
    {"GET /NUVService/assets", "GET /NUVService/recommendation/list", "GET /NUVService/recommendation/truePosition/9150",
     "GET /NUVService/misc/categories", "GET /NUVService/program/list", "GET /NUVService/program/level-journeys",
     "GET /NUVService/streaks/monthly"}};
Stretch foregroundConcurrent(bool textsDue) {
    Stretch stretch = {false,
                       {"GET /NUVService/events/list", "GET /NUVService/zovaplus", "GET /NUVService/zovaplus/ratings",
                        "GET /NUVService/spotlights", "GET /NUVService/leaderboard/list", "GET /NUVService/streaks/boostTopics",
                        "GET /NUVService/streaks/boost", "GET /NUVService/streaks/levels", "GET /NUVService/streaks/weekly",
                        "GET /NUVService/misc/saved/content", "GET /NUVService/misc/liked/content",
                        "GET /NUVService/device/list", "GET /NUVService/feedback/supportcategories"}};
    if (textsDue) stretch.requests.push_back("GET /NUVService/localizations/en_US,de_DE");
    return stretch;
}
// After the main screen, to the logout: the demo's own steps (the download, the welcome video's
// position and catalogue document, the viewer's page address, the document asset's download, the communications), then, side by side, the server logout and
// the sign-in screen's maintenance check, which its update check follows.
std::vector<std::string> laterRoad() {
    const std::string viewer = zova::NUVPseudonymousID::forLearner(1001).value_or("?");
    // The catalogue account is the one the sign-in answered for the learner.
    auto bytes = platform::readFile(DemoTenant::defaultDataDirectory() + "/tenant.json");
    auto tenant = bytes ? platform::JSON::parse(std::string(bytes->begin(), bytes->end())) : std::nullopt;
    const std::string account =
        std::to_string(tenant.value_or(platform::Value())["authentication"]["accountID"].integerValue().value_or(0));
    return {"GET /NUVService/assets/download/2007", "GET /public/shared.zip",
            "GET /NUVService/assets/playback/2001/" + viewer + "/57001", "GET /catalog/" + account + "/videos/57001",
            "GET /NUVService/assets/asset/url/2008", "GET /NUVService/assets/download/2006", "HEAD /public/shared.zip", "GET /NUVService/communication",
            "GET /NUVService/communication/unreadcount"};
}
const Stretch LogoutStretch = {
    false, {"GET /maintenance", "DELETE /NUVService/authentication/authtoken", "GET /NUVService/configuration"}};
// The road to the end of the sign-in.
Road signedInRoad() {
    Road road = signInRoad();
    road.insert(road.end(), {RequiredSerial, RequiredConcurrent, NonCritical});
    return road;
}
// Then to the end of the return from the background. A road with no unsaved asset on show (the
// assets missing, or saved by an earlier road) leaves the options sheet's Save out.
Road foregroundRoad(Road road, bool textsDue = true, bool optionsSave = true) {
    road.insert(road.end(), {MainScreenCheck, DashboardOpening, DashboardBackFromTaskList, EventDetailAppearances, SavedContentAppearances});
    if (optionsSave) road.push_back(OptionsSave);
    road.insert(road.end(), {ForegroundCheck, ForegroundSerial, foregroundConcurrent(textsDue)});
    return road;
}
Road withLater(Road road, std::size_t laterSteps) {
    const auto later = laterRoad();
    road.push_back({true, std::vector<std::string>(later.begin(), later.begin() + static_cast<long>(laterSteps))});
    return road;
}

// Other learners of a shared device, with a row of each kind the clean-up deletes.
constexpr std::int64_t IdleLearner = 2002;
constexpr std::int64_t ActiveLearner = 2003;

// The demo tenant on one server for the whole process: the app reads its hosts' port once.
struct World {
    LocalBackend backend;
    DemoTenant tenant;
    World() {
        ::setenv(zova::NUVCommon::LocalBackendPortSetting, std::to_string(backend.port()).c_str(), 1);
        // The launch step of the program: the entities of the store and the hooks.
        zova::AppWiring::install();
    }
};

World& world() {
    static World instance;
    return instance;
}

// The road against the demo tenant, each test in a fresh app container.
class DemoDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::UserDefaults::standard().reload();
        installTenant();
        // The app's own task slots, which another suite's stand-ins may have emptied.
        zova::AppWiring::installTaskServiceSlots();
        backend().clearRequests();
        tenant().metrics().reset();
        platform::KlSignOnProvider::shared().configureDemoAccount(tenant().userName(), tenant().accountToken());
        zova::NUVConfiguration::sharedConfiguration().clear();
        // The tenant's places table, as the demo's scripts install it: the event's venue gets its pin.
        platform::LocationManager::setProvider(
            platform::TableLocationProvider::fromFile(zovatest::sourcePath("tools/backend/data/places.json")));
        // The app's store in this test's container (the process's shared one stays in the first
        // test's, whose files go with it): every feature's services and the events work on it.
        auto builder = zova::NUVPersistentStore::sharedModelBuilder();
        store_ = std::make_unique<zova::NUVPersistentStore>(builder);
        useStoreEverywhere(store_.get());
        events_ = store_->persistentContainer()->newBackgroundContext();
        metricsManager().setMetricsEventObjectContext(events_);
    }
    void TearDown() override {
        takeDown();
        platform::LocationManager::setProvider(nullptr);
        metricsManager().stopMonitoringEventCreation();
        zova::NUVNetworkService::cancelAllRunningServices();
        (void)platform::RunLoop::main().runUntil([] { return zova::NUVNetworkService::runningServicesCount() == 0; }, 5);
        zova::NUVAppSession::sharedSession().initSession(nullptr);
        // Signed out, a run still going ends at its next step.
        std::atomic<bool> ended{false};  // set on the events' queue
        metricsManager().dispatchAllEventsWithCompletionBlock([&ended] { ended = true; });
        (void)platform::RunLoop::main().runUntil([&ended] { return ended.load(); }, 5);
        metricsManager().stopMonitoringEventCreation();
        events_->performAndWait([] {});
        metricsManager().setMetricsEventObjectContext(nullptr);
        events_.reset();
        useStoreEverywhere(nullptr);
        store_.reset();
        zova::NUVAppSession::sharedSession().setUserLogOutInProgress(false);
        zova::NUVAppSession::sharedSession().setSyncing(false);
        platform::KlSignOnProvider::shared().reset();
        zova::NUVConfiguration::sharedConfiguration().clear();
    }

    // Every feature's services on one store, as in the app: a second store over the same files
    // meets the first one's locks.
    static void useStoreEverywhere(zova::NUVPersistentStore* store) {
        zova::NUVLearnPersistentService::useStore(store);
        zova::NUVCommunicationPersistentService::setStore(store);
        zova::NUVProgramPersistenceService::useStore(store);
        zova::NUVStreaksPersistentService::useStore(store);
        zova::NUVLeaderboardPersistentService::setStore(store);
        zova::NUVAchievementPersistentService::setStore(store);
        zova::DiscoverPersistentService::useStore(store);
        zova::NUVZovaPlusPersistentService::useStore(store);
        zova::NUVTrainingEventsPersistentService::useStore(store);
        zova::NUVAppRootViewController::useStore(store);
    }

    LocalBackend& backend() { return world().backend; }
    const DemoTenant& tenant() { return world().tenant; }
    static zova::NUVMetricsEventManager& metricsManager() { return zova::NUVMetricsEventManager::sharedInstance(); }
    std::vector<std::string> storedEventNames() {
        std::vector<std::string> names;
        events_->performAndWait([&] {
            if (auto stored = events_->fetch<zova::NUVEventUserData>(platform::Fetch<zova::NUVEventUserData>()))
                for (const auto& event : *stored) names.push_back(event->name().value_or("(none)"));
        });
        return names;
    }
    std::size_t storedEvents() {
        std::size_t count = 0;
        events_->performAndWait(
            [&] { count = events_->count(platform::Fetch<zova::NUVEventUserData>()).value_or(0); });
        return count;
    }

public:
    // Seconds a step may take: the program's own, as a two-core machine under the sanitizers
    // needs it; short where the road ends by waiting out a step.
    static constexpr double Step = zova::DemoDriver::StepTimeoutSeconds;
    static constexpr double ShortStep = 3;

protected:
    // The program's demo: the app launched afresh, then the driver's run.
    // With a screens folder, the recorder is on for the driver's run (after the launch, as the
    // program starts it).
    bool run(double step = Step, const std::string& screens = "") {
        output_.str("");
        {
            std::lock_guard lock(launchHold_->mutex);
            launchHold_->requests = 0;
        }
        relaunch();
        auto& recorder = platform::ScreenRecorder::shared();
        if (!screens.empty()) recorder.setFolder(screens);
        zova::DemoDriver driver(output_, delegate_, *store_, step);
        const bool ran = driver.run();
        releaseLaunchConfiguration();
        if (!screens.empty()) recorder.setFolder("");
        return ran;
    }
    // The tenant, its configuration held at launch: the app asks for it twice, side by side, on
    // becoming active and before the sign-in screen once the maintenance check is done. Whether
    // that check already finds the address the first answer stores is up to the network; holding
    // the first answer until the second request came makes it "not yet" every time. The main
    // screen's update check (the one after the sign-in's) may be answered that many real seconds
    // late.
    void installTenant(double mainScreenCheckDelay = 0) {
        world().tenant.install(backend());
        auto hold = launchHold_;
        int signInChecks = 0;
        for (const Stretch& stretch : signInRoad())
            signInChecks += static_cast<int>(
                std::count(stretch.requests.begin(), stretch.requests.end(), "GET /NUVService/configuration"));
        backend().setHandler("GET", "/NUVService/configuration",
                             [hold, reply = tenant().configurationFor(backend()), mainScreenCheck = signInChecks + 1,
                              mainScreenCheckDelay](const RecordedRequest&) {
                                 std::unique_lock lock(hold->mutex);
                                 const int request = ++hold->requests;
                                 if (request == 1)
                                     hold->arrived.wait_for(lock, std::chrono::seconds(10), [&] { return hold->requests > 1; });
                                 else
                                     hold->arrived.notify_all();
                                 BackendReply answer = BackendReply::json(reply);
                                 if (request == mainScreenCheck) answer.delaySeconds = mainScreenCheckDelay;
                                 return answer;
                             });
    }
    // A road that ended before the sign-in screen's check (the maintenance screen) lets it go.
    void releaseLaunchConfiguration() {
        std::lock_guard lock(launchHold_->mutex);
        launchHold_->requests += 2;
        launchHold_->arrived.notify_all();
    }
    struct LaunchHold {
        std::mutex mutex;
        std::condition_variable arrived;
        int requests = 0;
    };
    std::shared_ptr<LaunchHold> launchHold_ = std::make_shared<LaunchHold>();
    void relaunch() {
        takeDown();
        delegate_ = std::make_shared<zova::NUVAppDelegate>();
        platform::Application::setShared(delegate_);
        delegate_->applyProfile(platform::DeviceProfile::phone());
        (void)delegate_->launch();
    }
    void takeDown() {
        if (!delegate_) return;
        if (auto root = delegate_->rootViewController(); root && root->presentedViewController()) root->dismiss(false);
        delegate_->window()->setHidden(true);
        // As a process's end would: a road stopped before its logout leaves the award banners'
        // receiver running with the old root controller as its host.
        zova::NUVAchievementReceiver::sharedReceiver().stop();
        platform::Application::setShared(nullptr);
        delegate_.reset();
    }
    std::string output() const { return output_.str(); }
    // "METHOD path" of every request but the metrics uploads, the telemetry reporter's, the
    // badge list and alert state the achievements engine refreshes and sends after their awards,
    // and the welcome video's stream, subtitles and engagement reports (as many as the engine
    // loads and plays; all beside the road's steps), and the content host's pictures and videos
    // (in the order the screens scroll to them), in arrival order.
    std::vector<std::string> received() {
        std::vector<std::string> lines;
        for (const auto& request : backend().requests())
            if (request.path != MetricsEndpoint::Path && !request.path.starts_with(DemoTenant::TarvishBasePath) &&
                request.path != "/NUVService/achievements/badges" &&
                request.path != "/NUVService/achievements/learnerachievements" &&
                request.path != "/NUVService/assets/state/alerts/adhoc" && !request.path.starts_with("/media/") &&
                request.path != "/v2/tracker" && !request.path.starts_with("/images/") &&
                !request.path.starts_with(zova::backend::DiscoverEndpoints::VideoFolder))
                lines.push_back(request.method + " " + request.path);
        return lines;
    }
    static platform::Value tenantFile(const std::string& name) {
        auto bytes = platform::readFile(DemoTenant::defaultDataDirectory() + "/" + name);
        auto value = bytes ? platform::JSON::parse(std::string(bytes->begin(), bytes->end())) : std::nullopt;
        return value.value_or(platform::Value());
    }
    const RecordedRequest* find(const std::string& method, const std::string& requestPath) {
        requests_ = backend().requests();
        for (const auto& request : requests_)
            if (request.method == method && request.path == requestPath) return &request;
        return nullptr;
    }

    // The first metrics upload whose body names the text; none when no upload does.
    const RecordedRequest* metricsBodyWith(const std::string& text) {
        requests_ = backend().requests();
        for (const auto& request : requests_)
            if (request.path == MetricsEndpoint::Path && request.body.find(text) != std::string::npos) return &request;
        return nullptr;
    }

    // The learner's last sign-in, and one row of each kind an idle learner loses.
    void seedLearner(std::int64_t learnerID, std::int64_t lastSignIn) {
        ASSERT_TRUE(platform::UserDefaults::standard().set(
            zova::NUVInactiveLearners::LastLoggedInKeyPrefix + std::to_string(learnerID), lastSignIn));
        const auto& main = store_->mainObjectContext();
        // Of a communication and a collection the tenant no longer lists.
        const std::int64_t communicationID = 7000 + learnerID, collectionID = 8000 + learnerID;
        // Not the asset the road downloads: the clean-up, which nobody waits for, removes the package
        // of an asset no learner holds, and would race the road's download of that same package.
        auto asset = main->insert<zova::NUVLearnAssetUserData>();
        asset->setLearnerID(learnerID);
        asset->setAssetID(2003);
        auto communication = main->insert<zova::NUVCommunicationAssetUserData>();
        communication->setLearnerID(learnerID);
        communication->setAssetID(communicationID);
        auto collection = main->insert<zova::NUVGuidedLearningMetaData>();
        collection->setGuidedLearningID(collectionID);
        auto collectionState = main->insert<zova::NUVGuidedLearningUserData>();
        collectionState->setLearnerID(learnerID);
        collectionState->setGuidedLearningID(collectionID);
        collectionState->setGuidedLearningMetaData(collection);
        main->insert<zova::NUVAchievementBadgeUserData>()->setLearnerID(learnerID);
        main->insert<zova::NUVAchievementHistoryUserData>()->setLearnerID(learnerID);
        platform::Error error;
        ASSERT_TRUE(main->save(&error)) << error.localizedDescription();
    }
    // The learner's rows of those five kinds, as stored.
    std::vector<std::size_t> seededRows(std::int64_t learnerID) {
        const auto& main = store_->mainObjectContext();
        return {main->count(platform::Fetch<zova::NUVLearnAssetUserData>(zova::NUVLearnAssetUserData::learnerIDKey == learnerID)).value_or(9),
                main->count(platform::Fetch<zova::NUVCommunicationAssetUserData>(zova::NUVCommunicationAssetUserData::learnerIDKey == learnerID)).value_or(9),
                main->count(platform::Fetch<zova::NUVGuidedLearningUserData>(zova::NUVGuidedLearningUserData::learnerIDKey == learnerID)).value_or(9),
                main->count(platform::Fetch<zova::NUVAchievementBadgeUserData>(zova::NUVAchievementBadgeUserData::learnerIDKey == learnerID)).value_or(9),
                main->count(platform::Fetch<zova::NUVAchievementHistoryUserData>(zova::NUVAchievementHistoryUserData::learnerIDKey == learnerID)).value_or(9)};
    }

    platform::TemporaryContainer container_;
    std::unique_ptr<zova::NUVPersistentStore> store_;
    std::shared_ptr<platform::ManagedObjectContext> events_;
    std::ostringstream output_;
    std::vector<RecordedRequest> requests_;
    std::shared_ptr<zova::NUVAppDelegate> delegate_;
};

TEST_F(DemoDriverTest, TheRoadSignsInStoresTheResultsAndLogsOut) {
    // Two other learners of this device: one idle for longer than the tenant's 30 days, one not.
    const std::int64_t now = zova::NUVDateAdditions::currentTimeInMilliseconds();
    seedLearner(IdleLearner, now - 40 * zova::NUVInactiveLearners::DayMilliseconds);
    seedLearner(ActiveLearner, now - 10 * zova::NUVInactiveLearners::DayMilliseconds);

    ASSERT_TRUE(run()) << output();

    // A fresh container has no maintenance address yet, so the check asks nothing.
    Road road = foregroundRoad(signedInRoad());
    road.insert(road.end(), {{true, laterRoad()}, LogoutStretch});
    EXPECT_TRUE(follows(received(), road));
    // A fresh container: the sublevel time is new, so the dashboard refreshed the program.
    const RecordedRequest* dashboardRefresh = find("GET", "/NUVService/program/10");
    ASSERT_TRUE(dashboardRefresh);
    EXPECT_EQ(dashboardRefresh->query, "storeTrelbyId=301");
    for (const char* line : {"Update check: the back end answered /NUVService/configuration with HTTP status 200; no update, "
                             "so the sign-in screen follows\nSign-in screen: shown\n",
                             "Background: the auto-refresh timer invalidated\nForeground: a new auto-refresh timer every 900 s\n",
                             "Foreground launch group ran; its requests:\n", "\n  200 /assets\n", "\n  200 /events/list\n"})
        EXPECT_NE(output().find(line), std::string::npos) << line << "\n" << output();
    EXPECT_NE(metricsBodyWith("LoggedInEvent"), nullptr);
    for (auto learner : {IdleLearner, ActiveLearner})
        EXPECT_EQ(seededRows(learner), learner == IdleLearner ? std::vector<std::size_t>(5, 0) : std::vector<std::size_t>(5, 1))
            << learner;
    const RecordedRequest* signIn = find("POST", "/NUVService/authentication");
    ASSERT_TRUE(signIn);
    EXPECT_NE(signIn->body.find("\"pdAuthToken\":\"" + tenant().accountToken() + "\""), std::string::npos)
        << signIn->body;
    for (auto [method, requestPath] : {std::pair{"GET", "/NUVService/learner"},
                                       std::pair{"GET", "/NUVService/communication"},
                                       std::pair{"GET", "/NUVService/communication/unreadcount"},
                                       std::pair{"DELETE", "/NUVService/authentication/authtoken"}}) {
        const RecordedRequest* request = find(method, requestPath);
        ASSERT_TRUE(request) << requestPath;
        EXPECT_EQ(request->header("Auth-Token"), tenant().authToken()) << requestPath;
    }

    // The logout took the learner's archive, the last sign-in and the session; the configuration
    // file stays.
    EXPECT_FALSE(zova::NUVLearnerDetailsPersistentService::learnerDetails());
    EXPECT_FALSE(zova::NUVAppSession::sharedSession().learnerID());
    EXPECT_FALSE(zova::NUVLearnerDetails::lastLoggedInLearnerID());
    zova::NUVConfiguration::sharedConfiguration().clear();
    EXPECT_EQ(zova::NUVConfiguration::sharedConfiguration().valueForKey("MAINTENANCE_CHECK_URL"),
              platform::Value(backend().baseURL() + "/maintenance"));

    // Each group's line, then what it stored.
    for (const char* line : {"Sign-in screen: shown\n", "Sign-on chooser: TrelbyConnect tapped\n",
                             "Syncing screen: \"Downloading your content…\"\n",
                             "Main screen: tabs Discover, For You, Search; Discover selected\n",
                             "Signed in: learner 1001, Dana Demo\n", "preferred locale: en_US (English (US))",
                             "Learner record: stored, reads back learner 1001",
                             "  INACTIVE_USER_DATA_CLEANUP_DURATION_IN_DAYS: 30\n",
                             "Display texts: 2 locales stored; NUV.HOME.TITLE in en_US: \"Learn\"\n",
                             "Assets: 40 stored (AUDIO 8, CERTIFICATION 2, COURSE 1, HTML 5, "
                             "PDF 6, RECOMMENDATION 4, TRAININGSHELL 2, VIDEO 12), ",
                             " sections, 40 learner records\n",
                             // Twenty of the collections, seven of the monthly program's dashboard tasks.
                             "Collections: 8 stored (1 learning path), 29 sections, 8 visible\n",
                             "  learning path: New Hire Path, true position 1\n",
                             "Programs: 3 stored, 3 level journeys, 2 monthly streaks; the learner's list: Monthly Store "
                             "Compliance; Opt-in Leadership Program; Quarterly Store Compliance\n",
                             "Discover: 6 spotlights, 6 saved, 2 liked\n", "Short videos: 6 stored, 5 with ratings, 1 watched\n",
                             "Categories: 10 in the learner's details; badges: 4 defined; training events: 13 stored\n",
                             "Streaks: 4 levels, 1 weekly streak, 1 boost of the week\n", "Registered devices: 1\n",
                             "Inactive learners (over 30 days): 2002, their data deleted\n",
                             "Support categories: 2 stored for en_US; crash report: none pending\n",
                             "Download: asset 2007 (HTML) unpacked in ",
                             "/Media/en_US/LearnAssets/2007/Package (8 entries)\n",
                             "Interactivity: asset 2007 played directly in 3 chapters "
                             "(chapter1.html,chapter2.html,chapter3.html), page 1 shown\n",
                             "Interactivity: closed with its close button\n",
                             "Hosted video: asset 2001 (video 57001) resumed at 1 s and played its first second "
                             "through the hosted playback controller\nHosted video: closed\n",
                             "Viewer: asset 2008 (Inventory Counts Simulation) at /content/2008/index.html, ",
                             "Viewer: closed\n", "Download: asset 2006 (PDF) unpacked in ",
                             "/Media/en_US/LearnAssets/2006/Package (1 entries)\n",
                             "PDF player: asset 2006 (Coaching Your Team Guide) 2006.pdf shown, completed\n",
                             "PDF player: closed with Done\n", "Communications: 3 stored, unread 2\n",
                             "Achievements: 110 points, level 2; history: 3 awards; badges earned: First steps\n",
                             "Leaderboards: 1 stored, unread 1\n", "For You: selected (\"For You\")\n",
                             "Search: selected (\"Search\")\n",
                             "Program dashboard (the demo's own step): \"Monthly Store Compliance\" opened through the "
                             "program route with 9 sections; its list tasks opened from 1 to 4 rows\n"
                             "Program dashboard (the demo's own step): view history presented the dashboard's history, closed\n"
                             "Program dashboard (the demo's own step): the open placeholder listed the sublevel's open "
                             "list tasks; back on the dashboard\n"
                             "Program dashboard (the demo's own step): back on Search\n",
                             "For You link: \"zova://for-you\" selected \"For You\"\n",
                             "Discover link: \"zova://discover\" selected \"Discover\"\n",
                             "Event link: \"zova://event/5101\" opened the detail of 5101 \"Spring Product Launch & Demo\" with its "
                             "picture and the venue's pin\nEvent prerequisites: the course-work screen opened\n"
                             "Event prerequisites: back on the detail\nEvent link: back on Discover\n",
                             "Discover: the tenant's spotlights, short videos and wrappers shown with their pictures\n",
                             "First spotlight: tapped, CollectionDetailViewController opened\nFirst spotlight: back on Discover\n",
                             "Collection: 9101 \"Opening the Store\" opened with 2 sections, 5 rows\nCollection: back on Discover\n",
                             "Saved content: 2001 Opening the Store Video (ASSET), 3102 Setting Up a Table (ZOVAPLUS), "
                             "2006 Coaching Your Team Guide (ASSET), 3101 Thirty-Second Greeting (ZOVAPLUS), "
                             "9101 Opening the Store (RECOMMENDATION)\n",
                             "Saved content: by TitleDescending: 3101 Thirty-Second Greeting (ZOVAPLUS), "
                             "3102 Setting Up a Table (ZOVAPLUS), 2001 Opening the Store Video (ASSET), "
                             "9101 Opening the Store (RECOMMENDATION), 2006 Coaching Your Team Guide (ASSET)\n",
                             "Saved content: 9101 opened from the list\nSaved content: closed\n",
                             "Options: the spotlight of asset 2015 (Pricing Labels Course) tapped, the viewer opened\n"
                             "Options: the sheet shown with 3 sections\n"
                             "Options: \"Save\" tapped, the bezel says \"Saved\"\n"
                             "Options: the saved-content reply lists asset 2015\n"
                             "Options: back on Discover\n",
                             "Achievement banner: \"",
                             "Logged out:"})
        EXPECT_NE(output().find(line), std::string::npos) << line << "\n" << output();

    // The options sheet's Save went to the tenant as the asset's pair.
    const RecordedRequest* favorite = find("PUT", "/NUVService/assets/favorite");
    ASSERT_TRUE(favorite);
    auto favoriteBody = platform::JSON::parse(favorite->body);
    ASSERT_TRUE(favoriteBody && favoriteBody->dictionary()) << favorite->body;
    const platform::Value& pairs = (*favoriteBody)["favoritePairs"];
    ASSERT_TRUE(pairs.array() && pairs.array()->size() == 1) << favorite->body;
    const platform::Value& pair = pairs.array()->front();
    EXPECT_EQ(pair["assetId"], platform::Value(2015)) << favorite->body;
    EXPECT_EQ(pair["principalAssetId"], platform::Value(2015)) << favorite->body;
    EXPECT_EQ(pair["sourceType"], platform::Value("ASSET")) << favorite->body;

    // The downloaded package is on disk (where the run said; the folder depends on the learner's
    // locale, which left with the logout) and recorded for the learner.
    const std::string unpacked = "Download: asset 2007 (HTML) unpacked in ";
    const auto at = output().find(unpacked);
    ASSERT_NE(at, std::string::npos) << output();
    const auto from = at + unpacked.size();
    const std::string package = output().substr(from, output().find(" (", from) - from);
    EXPECT_TRUE(platform::FileManager::defaultManager().fileExists(package + "/index.html")) << package;
    const auto& main = zova::NUVLearnPersistentService::store().mainObjectContext();
    auto meta = main->first(zova::NUVLearnAssetMetaData::assetIDKey == zova::DemoSteps::DownloadedAssetID);
    ASSERT_TRUE(meta && *meta);
    EXPECT_EQ((*meta)->referenceCount(), 1);
    auto record = main->first(zova::NUVLearnAssetUserData::assetIDKey == zova::DemoSteps::DownloadedAssetID &&
                              zova::NUVLearnAssetUserData::learnerIDKey == 1001);
    ASSERT_TRUE(record && *record);
    EXPECT_EQ((*record)->isDownloaded(), true);

    // The tenant's collections are the learner's, each with its sections.
    auto listed = tenantFile("recommendations.json")["reply"]["recommendations"];
    ASSERT_TRUE(listed.array());
    for (const auto& entry : *listed.array()) {
        auto ID = entry["recommendationID"].integerValue().value_or(0);
        auto collection = main->first(zova::NUVGuidedLearningUserData::guidedLearningIDKey == ID &&
                                      zova::NUVGuidedLearningUserData::learnerIDKey == 1001);
        ASSERT_TRUE(collection && *collection) << ID;
        auto stored = (*collection)->guidedLearningMetaData();
        ASSERT_TRUE(stored) << ID;
        EXPECT_EQ(stored->title(), entry["title"].textValue()) << ID;
        EXPECT_EQ(stored->guidedLearningSections().count(), entry["sections"].array()->size()) << ID;
    }
}

// The screens folder holds, in order, the sign-in screen, the syncing screen, the three tabs, the
// monthly program's dashboard with its list tasks open, the history its view-history row presented,
// For You and Discover as the two links
// selected them, the event and the all-events screens, For You scrolled to the knowledge boost
// card with its ring filled, the boost's detail the card opened and Discover again, Discover with the tenant's spotlights and
// short videos, scrolled to its wrappers, what its first spotlight opened and Discover again,
// the first collection's screen opened from its spotlight and Discover again, the options sheet
// over the viewer a spotlight opened, the viewer with the bezel of its Save and Discover again,
// Discover with the achievement banner, the
// downloaded package's interactivity on its first chapter and the sign-in screen again, each as a picture beside its description, at rest (no button held
// down, no downloading text left over the main screen).
TEST_F(DemoDriverTest, TheScreensFolderHoldsTheRunsScreensInOrder) {
    const std::string folder = container_.path() + "/screens";
    ASSERT_TRUE(run(Step, folder)) << output();
    struct Screen {
        const char* name;
        std::vector<std::string> shows;
        std::vector<std::string> lacks;
    };
    const std::vector<Screen> expected{
        {"001-NUVLoginViewController", {"NUVLoginViewController presented", "Button \"Sign In\"\n"}, {"highlighted"}},
        {"002-Syncing", {"Label \"Downloading your content…\""}, {"NUVLoginViewController"}},
        {"003-DiscoverViewController", {"selected=0", "DiscoverViewController", "TabStrip"}, {"Downloading"}},
        {"004-ForYouViewController", {"selected=1", "ForYouViewController"}, {}},
        {"005-LearningPath", {"LearningPathViewController", "Learning Path"}, {}},
        {"006-SearchViewController", {"selected=2", "SearchViewController"}, {}},
        {"007-ProgramDashboardViewControllerV2",
         {"ProgramDashboardViewControllerV2", "Monthly Store Compliance", "Check the fire exits"},
         {}},
        {"008-ProgramHistoryTableViewController", {"ProgramHistoryTableViewController", "presented"}, {}},
        {"009-ForYouSelectedByTheLink", {"selected=1", "ForYouViewController"}, {}},
        {"010-DiscoverSelectedByTheLink", {"selected=0", "DiscoverViewController"}, {}},
        {"011-EventDetailCollectionViewController", {"EventDetailCollectionViewController event=5101", "picture=shown"}, {}},
        {"012-EventDetailWithTheVenuesPin", {"EventDetailCollectionViewController event=5101", "pins=[\"Flagship Store Training Room\"]"}, {}},
        {"013-CourseWorkCollectionViewController", {"CourseWorkCollectionViewController"}, {}},
        {"014-DiscoverAfterTheEvent", {"selected=0", "DiscoverViewController"}, {"EventDetailCollectionViewController"}},
        {"015-ForYouBeforeAllEvents", {"selected=1", "ForYouViewController"}, {}},
        {"016-AllEventsInvited", {"AllEventsViewController", "filter=Invited", "Customer Care Live"}, {}},
        {"017-AllEventsActive", {"AllEventsViewController", "filter=Active", "Spring Product Launch & Demo"}, {}},
        {"018-AllEventsOpenedTheDetail", {"EventDetailCollectionViewController event=5101"}, {}},
        {"019-DiscoverAfterAllEvents", {"selected=0", "DiscoverViewController"}, {"AllEventsViewController"}},
        {"020-ForYouBeforeTheBoost", {"selected=1", "ForYouViewController"}, {}},
        {"021-ForYouWithTheBoostCard",
         {"ForYouViewController", "boost=301", "KnowledgeBoostCell", "state=inProgress", "\"Opening the Store\"", "progress=0.50", "streak=2"},
         {}},
        {"022-KnowledgeBoostDetail", {"KnowledgeBoostDetailsViewController"}, {}},
        {"023-DiscoverAfterTheBoost", {"selected=0", "DiscoverViewController"}, {"KnowledgeBoostDetailsViewController"}},
        {"024-ForYouBeforeTheSession", {"selected=1", "ForYouViewController"}, {}},
        {"025-EventSessionDetailViewController", {"EventSessionDetailViewController", "CourseMaterialsListCell", "Morning: the range"}, {}},
        {"026-CourseResourceListViewController", {"CourseResourceListViewController", "ResourceListCell"}, {}},
        {"027-DiscoverAfterTheSession", {"selected=0", "DiscoverViewController"}, {"EventSessionDetailViewController"}},
        {"028-EventDetailViewController", {"EventDetailViewController", "EventDetailHeaderView"}, {}},
        {"029-EventScheduleViewController", {"EventScheduleViewController", "ScheduleCell"}, {}},
        {"030-DiscoverWithTheTenantsSpotlights",
         {"spotlights=3/6 shortVideos=6 wrappers=4/4", "LargeFeaturedCollectionViewCell [0,0]", "CompactFeaturedCollectionViewCell [0,2]"},
         {}},
        {"031-DiscoverWithTheTenantsWrappers", {"CollectionWrapperCell"}, {}},
        {"032-FirstSpotlightOpened", {"CollectionDetailViewController"}, {}},
        {"033-DiscoverAfterTheSpotlight", {"LargeFeaturedCollectionViewCell"}, {"CollectionDetailViewController"}},
        {"034-CollectionDetailViewController", {"CollectionDetailViewController", "Opening the Store"}, {}},
        {"035-DiscoverAfterTheCollection", {"LargeFeaturedCollectionViewCell"}, {"CollectionDetailViewController"}},
        {"036-SavedContentsViewController", {"SavedContentsViewController order=DateSavedAscending rows=5", "Opening the Store"}, {}},
        {"037-CollectionDetailViewControllerFromSaved", {"CollectionDetailViewController", "Opening the Store"}, {}},
        {"038-SavedContentsAfterTheCollection", {"SavedContentsViewController order=TitleDescending rows=5"}, {}},
        {"039-OptionsSheet", {"WebViewViewController", "OptionsViewController", "Pricing Labels Course"}, {}},
        {"040-SavedBezel", {"WebViewViewController", "BezelView", "Saved"}, {"OptionsViewController"}},
        {"041-DiscoverAfterTheOptions", {"LargeFeaturedCollectionViewCell"}, {"WebViewViewController", "BezelView"}},
        {"042-DiscoverWithTheAchievementBanner", {"selected=0", "DiscoverViewController", "NotificationBannerView"}, {}},
        {"043-InteractivityPlayedDirectly",
         {"presented fullScreen page 1/3 close", "Package/chapter1.html\"", "PageDots page=1/3"},
         {}},
        {"044-HostedVideoPlaying", {"NUVBrightCovePlayer status=ready", " rate=0 ", "asset=2001 video=57001 start=1"}, {}},
        {"045-WebViewViewController", {"WebViewViewController"}, {}},
        {"046-NUVPDFPlayerViewController",
         {"NUVPDFPlayerViewController document=2006.pdf", "\"Coaching Your Team Guide\""},
         {}},
        {"047-NUVLoginViewController", {"NUVLoginViewController presented", "Button \"Sign In\"\n"}, {"TabStrip"}},
    };
    auto entries = platform::FileManager::defaultManager().contentsOfDirectory(folder);
    ASSERT_TRUE(entries);
    std::vector<std::string> names(entries->begin(), entries->end());
    std::sort(names.begin(), names.end());
    std::vector<std::string> wanted;
    for (const Screen& screen : expected) {
        wanted.push_back(std::string(screen.name) + ".png");
        wanted.push_back(std::string(screen.name) + ".txt");
    }
    std::sort(wanted.begin(), wanted.end());
    EXPECT_EQ(names, wanted);
    for (const Screen& screen : expected) {
        auto bytes = platform::readFile(folder + "/" + screen.name + ".txt");
        ASSERT_TRUE(bytes) << screen.name;
        const std::string text(bytes->begin(), bytes->end());
        for (const auto& shown : screen.shows) EXPECT_NE(text.find(shown), std::string::npos) << screen.name << ": " << shown << "\n" << text;
        for (const auto& lacking : screen.lacks) EXPECT_EQ(text.find(lacking), std::string::npos) << screen.name << ": " << lacking << "\n" << text;
    }
}

// The program's enabling reaches the tenant's telemetry service: throttle check and configuration
// in identifier mode, then the session's metadata with the bearer token the service handed out.
TEST_F(DemoDriverTest, TheReporterOpensItsSessionAtTheTenantsTelemetryService) {
    ASSERT_TRUE(run()) << output();
    using Kind = zova::backend::TarvishEndpoint::Kind;
    const auto& service = tenant().tarvish();
    ASSERT_FALSE(service.requests(Kind::Throttle).empty());
    EXPECT_EQ(service.requests(Kind::Throttle)[0].path, "/tarvish/api/v2/cid/service/throttleCheck");
    EXPECT_EQ(service.requests(Kind::Throttle)[0].header("X-Trelby-Tarvish-ID")->size(), 64u);
    const auto sessions = service.requests(Kind::Session);
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0].header("Authorization"), "demo.jwt.token");
    auto metadata = platform::JSON::parse(sessions[0].body);
    ASSERT_TRUE(metadata && metadata->dictionary()) << sessions[0].body;
    EXPECT_EQ((*metadata)["tarvishReporterVersion"], platform::Value("1.1"));
    EXPECT_EQ((*metadata)["deviceDetails"]["osType"], platform::Value("Movos"));
    EXPECT_NE(output().find("Telemetry reporter: enabled at " + backend().baseURL() + "/tarvish/api/v2/cid/service, session "),
              std::string::npos)
        << output();
}

// The launch's event goes out as it is stored, the logout's before the server drops the token:
// every batch the learner's, taken with valid checksums, each event once, nothing left stored.
// A second road in the same process signs in again after the local logout stopped the watching:
// still one run per new record, so no event goes twice.
TEST_F(DemoDriverTest, TheRoadsEventsReachTheTenantCheckSummedBeforeTheLogout) {
    for (int road = 1; road <= 2; ++road) {
        SCOPED_TRACE(road);
        installTenant();
        backend().clearRequests();
        ASSERT_TRUE(run()) << output();
        EXPECT_EQ(storedEvents(), 0u);
        EXPECT_FALSE(metricsManager().isMonitoringEventCreation());

        // The last upload arrives before the logout.
        auto requests = backend().requests();
        std::size_t lastUpload = requests.size(), logout = requests.size();
        for (std::size_t i = 0; i < requests.size(); ++i) {
            if (requests[i].path == MetricsEndpoint::Path) lastUpload = i;
            if (requests[i].method == "DELETE") logout = i;
        }
        ASSERT_LT(lastUpload, requests.size());
        EXPECT_LT(lastUpload, logout);
        for (const auto& request : requests) {
            if (request.path == MetricsEndpoint::Path) {
                EXPECT_EQ(request.header("Auth-Token"), tenant().authToken());
            }
        }
    }

    std::multiset<std::string> names;
    // The hosted video reports a start that took three seconds or more of real time, which only a
    // loaded machine gives: those reports are counted apart, at most one per road.
    std::size_t playbackDelays = 0;
    for (const MetricsBatch& batch : tenant().metrics().batches()) {
        EXPECT_TRUE(batch.accepted);
        EXPECT_TRUE(batch.checksumsValid);
        for (const auto& event : batch.events) {
            const std::string name = event["eventName"].textValue().value_or("(none)");
            if (name == "GenericErrorEvent" && event["delay"].numberValue().value_or(0) >= 3000 && event["videoID"].integerValue()) {
                ++playbackDelays;
                continue;
            }
            names.insert(name);
        }
    }
    EXPECT_LE(playbackDelays, 2u);
    // The login handler's event of each sign-in, stored until the main screen starts the uploads.
    // The first road downloads its two assets; the second finds them held.
    // Each road also goes to the background and back, and plays the package's interactivity
    // directly: content viewed once (closed within a second, it records no time spent); the
    // welcome video in the hosted player: viewed, and its time spent recorded on close; and the
    // document in the PDF player: viewed and completed (closed within a second: no time spent);
    // and it taps Discover's first spotlight, the first collection's, twice (the first spotlight,
    // then the collection's own step): each time the tap, the spotlight viewed and the collection
    // screen's viewed event; then the saved list opens that collection once more: the tap and the
    // viewed event; and it opens the viewer from an asset's spotlight for the options sheet's Save:
    // the spotlight viewed, the content tapped and viewed. What the two spotlights and the saved
    // list opened record their time spent only when they stayed open a second or more, which the
    // machine's load decides: those are counted apart.
    std::string allNames;
    for (const std::string& name : names) allNames += name + " ";
    const std::size_t spotlightTimes = names.count("SpentTimeOnContentEvent") - std::min<std::size_t>(2, names.count("SpentTimeOnContentEvent"));
    EXPECT_LE(spotlightTimes, 6u);
    for (std::size_t i = 0; i < spotlightTimes; ++i) names.erase(names.find("SpentTimeOnContentEvent"));
    EXPECT_EQ(names, (std::multiset<std::string>{"LoggedInEvent", "LoggedInEvent", "AppLaunchedEvent", "AppLaunchedEvent",
                                                  "AppEnteredBackgroundEvent", "AppEnteredBackgroundEvent",
                                                  "AppEnteredForegroundEvent", "AppEnteredForegroundEvent",
                                                  "ContentDownloadStartedEvent", "ContentDownloadSuccessfulEvent",
                                                  "ContentDownloadStartedEvent", "ContentDownloadSuccessfulEvent",
                                                  "ContentViewedEvent", "ContentViewedEvent", "ContentViewedEvent",
                                                  "ContentViewedEvent", "ContentViewedEvent", "ContentViewedEvent",
                                                  "ContentViewedEvent", "ContentViewedEvent", "ContentTappedEvent",
                                                  "ContentTappedEvent", "SpotlightViewedEvent", "SpotlightViewedEvent",
                                                  "ContentCompletedEvent", "ContentCompletedEvent",
                                                  "SpentTimeOnContentEvent", "SpentTimeOnContentEvent",
                                                  "CollectionTappedEvent", "CollectionTappedEvent", "CollectionTappedEvent",
                                                  "CollectionTappedEvent", "SpotlightViewedEvent", "SpotlightViewedEvent",
                                                  "SpotlightViewedEvent", "SpotlightViewedEvent", "CollectionViewedEvent",
                                                  "CollectionViewedEvent", "CollectionViewedEvent", "CollectionViewedEvent",
                                                  // The collection opened from the saved list.
                                                  "CollectionTappedEvent", "CollectionTappedEvent", "CollectionViewedEvent",
                                                  "CollectionViewedEvent",
                                                  // The session detail's first appearance, once per road.
                                                  "CourseViewedEvent", "CourseViewedEvent",
                                                  // The first road's dashboard finds the sublevel time new (the
                                                  // second finds it stored) and waits for that answer.
                                                  "AppSyncEvent", "LoggedOutEvent", "LoggedOutEvent"}))
        << allNames;  // gtest shortens a multiset's printout; the whole list names an extra event
    auto accepted = tenant().metrics().acceptedUUIDs();
    EXPECT_EQ(accepted.size(), 49u + spotlightTimes + playbackDelays);
    EXPECT_EQ(std::set<std::string>(accepted.begin(), accepted.end()).size(), 49u + spotlightTimes + playbackDelays);
}

// Back on the sign-in screen after the logout, the app checks the server's maintenance state;
// nothing waits for that answer but the program's end: its run ends only once it came.
TEST_F(DemoDriverTest, TheRunEndsAfterTheWorkTheLogoutLeftBehind) {
    zovatest::HoldGate gate;
    backend().setHandler("GET", "/maintenance",
                         gate.holding([](const RecordedRequest&) { return BackendReply::text("", "text/html", 503); }));

    std::atomic<bool> returned{false}, releasedFirst{false};
    std::thread releaser([&] {
        bool arrived = false;
        // No cap: a slow machine's road may take minutes to reach the logout.
        while (!arrived && !returned) arrived = gate.waitForArrivals(1, 0.05);
        if (arrived) {
            // Long enough for a run that does not wait to return.
            for (int i = 0; i < 100 && !returned; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            releasedFirst = !returned;
        }
        gate.releaseAll();
    });
    bool ran = run();
    returned = true;
    releaser.join();
    installTenant();

    EXPECT_TRUE(ran) << output();
    EXPECT_EQ(gate.arrivals(), 1u);
    EXPECT_TRUE(releasedFirst);
    EXPECT_EQ(zova::NUVNetworkService::runningServicesCount(), 0);
}

// The second run finds the maintenance address the first one stored and asks it before the
// sign-in screen shows; a server in maintenance shows the maintenance screen instead.
TEST_F(DemoDriverTest, ALaterRunChecksTheStoredMaintenanceAddressFirst) {
    struct Case {
        int status;
        bool inMaintenance;
    };
    for (Case c : {Case{503, false}, Case{200, true}}) {
        SCOPED_TRACE(c.status);
        installTenant();
        ASSERT_TRUE(run()) << output();
        backend().setReply("GET", "/maintenance", BackendReply::text("", "text/html", c.status));
        backend().clearRequests();

        EXPECT_EQ(run(), !c.inMaintenance) << output();
        // The sign-in screen's texts and the update check of becoming active, then the check of
        // the stored address.
        Road road = {{false, {"GET /NUVService/localizations/prelogin", "GET /NUVService/configuration", "GET /maintenance"}}};
        if (c.inMaintenance) {
            EXPECT_NE(output().find("Sign-in screen failed: the app shows its maintenance screen"), std::string::npos)
                << output();
        } else {
            // The assets the first road downloaded are held now: no transfer.
            // The first run fetched the texts of the launch group: not due again.
            // The first road saved the options sheet's asset.
            Road signedIn = foregroundRoad(signedInRoad(), false, false);
            road.insert(road.end(), signedIn.begin() + 1, signedIn.end());
            std::vector<std::string> later;
            for (const auto& request : laterRoad())
                if (request.find("/download/") == std::string::npos && request.find("shared.zip") == std::string::npos)
                    later.push_back(request);
            road.push_back({true, later});
            road.push_back(LogoutStretch);
        }
        EXPECT_TRUE(follows(received(), road));
    }
}

// A failing step ends the road there, with its error, and nothing after it is asked. A road that
// ends before the main screen started the services stores no launch event and uploads nothing.
struct FailureCase {
    const char* name;
    std::function<void(LocalBackend&)> arrange;
    std::vector<std::string> messageParts;
    Road requests;
    bool reachedMainScreen = false;
    // A road that ends by waiting a step out waits a short one.
    double step = DemoDriverTest::Step;
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class DemoDriverFailureTest : public DemoDriverTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(DemoDriverFailureTest, StopsTheRoadWithTheStepsError) {
    GetParam().arrange(backend());
    EXPECT_FALSE(run(GetParam().step));
    for (const auto& part : GetParam().messageParts)
        EXPECT_NE(output().find(part), std::string::npos) << part << "\n" << output();
    EXPECT_EQ(output().find("Logged out"), std::string::npos) << output();
    EXPECT_TRUE(follows(received(), GetParam().requests)) << output();
    if (!GetParam().reachedMainScreen) {
        EXPECT_EQ(output().find("Main screen: tabs"), std::string::npos) << output();
        auto stored = storedEventNames();
        EXPECT_EQ(std::count(stored.begin(), stored.end(), "AppLaunchedEvent"), 0);
        EXPECT_TRUE(tenant().metrics().batches().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, DemoDriverFailureTest,
    ::testing::Values(
        FailureCase{"NoDemoAccount",
                    [](LocalBackend&) {
                        platform::KlSignOnProvider::shared().configureDemoAccount(std::nullopt, std::nullopt);
                    },
                    // A refused sign-on with the network up shows nothing: the learner stays on the
                    // sign-in screen.
                    {"Syncing screen failed: not reached within 3 seconds (the app shows NUVLoginViewController)"},
                    {Launch, {true, {"GET /NUVService/configuration"}}},
                    false,
                    DemoDriverTest::ShortStep},
        FailureCase{"PreloginTextsDown",
                    [](LocalBackend& server) {
                        server.setReply("GET", "/NUVService/localizations/*",
                                        BackendReply::text("<html>down</html>", "text/html", 500));
                    },
                    // The sign-in screen shows without its downloaded texts; the learner's texts fail
                    // the critical group.
                    {"Sign-in screen: shown\n", " failed: the app shows the alert \"Sign-in failed\": "},
                    signInRoad()},
        FailureCase{"RefusedToken",
                    [](LocalBackend&) {
                        platform::KlSignOnProvider::shared().configureDemoAccount("someone", "not-the-token");
                    },
                    {"Syncing screen failed: the app shows the alert \"Sign-in failed\": Your account is not authorized to use "
                     "Zova."},
                    {Launch, {true, {"GET /NUVService/configuration", "POST /NUVService/authentication"}}}},
        FailureCase{"DisplayTextsEmpty",
                    [](LocalBackend& server) {
                        // The tenant's install replaces this route again for the next test.
                        server.setHandler("GET", "/NUVService/localizations/*", [](const RecordedRequest& request) {
                            return BackendReply::json(request.path == "/NUVService/localizations/prelogin"
                                                          ? R"({"ZOVA":{"NUV.HOME.TITLE":"Learn"}})"
                                                          : "{}");
                        });
                    },
                    // The sync may fail before the downloading text is seen.
                    {" failed: the app shows the alert \"Sign-in failed\": We could not sign you in. Please try again.\n"},
                    signInRoad()},
        FailureCase{"ConfigurationDown",
                    [](LocalBackend& server) {
                        server.setReply("GET", "/NUVService/configuration", BackendReply::json("{}", 500));
                    },
                    // The sync may fail before the downloading text is seen.
                    {" failed: the app shows the alert \"Sign-in failed\": We could not sign you in. Please try again.\n"},
                    signInRoad()},
        // As in the app, the required group's errors do not stop the sign-in; the asset is missing.
        FailureCase{"AssetsDown",
                    [](LocalBackend& server) {
                        server.setReply("GET", "/NUVService/assets", BackendReply::text("<html>down</html>", "text/html", 500));
                    },
                    {"Main screen: tabs", "Download failed: asset 2007 is not stored"},
                    [] {
                        // Without the assets the boost of the week asks for the next boost.
                        Road road = withLater(foregroundRoad(signedInRoad(), true, false), 0);
                        road[4].requests.push_back("POST /NUVService/streaks/boost");
                        return road;
                    }(),
                    true},
        FailureCase{"CommunicationsNotAList",
                    [](LocalBackend& server) {
                        server.setReply("GET", "/NUVService/communication",
                                        BackendReply::json(R"({"communications":{"assetID":1}})"));
                    },
                    {"Communications failed: Invalid response object"},
                    withLater(foregroundRoad(signedInRoad()), 8), true}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// As in the app, the required group's errors do not stop the sign-in: what the failed fetch
// would have stored is missing, the rest is there, and the road goes on to the logout.
struct RequiredErrorCase {
    const char* name;
    const char* path;
    const char* reply;
    const char* missing;
    const char* kept;
};

void PrintTo(const RequiredErrorCase& c, std::ostream* out) { *out << c.name; }

class DemoDriverRequiredErrorTest : public DemoDriverTest, public ::testing::WithParamInterface<RequiredErrorCase> {};

TEST_P(DemoDriverRequiredErrorTest, LeavesItsPartOutAndTheRoadGoesOn) {
    const RequiredErrorCase& c = GetParam();
    backend().setReply("GET", c.path, BackendReply::json(c.reply));
    EXPECT_TRUE(run()) << output();
    for (const char* line : {c.missing, c.kept, "Support categories: 2 stored for en_US", "Logged out:"})
        EXPECT_NE(output().find(line), std::string::npos) << line << "\n" << output();
}

INSTANTIATE_TEST_SUITE_P(
    Fetches, DemoDriverRequiredErrorTest,
    ::testing::Values(RequiredErrorCase{"RecommendationsNotAList", "/NUVService/recommendation/list",
                                        R"({"recommendations":{"recommendationID":1}})", "Collections: 0 stored",
                                        "Discover: 6 spotlights"},
                      RequiredErrorCase{"SpotlightsMissing", "/NUVService/spotlights", R"({"spotlights":{"spotlightId":7}})",
                                        "Discover: 0 spotlights", "Collections: 8 stored"}),
    [](const ::testing::TestParamInfo<RequiredErrorCase>& info) { return std::string(info.param.name); });

// The app prompts the learner of a program device to register the one in hand a while after the
// main screen's update check was answered. The road declines the prompt before it visits the
// tabs, also when that answer comes after the road's wait for the main screen's delayed work;
// without the prompt due it goes on at once. Declined, nothing is registered.
struct DeviceRegistrationCase {
    const char* name;
    double mainScreenCheckDelay;
    // The device list's reply; none: the tenant's, whose learner is eligible.
    const char* devices;
    bool prompted;
};

void PrintTo(const DeviceRegistrationCase& c, std::ostream* out) { *out << c.name; }

class DemoDriverDeviceRegistrationTest : public DemoDriverTest,
                                         public ::testing::WithParamInterface<DeviceRegistrationCase> {};

TEST_P(DemoDriverDeviceRegistrationTest, TheRoadDeclinesThePromptWhenItIsDue) {
    const DeviceRegistrationCase& c = GetParam();
    installTenant(c.mainScreenCheckDelay);
    if (c.devices) backend().setReply("GET", "/NUVService/device/list", BackendReply::json(c.devices));
    backend().clearRequests();
    ASSERT_TRUE(run()) << output();

    const std::string declined = "\nDevice registration: \"Don't Register\" tapped\n";
    const auto at = output().find(declined);
    EXPECT_EQ(at != std::string::npos, c.prompted) << output();
    if (c.prompted) {
        EXPECT_LT(at, output().find("\nFor You: selected")) << output();
    }
    Road road = foregroundRoad(signedInRoad());
    road.insert(road.end(), {{true, laterRoad()}, LogoutStretch});
    EXPECT_TRUE(follows(received(), road));
}

INSTANTIATE_TEST_SUITE_P(
    Prompt, DemoDriverDeviceRegistrationTest,
    ::testing::Values(DeviceRegistrationCase{"AtOnce", 0, nullptr, true},
                      DeviceRegistrationCase{"AfterTheDelayedWork", zova::DemoDriver::MainScreenDelayedWorkSeconds, nullptr,
                                             true},
                      DeviceRegistrationCase{"NotEligible", 0, R"({"eligibleForProgramDevice":false,"registeredDevices":[]})",
                                             false}),
    [](const ::testing::TestParamInfo<DeviceRegistrationCase>& info) { return std::string(info.param.name); });

// A sign-on that fails (the wrapper's error or the sign-on login's own) leaves the learner on the
// sign-in screen with its button to tap again and no alert, as the app does with the network up:
// the back end is never asked and nothing is stored.
TEST_F(DemoDriverTest, AFailedSignOnAsksTheBackEndNothingAndStoresNothing) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    const std::vector<Case> cases{
        {"client error", [] { platform::KlSignOnProvider::shared().scriptError(-5); }},
        {"client cancel", [] { platform::KlSignOnProvider::shared().scriptError(-100); }},
        {"account without a service token",
         [] {
             platform::KlSignOnProvider::shared().setSignOnClientInstalled(false);
             platform::KlSignOnProvider::shared().scriptAccount("dana", "0001", std::nullopt);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::KlSignOnProvider::shared().reset();
        platform::KlSignOnProvider::shared().configureDemoAccount(tenant().userName(), tenant().accountToken());
        c.arrange();
        backend().clearRequests();
        EXPECT_FALSE(run(ShortStep));
        // The chooser never shows, or its answer leads nowhere.
        EXPECT_NE(output().find(" failed: not reached within 3 seconds (the app shows NUVLoginViewController)"),
                  std::string::npos)
            << output();
        EXPECT_EQ(output().find("Syncing screen:"), std::string::npos) << output();
        platform::TestDriver screen(delegate_);
        auto button = std::dynamic_pointer_cast<platform::Control>(screen.findByText(
            zova::NUVLocalization::shippedStringForKey(zova::DemoDriver::SignInButtonTitleKey).value_or("")));
        ASSERT_TRUE(button) << screen.lastFailure();
        EXPECT_TRUE(button->isEnabled());
        // Only the update checks (the first run stores the maintenance address the later ones ask).
        Stretch launch = Launch;
        if (&c != &cases.front()) launch.requests.push_back("GET /maintenance");
        EXPECT_TRUE(follows(received(), {launch, {true, {"GET /NUVService/configuration"}}}));
        EXPECT_FALSE(zova::NUVLearnerDetailsPersistentService::learnerDetails());
        EXPECT_FALSE(zova::NUVAppSession::sharedSession().learnerID());
        EXPECT_EQ(output().find(tenant().accountToken()), std::string::npos) << output();
    }
}

// The sign-in screen's texts are stored before the sign-in, the learner's after it; the run prints
// a text from the tables of the learner's preferred locale, as downloaded.
TEST_F(DemoDriverTest, TheRoadStoresTheDisplayTextsAndShowsOneOfThePreferredLocale) {
    struct Case {
        const char* locale;
        const char* shown;
    };
    const std::string learner = platform::JSON::write(tenantFile("learner.json")).value_or("");
    for (Case c : {Case{"en_US", "\"Learn\""}, Case{"de_DE", "\"Lernen\""}}) {
        SCOPED_TRACE(c.locale);
        installTenant();
        std::string reply = learner;
        const std::string preferred = "\"preferredLocaleCode\":\"en_US\"";
        ASSERT_NE(reply.find(preferred), std::string::npos) << reply;
        reply.replace(reply.find(preferred), preferred.size(), "\"preferredLocaleCode\":\"" + std::string(c.locale) + "\"");
        backend().setReply("GET", "/NUVService/learner", BackendReply::json(reply));
        backend().clearRequests();
        ASSERT_TRUE(run()) << output();

        const RecordedRequest* prelogin = find("GET", "/NUVService/localizations/prelogin");
        ASSERT_TRUE(prelogin);
        EXPECT_EQ(prelogin->query, "locale=" + platform::Locale::current().identifier());
        const RecordedRequest* texts = find("GET", "/NUVService/localizations/en_US,de_DE");
        ASSERT_TRUE(texts);
        EXPECT_EQ(texts->header("Auth-Token"), tenant().authToken());
        EXPECT_NE(output().find("Display texts: 2 locales stored; NUV.HOME.TITLE in " + std::string(c.locale) + ": " +
                                c.shown + "\n"),
                  std::string::npos)
            << output();
        for (const char* code : {"en_US", "de_DE"}) {
            EXPECT_EQ(zova::NUVLocalizationPersistentService::contentLocalicationsForLocale(code),
                      *tenantFile("localizations.json")[code]["CONTENT"].dictionary())
                << code;
        }
    }
}

// The tenant's store roles, by the country asked (the learner's when none), for its learner only.
TEST_F(DemoDriverTest, TheTenantAnswersTheRolesOfTheCountryAskedForItsLearner) {
    struct Case {
        const char* name;
        std::optional<std::string> country;
        std::string token;
        std::vector<std::string> roleIDs;
        bool fails;
    };
    const std::vector<Case> cases{
        {"US", "US", tenant().authToken(), {"1", "3", "4"}, false},
        {"DE", "DE", tenant().authToken(), {"11", "12"}, false},
        {"no country: the learner's", std::nullopt, tenant().authToken(), {"1", "3", "4"}, false},
        {"a country without roles", "FR", tenant().authToken(), {}, false},
        {"another token", "US", "not-the-token", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto details = std::make_shared<zova::NUVLearnerDetails>();
        details->learnerID = 1001;
        details->authToken = c.token;
        zova::NUVAppSession::sharedSession().initSession(details);
        std::mutex mutex;
        int calls = 0;
        std::vector<std::string> roleIDs;
        std::optional<platform::Error> error;
        zova::NUVRolesNetworkService::fetchRolesFor(
            c.country, [&](const zova::NUVRolesNetworkService::Roles& roles, const std::optional<platform::Error>& failure) {
                std::lock_guard lock(mutex);
                ++calls;
                for (const auto& role : roles) roleIDs.push_back(role->roleId.value_or("(none)"));
                error = failure;
            });
        ASSERT_TRUE(platform::RunLoop::main().runUntil(
            [&] {
                std::lock_guard lock(mutex);
                return calls > 0;
            },
            10));
        std::lock_guard lock(mutex);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(roleIDs, c.roleIDs);
        EXPECT_EQ(error.has_value(), c.fails);
    }
}

// The demo's learner answers the chooser with the corporate sign-on, whose ticket the back end
// gets as the directory token.
TEST_F(DemoDriverTest, TheSignOnGoesThroughTheChooserToTheCorporateClient) {
    ASSERT_TRUE(run()) << output();
    auto request = platform::KlSignOnProvider::shared().lastClientRequest();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->appID, platform::Value(163367));
    EXPECT_FALSE(platform::KlSignOnProvider::shared().lastAccountContext());
    // The demo's LOCAL environment signs on in the test realm.
    EXPECT_EQ(request->environment, platform::OPAuthenticationRequest::UAT);
    for (const char* line : {"Sign-on chooser: TrelbyConnect tapped\n", "Sign-on: corporate learner\n"})
        EXPECT_NE(output().find(line), std::string::npos) << line << "\n" << output();
    EXPECT_TRUE(zova::NUVAppSession::sharedSession().isCorpUser());
}

}  // namespace
