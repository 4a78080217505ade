/*
 * Fixture for tests that run task groups against a back end living in the same process. SetUp
 * builds a container, a store and a metrics context, fills the service slots, signs in and then
 * empties the log, so that a test sees what it caused itself. Requests and slot calls are recorded
 * in two places; log() merges them by the request count noted with each slot call. GroupResult
 * takes a run's completion on whatever thread it comes, and waitFor turns the main run loop until
 * it has arrived. TearDown lets the network come to rest before it takes anything away, because
 * session, slots and stores are reached through process-wide objects.
 */
#pragma once
// The demo tenant on one local back end for the whole process, every feature's store in each
// test's fresh container, and the demo learner signed in through the login handler. Every request
// the tenant receives is kept in arrival order. The slots' calls are recording stand-ins that
// answer on a queue of their own, or (TaskGroupsTest(AppSlots)) the app's own services.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/maker/KlSignOnProvider.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/store/PersistentContainer.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Zova/achievements/data/NUVAchievementPersistentService.hpp"
#include "Zova/api/NUVNetworkService.hpp"
#include "Zova/communications/data/NUVCommunicationPersistentService.hpp"
#include "Zova/discover/data/DiscoverPersistentService.hpp"
#include "Zova/events/data/NUVTrainingEventsPersistentService.hpp"
#include "Zova/foundation/NUVCommon.hpp"
#include "Zova/foundation/NUVConfiguration.hpp"
#include "Zova/leaderboards/data/NUVLeaderboardPersistentService.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/programs/data/NUVProgramPersistenceService.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/shell/AppWiring.hpp"
#include "Zova/shell/TaskServiceSlotsWiring.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusPersistentService.hpp"
#include "Zova/signin/NUVLoginHandler.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/streaks/data/NUVStreaksPersistentService.hpp"
#include "Zova/tasks/groups/NUVTaskServiceSlots.hpp"
#include "Zova/telemetry/data/NUVEventUserData.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"
#include "tools/backend/DemoTenant.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace groupstest {

using zova::backend::BackendReply;
using zova::backend::DemoTenant;
using zova::backend::LocalBackend;
using zova::backend::RecordedRequest;
using ErrorList = std::vector<platform::Error>;

struct World {
    LocalBackend backend;
    DemoTenant tenant;
    World() {
        ::setenv(zova::NUVCommon::LocalBackendPortSetting, std::to_string(backend.port()).c_str(), 1);
        // The port is in the environment before the wiring is installed, so code that reads the
        // setting from here on finds this back end.
        zova::AppWiring::install();
    }
};

// A function-local static is built on first use, once even if threads race for it, so the port and
// the wiring stay the same for the rest of the process.
inline World& world() {
    static World instance;
    return instance;
}

// Turns the main run loop instead of sleeping, so completions queued to the main thread can run
// while the test waits. The tests take true to mean that done held before the time ran out.
inline bool waitFor(const std::function<bool()>& done, double seconds = 20) {
    return platform::RunLoop::main().runUntil(done, seconds);
}

// What a group run handed its completion, from any thread.
struct GroupResult {
    std::atomic<int> calls{0};
    std::atomic<bool> onMain{false};
    std::mutex mutex;
    ErrorList errors;

    // The closure holds a bare this, so the GroupResult has to outlive the run it is given to. A
    // second call replaces the errors and raises calls to 2, which is how a test can tell that a
    // group completed twice.
    std::function<void(ErrorList)> completion() {
        return [this](ErrorList reported) {
            onMain = platform::isMainThread();
            {
                std::lock_guard lock(mutex);
                errors = std::move(reported);
            }
            // Raised last: a waiter that sees calls above 0 finds onMain and errors already
            // stored.
            ++calls;
        };
    }
    bool wait() { return waitFor([this] { return calls > 0; }); }
    ErrorList list() {
        std::lock_guard lock(mutex);
        return errors;
    }
};

// The stand-ins of the slots: each call is written into the shared log as "slot <name>" and
// answered (with the error set for it, if any) on a global queue.
class SlotStandIns {
public:
    using Log = std::function<void(const std::string& line)>;
    // Eight slots report through one completion with an optional error and two through separate
    // success and failure calls, hence the two helpers. The names given here are the ones that
    // fail() and the log lines use.
    explicit SlotStandIns(Log log) : state_(std::make_shared<State>()) {
        state_->log = std::move(log);
        using Slots = zova::NUVTaskServiceSlots;
        completion(Slots::fetchZovaPlusAssetsAndRatings(), "zovaplus");
        completion(Slots::fetchSpotlights(), "spotlights");
        completion(Slots::fetchCategories(), "categories");
        completion(Slots::fetchSavedContent(), "saved");
        completion(Slots::fetchLikedContent(), "liked");
        completion(Slots::acknowledgeReceiptForStoreUpdate(), "acknowledge");
        completion(Slots::registeredDeviceList(), "devices");
        completion(Slots::fetchBoostTopicOfTheWeek(), "boostOfTheWeek");
        successFailure(Slots::fetchRecommendations(), "recommendations");
        successFailure(Slots::fetchFeedbackCategories(), "feedbackCategories");
    }
    ~SlotStandIns() {
        using Slots = zova::NUVTaskServiceSlots;
        // The list also resets fetchWeeklyStreakCheckingIncomplete, which the constructor does not
        // fill, so a test that installs that call itself leaves nothing behind for the next one.
        for (auto* slot : {&Slots::fetchZovaPlusAssetsAndRatings(), &Slots::fetchSpotlights(), &Slots::fetchCategories(),
                           &Slots::fetchSavedContent(), &Slots::fetchLikedContent(),
                           &Slots::acknowledgeReceiptForStoreUpdate(), &Slots::registeredDeviceList(),
                           &Slots::fetchBoostTopicOfTheWeek(), &Slots::fetchWeeklyStreakCheckingIncomplete()})
            slot->reset();
        Slots::fetchRecommendations().reset();
        Slots::fetchFeedbackCategories().reset();
    }
    // Takes the short name from the constructor, such as "liked", not the slot's function name; a
    // name that matches no slot has no effect. The error is looked up when the answer runs and
    // stays set for later calls.
    void fail(const std::string& name, platform::Error error) {
        std::lock_guard lock(state_->mutex);
        state_->failures[name] = std::move(error);
    }

private:
    struct State {
        std::mutex mutex;
        Log log;
        std::map<std::string, platform::Error> failures;
        std::optional<platform::Error> failureOf(const std::string& name) {
            std::lock_guard lock(mutex);
            auto found = failures.find(name);
            return found == failures.end() ? std::nullopt : std::optional<platform::Error>(found->second);
        }
    };
    void completion(zova::NUVTaskServiceSlots::CompletionCall& slot, std::string name) {
        slot.install([state = state_, name](zova::NUVTaskServiceSlots::ErrorCompletion done) {
            // Written on the caller's thread before the answer is queued, so the log keeps the
            // order of the calls, not that of the answers.
            state->log("slot " + name);
            platform::DispatchQueue::global()->async([state, name, done] { done(state->failureOf(name)); });
        });
    }
    void successFailure(zova::NUVTaskServiceSlots::SuccessFailureCall& slot, std::string name) {
        slot.install([state = state_, name](zova::NUVTaskServiceSlots::Done success,
                                            zova::NUVTaskServiceSlots::Failure failure) {
            state->log("slot " + name);
            platform::DispatchQueue::global()->async([state, name, success, failure] {
                // One of the two is called, not both: an error set for the name picks failure,
                // none picks success.
                if (auto error = state->failureOf(name))
                    failure(*error);
                else
                    success();
            });
        });
    }
    std::shared_ptr<State> state_;
};

class TaskGroupsTest : public ::testing::Test {
protected:
    enum Slots { StandIns, AppSlots };
    explicit TaskGroupsTest(Slots slots = StandIns) : slots_(slots) {}

    void SetUp() override {
        container_ = std::make_unique<platform::TemporaryContainer>();
        // Reloaded once the new container is in place, so that values the last test left in memory
        // do not carry over.
        platform::UserDefaults::standard().reload();
        world().tenant.install(backend());
        zova::NUVConfiguration::sharedConfiguration().clear();
        store_ = std::make_unique<zova::NUVPersistentStore>(zova::NUVPersistentStore::sharedModelBuilder());
        useStoreEverywhere(store_.get());
        // Kept as a member because TearDown has to drain this context before the store goes.
        events_ = store_->persistentContainer()->newBackgroundContext();
        metrics().stopMonitoringEventCreation();
        metrics().setMetricsEventObjectContext(events_);
        if (slots_ == StandIns)
            standIns_ = std::make_unique<SlotStandIns>([this](const std::string& line) { note(line); });
        else
            // Another test's stand-ins emptied the slots when they ended.
            zova::AppWiring::installTaskServiceSlots();
        signIn();
        // Signing in sends requests of its own; dropping them here lets a test's log begin with
        // the test's own first call.
        clearLog();
    }
    void TearDown() override {
        // Cancels first, then gives the services up to 5 seconds to reach a count of 0, then turns
        // the run loop 0.05 seconds more so that completions already queued to the main thread run
        // while the store and session still exist. The results are ignored, so a slow service
        // delays the end of a test but does not fail it.
        zova::NUVNetworkService::cancelAllRunningServices();
        (void)waitFor([] { return zova::NUVNetworkService::runningServicesCount() == 0; }, 5);
        (void)platform::RunLoop::main().runUntil([] { return false; }, 0.05);
        standIns_.reset();
        zova::NUVAppSession::sharedSession().initSession(nullptr);
        zova::NUVAppSession::sharedSession().setViewAsSelection(nullptr);
        zova::NUVAppSession::sharedSession().setUserSelectedAudiences(nullptr);
        // The empty block has to wait its turn on the context, so event work queued before it is
        // finished when the call returns and the context can be let go.
        events_->performAndWait([] {});
        metrics().setMetricsEventObjectContext(nullptr);
        events_.reset();
        // The services were handed a raw pointer, so they are given null before the store is
        // destroyed. The container goes last because the store was made inside it.
        useStoreEverywhere(nullptr);
        store_.reset();
        zova::NUVConfiguration::sharedConfiguration().clear();
        container_.reset();
    }

    // SetUp and TearDown both go through this list, so a feature service added here is attached
    // and detached together; one left out would not use the test's store. Passing null detaches
    // them all.
    static void useStoreEverywhere(zova::NUVPersistentStore* store) {
        zova::NUVLearnPersistentService::useStore(store);
        zova::NUVCommunicationPersistentService::setStore(store);
        zova::NUVProgramPersistenceService::useStore(store);
        zova::NUVStreaksPersistentService::useStore(store);
        zova::NUVLeaderboardPersistentService::setStore(store);
        zova::NUVAchievementPersistentService::setStore(store);
        zova::NUVTrainingEventsPersistentService::useStore(store);
        zova::DiscoverPersistentService::useStore(store);
        zova::NUVZovaPlusPersistentService::useStore(store);
    }
    static zova::NUVMetricsEventManager& metrics() { return zova::NUVMetricsEventManager::sharedInstance(); }
    static LocalBackend& backend() { return world().backend; }
    static const DemoTenant& tenant() { return world().tenant; }

    // The back-end step with the tenant's sign-on token.
    void signIn() {
        auto& handler = zova::NUVLoginHandler::handlerInstance();
        handler.initToken(tenant().accountToken(), tenant().userName());
        std::atomic<int> calls{0};
        std::optional<platform::Error> failure;
        handler.performLoginWithAttempts(1, false, [&](const std::optional<platform::Error>& error) {
            // Stored before calls is raised, so the assertions after the wait read a finished
            // value. A failed assertion here is fatal in SetUp: gtest then skips the test body but
            // still runs TearDown.
            failure = error;
            ++calls;
        });
        ASSERT_TRUE(waitFor([&] { return calls > 0; }));
        ASSERT_FALSE(failure) << failure->localizedDescription();
    }

    // Back-end requests ("GET /assets", base path and query left out) and stand-in calls, in the
    // order they arrived.
    void note(const std::string& line) {
        std::lock_guard lock(mutex_);
        // The count of requests received so far fixes the line's place. With 3 requests in, the
        // pair is (3, line), and log() puts the line after requests[2] and before requests[3].
        slotLines_.push_back({backend().requests().size(), line});
    }
    void clearLog() {
        backend().clearRequests();
        std::lock_guard lock(mutex_);
        slotLines_.clear();
    }
    std::vector<std::string> log() {
        // Copied before the slot lines. A line noted behind a request newer than this copy has a
        // higher count than the loop reaches, so it is left out together with that request.
        auto requests = backend().requests();
        std::vector<std::pair<std::size_t, std::string>> slots;
        {
            std::lock_guard lock(mutex_);
            slots = slotLines_;
        }
        std::vector<std::string> lines;
        std::size_t next = 0;
        // Goes one step past the last request to pick up slot calls made after it: with 2
        // requests, i = 2 adds the lines noted at count 2 and then breaks.
        for (std::size_t i = 0; i <= requests.size(); ++i) {
            while (next < slots.size() && slots[next].first <= i) lines.push_back(slots[next++].second);
            if (i == requests.size()) break;
            std::string path = requests[i].path;
            const std::string base = DemoTenant::BasePath;
            if (path.starts_with(base)) path = path.substr(base.size());
            // Requests left out here still advance i, so the slot lines around them keep their
            // places.
            if (path == "/metrics" || path.starts_with(DemoTenant::TarvishBasePath)) continue;
            lines.push_back(requests[i].method + " " + path);
        }
        return lines;
    }
    // Where the first line starting with the text is in the log, or -1.
    static long position(const std::vector<std::string>& lines, const std::string& start) {
        // A match on the beginning only: "GET /assets" also finds "GET /assets/12", and the first
        // hit wins.
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].starts_with(start)) return static_cast<long>(i);
        return -1;
    }
    static std::string joined(const std::vector<std::string>& lines) {
        std::string text;
        for (const auto& line : lines) text += line + "\n";
        return text;
    }

    Slots slots_;
    std::unique_ptr<platform::TemporaryContainer> container_;
    std::unique_ptr<zova::NUVPersistentStore> store_;
    std::shared_ptr<platform::ManagedObjectContext> events_;
    std::unique_ptr<SlotStandIns> standIns_;
    // Guards slotLines_, since a slot may be called from a thread other than the test's.
    std::mutex mutex_;
    std::vector<std::pair<std::size_t, std::string>> slotLines_;
};

}  // namespace groupstest
