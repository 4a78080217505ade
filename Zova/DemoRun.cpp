#include "Zova/DemoRun.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "Platform/foundation/JSON.hpp"
#include "Platform/maker/KlSignOnProvider.hpp"
#include "Platform/net/HTTPResponseSerializer.hpp"
#include "Platform/net/URLError.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/runtime/Timer.hpp"
#include "Platform/services/CrashReporter.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/animation/Animation.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeMetaData.hpp"
#include "Zova/achievements/data/NUVAchievementController.hpp"
#include "Zova/achievements/data/NUVAchievementPersistentService.hpp"
#include "Zova/achievements/data/NUVAchievementsNetworkService.hpp"
#include "Zova/api/NUVConfigNetworkService.hpp"
#include "Zova/api/NUVLearnerDetailsNetworkService.hpp"
#include "Zova/api/NUVLocalizationNetworkService.hpp"
#include "Zova/api/NUVMaintenanceNetworkService.hpp"
#include "Zova/api/NUVNetworkService.hpp"
#include "Zova/archive/NUVFeedbackCategories.hpp"
#include "Zova/archive/NUVFeedbackCategoriesPersistentService.hpp"
#include "Zova/archive/NUVLearnerDetailsPersistentService.hpp"
#include "Zova/archive/NUVLocalizationPersistentService.hpp"
#include "Zova/demo/DemoAnswer.hpp"
#include "Zova/demo/DemoReport.hpp"
#include "Zova/demo/DemoSteps.hpp"
#include "Zova/communications/data/NUVCommunicationAssetMetaData.hpp"
#include "Zova/communications/data/NUVCommunicationNetworkService.hpp"
#include "Zova/communications/data/NUVCommunicationPersistentService.hpp"
#include "Zova/discover/data/DiscoverPersistentService.hpp"
#include "Zova/discover/data/NUVDiscoverNetworkService.hpp"
#include "Zova/discover/data/NUVSpotlight.hpp"
#include "Zova/discover/data/NUVUserContentState.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingEventsPersistentService.hpp"
#include "Zova/foundation/NUVCommon.hpp"
#include "Zova/foundation/NUVConfiguration.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/foundation/ViewControllerHelpers.hpp"
#include "Zova/leaderboards/data/NUVLeaderboardNetworkService.hpp"
#include "Zova/leaderboards/data/NUVLeaderboardPersistentService.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningSection.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetCategory.hpp"
#include "Zova/learn/data/NUVLearnAssetCategorySection.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramLevelJourney.hpp"
#include "Zova/programs/data/NUVProgramPersistenceService.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusPersistentService.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusRecords.hpp"
#include "Zova/signin/NUVSignOnRealm.hpp"
#include "Zova/signin/NUVTrelbyConnectLogin.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/streaks/data/NUVBoost.hpp"
#include "Zova/streaks/data/NUVMonthlyStreak.hpp"
#include "Zova/streaks/data/NUVStreakLevel.hpp"
#include "Zova/streaks/data/NUVStreaksPersistentService.hpp"
#include "Zova/streaks/data/NUVWeeklyStreak.hpp"
#include "Zova/tasks/NUVInactiveLearners.hpp"
#include "Zova/tasks/NUVLearnNetworkContentFetcher.hpp"
#include "Zova/tasks/groups/NUVSignInSequence.hpp"
#include "Zova/telemetry/crash/NUVCrashReportGenerator.hpp"
#include "Zova/telemetry/data/NUVEventUserData.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"
#include "Zova/telemetry/reporter/TarvishEventService.hpp"
#include "Zova/telemetry/reporter/TarvishReporter.hpp"

namespace zova {
namespace {

// The sign-on step's answer.
struct SignOn {
    std::optional<platform::Error> error;
    std::string token;
    std::string userName;
    bool isKeyloomLogin = false;
};

// The app's registration at the sign-on service, a setting of the build.
std::int64_t signOnAppID() {
    return platform::Bundle::main()->infoDictionary()[DemoRun::SignOnAppIDSetting].integerValue().value_or(0);
}

// Whether error, or the error under it, is the sign-on stand-in's "no account configured".
bool isNoAccount(const platform::Error& error) {
    if (error.code == platform::KlSignOnProvider::NoAccountErrorCode) return true;
    const platform::Value* under = error.userInfo.find(platform::Error::UnderlyingErrorKey);
    auto underlying = under ? platform::URLError::fromValue(*under) : std::nullopt;
    return underlying && underlying->code == platform::KlSignOnProvider::NoAccountErrorCode;
}

// While it lives, the demo's learner answers the account chooser with the corporate sign-on, a
// moment after it appears, as a tap would. The chooser shows over the key window's screen: without
// a key window this makes one, standing for the sign-in screen, for its lifetime. Nobody watches,
// so the chooser's animations end at once.
class ChooserAnswer {
public:
    ChooserAnswer() : endedAtOnce_(platform::Animation::endsImmediately()) {
        platform::Animation::setEndsImmediately(true);
        if (!platform::Window::keyWindow()) {
            window_ = std::make_shared<platform::Window>();
            window_->setRootViewController(std::make_shared<platform::ViewController>());
            window_->makeKeyAndVisible();
        }
        answer_ = platform::Timer::scheduledTimerWithTimeInterval(0.1, true, [](platform::Timer&) {
            auto chooser = std::dynamic_pointer_cast<platform::AlertDialog>(ViewControllerHelpers::topViewController());
            if (chooser) (void)chooser->chooseAction(chooser->action(DemoRun::ChosenSignOn));
        });
    }
    ~ChooserAnswer() {
        answer_->invalidate();
        platform::Animation::setEndsImmediately(endedAtOnce_);
        if (!window_) return;
        if (auto root = window_->rootViewController(); root && root->presentedViewController()) root->dismiss(false);
        window_->setHidden(true);
    }
    ChooserAnswer(const ChooserAnswer&) = delete;
    ChooserAnswer& operator=(const ChooserAnswer&) = delete;

private:
    bool endedAtOnce_;
    std::shared_ptr<platform::Window> window_;
    std::shared_ptr<platform::Timer> answer_;
};

// The learner's events still stored; nothing while the events' store is not open.
std::optional<std::int64_t> storedEventCount(std::int64_t learnerID) {
    auto context = NUVMetricsEventManager::sharedInstance().metricsEventObjectContext();
    if (!context) return std::nullopt;
    std::optional<std::int64_t> count;
    context->performAndWait([&] {
        if (auto counted = context->count(platform::Fetch<NUVEventUserData>(NUVEventUserData::learnerIDKey == learnerID)))
            count = static_cast<std::int64_t>(*counted);
    });
    return count;
}

bool failed(std::ostream& out, const char* step, const std::string& why) {
    out << step << " failed: " << why << "\n";
    return false;
}

// The learner's recently viewed content, which no sign-in group fetches.
DemoStepError fetchRecentlyViewed(std::ostream& out, double timeout) {
    DemoStepError error = awaitDemoStep(timeout, [](std::function<void(DemoStepError)> done) {
        NUVDiscoverNetworkService::fetchRecentlyViewedWithCompletion([done](const std::optional<platform::Error>& failure) {
            done(failure ? DemoStepError(DemoReport::describe(*failure)) : std::nullopt);
        });
    });
    if (error) return error;
    auto recent = DiscoverPersistentService::store().mainObjectContext()->count(platform::FetchRequest::of<NUVRecentlyViewed>());
    if (!recent) return "the store could not be read";
    out << "Recently viewed: " << *recent << " stored\n";
    return std::nullopt;
}

// The learner's award history and the leaderboards' unread count (the required group fetched the
// points, badges and leaderboards); then, once the achievements engine has taken the awards of the
// launch's upload (its points reached), what they earned.
DemoStepError fetchAchievements(std::ostream& out, double timeout, std::int64_t metricsPoints) {
    // The first page, then the older one that follows behind the success.
    auto pages = std::make_shared<std::atomic<int>>(0);
    auto paged = platform::NotificationCenter::defaultCenter().observe(
        NUVAchievementPersistentService::StartFetchingAchievementImagesNotification, nullptr, nullptr,
        [pages](const platform::Notification&) { ++*pages; });
    DemoStepError error = awaitDemoStep(timeout, [&](std::function<void(DemoStepError)> done) {
        NUVAchievementsNetworkService::fetchAchievementsHistoryLogSuccess(
            [done] { done(std::nullopt); }, [done](const platform::Error& failure) { done(DemoReport::describe(failure)); });
    });
    if (!error && !platform::RunLoop::main().runUntil([&] { return *pages >= 2; }, timeout))
        error = "the older history page was not stored in time";
    if (!error)
        error = awaitDemoStep(timeout, [](std::function<void(DemoStepError)> done) {
            NUVLeaderboardNetworkService::fetchUnreadLeaderboardCount(
                [done](const std::optional<NUVLeaderboardNetworkService::Errors>& errors) {
                    done(errors && !errors->empty() ? DemoStepError(DemoReport::describe(errors->front())) : std::nullopt);
                });
        });
    if (error) return error;
    if (DemoStepError awards = DemoSteps::awaitLaunchAwards(timeout, metricsPoints)) return awards;
    DemoReport::printAchievements(out, timeout);
    return std::nullopt;
}

// The texts of the sign-in screen, stored for the device's locale.
DemoStepError fetchPreloginTexts(std::ostream& out, double timeout) {
    DemoStepError error = awaitDemoStep(timeout, [](std::function<void(DemoStepError)> done) {
        NUVLocalizationNetworkService::fetchLocalizationForPrelogin(
            DemoReport::PreloginLocaleCode, [done] { done(std::nullopt); },
            [done](const platform::Error& failure) { done(DemoReport::describe(failure)); });
    });
    if (error) return error;
    auto table = NUVLocalizationPersistentService::zovaLocalicationsForLocale(DemoReport::PreloginLocaleCode);
    out << "Prelogin texts: " << (table ? table->size() : 0) << " stored for " << DemoReport::PreloginLocaleCode << "\n";
    return std::nullopt;
}

// A group's errors, each on its own line.
void printGroup(std::ostream& out, const char* group, const NUVTaskQSKScheduler::ErrorList& errors) {
    out << group << ": ";
    if (errors.empty()) {
        out << "no errors\n";
        return;
    }
    out << errors.size() << (errors.size() == 1 ? " error" : " errors") << "\n";
    for (const auto& error : errors) out << "  error: " << DemoReport::describe(error) << "\n";
}

// The services the main screen starts, as far as the app has them: the launch's metrics event,
// then watching, so that every new record starts an upload run.
void startServices() {
    NUVMetricsEvent::captureEvent(NUVMetricsEvent::AppLaunchedEvent, std::nullopt);
    NUVMetricsEventManager::sharedInstance().startMonitoringEventCreation();
}

bool walk(std::ostream& out, NUVPersistentStore& store, double timeout);

}  // namespace

bool DemoRun::run(std::ostream& out, NUVPersistentStore& store, double timeout) {
    bool walked = walk(out, store, timeout);
    // The program ends after the road: a save cut off there leaves SQLite's journals behind.
    if (!DemoSteps::waitForBackgroundWork(store, timeout))
        return failed(out, "Background work", "still running after " + std::to_string(static_cast<int>(timeout)) + " seconds");
    return walked;
}

namespace {

bool walk(std::ostream& out, NUVPersistentStore& store, double timeout) {
    out << "Main road against " << NUVNetworkService::baseURL() << ":\n";

    // The launch's sign-in test reads the last sign-in first; that read also runs the reinstall
    // check, which would otherwise erase the auth details the sign-in below stores.
    out << "Launch: last signed-in learner on this device: " << DemoReport::shown(NUVLearnerDetails::lastLoggedInLearnerID())
        << "\n";

    // Before the first configuration download the check address comes from the environment's
    // defaults, which may have none: then nothing is asked and the server counts as available.
    auto checkURL = NUVConfiguration::sharedConfiguration().valueForKey(NUVMaintenanceNetworkService::MaintenanceCheckURLKey);
    auto inMaintenance = DemoAnswer<bool>::await(timeout, [](std::function<void(bool)> done) {
        NUVMaintenanceNetworkService::serverMaintananceCheckCompletion(std::move(done));
    });
    if (!inMaintenance) return failed(out, "Maintenance check", "no answer in time");
    if (*inMaintenance) return failed(out, "Maintenance check", "the server is in maintenance");
    out << "Maintenance: the server is available ("
        << (checkURL ? "checked " + DemoReport::shown(checkURL) : std::string("no check address configured yet")) << ")\n";

    // The program enabled the telemetry reporter at its start: it is on once the service took the
    // session's metadata.
    auto& reporter = TarvishReporter::sharedInstance();
    if (!platform::RunLoop::main().runUntil([&reporter] { return reporter.enabled(); }, timeout))
        return failed(out, "Telemetry reporter", "not enabled in time");
    DemoReport::printTelemetryReporter(out);

    if (DemoStepError texts = fetchPreloginTexts(out, timeout)) return failed(out, "Prelogin texts", *texts);

    // The sign-on step, as the sign-in screen runs it, in the realm of this build's environment.
    auto realm = NUVSignOnRealm::currentRealm();
    if (!realm) return failed(out, "Sign-on", "no sign-on realm is set for " + DemoReport::shown(NUVCommon::environment()));
    std::optional<SignOn> signOn;
    {
        ChooserAnswer chooser;
        signOn = DemoAnswer<SignOn>::await(timeout, [&realm](std::function<void(SignOn)> done) {
            NUVTrelbyConnectLogin::sharedInstance()->authenticateWithTrelbyConnect(
                *realm, signOnAppID(), std::nullopt, nullptr,
                [done](const std::optional<platform::Error>& error, const std::string& token, const std::string& userName,
                       bool isKeyloomLogin) { done(SignOn{error, token, userName, isKeyloomLogin}); });
        });
    }
    if (!signOn) return failed(out, "Sign-on", "no answer in time");
    if (signOn->error) {
        return failed(out, "Sign-on",
                      isNoAccount(*signOn->error) ? std::string("no demo account is configured (") +
                                                        platform::KlSignOnProvider::DemoAccountTokenSetting + ")"
                                                  : DemoReport::describe(*signOn->error));
    }
    out << "Sign-on in " << *realm << ": " << (signOn->isKeyloomLogin ? "an account token" : "a token") << " for "
        << (signOn->userName.empty() ? std::string("(none)") : signOn->userName) << "\n";

    // The app's sign-in: the login handler's back-end step (which records "LoggedInEvent"), then
    // the critical group, the store's sweep, the required group, the main screen's services, the
    // inactive-learner clean-up and the non-critical group.
    using Outcome = NUVSignInSequence::Outcome;
    auto outcome = DemoAnswer<Outcome>::await(DemoRun::SignInSequenceSteps * timeout, [&](std::function<void(Outcome)> done) {
        NUVSignInSequence::run(signOn->token, signOn->userName, signOn->isKeyloomLogin, store, startServices,
                               std::move(done));
    });
    if (!outcome) return failed(out, "Sign-in", "no answer in time");
    if (outcome->signInError) return failed(out, "Sign-in", DemoReport::describe(*outcome->signInError));
    if (DemoStepError signedIn = DemoReport::printSignedIn(out)) return failed(out, "Sign-in", *signedIn);
    auto details = NUVAppSession::sharedSession().learnerDetails();
    const std::int64_t learnerID = details->learnerID.value_or(0);

    printGroup(out, "Critical group (configuration, display texts)", outcome->criticalErrors);
    if (!outcome->criticalErrors.empty()) return failed(out, "Sign-in", "the critical group ended with errors");
    DemoReport::printConfiguration(out);
    DemoReport::printDisplayTexts(out, details->availableLocaleCodes());

    // As in the app, the required group's errors do not stop the sign-in.
    printGroup(out, "Required group", outcome->requiredErrors);
    DemoReport::printStoredAssets(out, learnerID);
    DemoReport::printCollections(out, learnerID);
    DemoReport::printPrograms(out);
    DemoReport::printDiscover(out);
    DemoReport::printRequiredRest(out, store);
    out << "Main screen: metrics started (AppLaunchedEvent recorded; each new event starts an upload)\n";
    DemoReport::printInactiveLearners(out);
    printGroup(out, "Non-critical group", outcome->nonCriticalErrors);
    DemoReport::printNonCriticalRest(out, details->preferredLocaleCode);

    using Reply = std::pair<std::optional<platform::Value>, std::optional<platform::Error>>;
    auto refresh = DemoAnswer<Reply>::await(timeout, [](std::function<void(Reply)> done) {
        NUVConfigNetworkService::fetchLastRefreshTimeFromServerCompletion(
            [done](const std::optional<platform::Value>& reply, const std::optional<platform::Error>& failure) {
                done({reply, failure});
            });
    });
    if (!refresh) return failed(out, "Last refresh time", "no answer in time");
    if (refresh->second) return failed(out, "Last refresh time", DemoReport::describe(*refresh->second));
    auto refreshTime = refresh->first ? refresh->first->integerValue() : std::nullopt;
    if (!refreshTime) return failed(out, "Last refresh time", "the reply holds no refresh time");
    out << "Audience last refreshed: "
        << NUVDateAdditions::epochDateStringFromTimestamp(static_cast<double>(*refreshTime), "yMMMdHHmmss")
        << " UTC\n";

    if (DemoStepError download = DemoSteps::downloadAsset(out, timeout, DemoSteps::DownloadedAssetID)) return failed(out, "Download", *download);
    if (DemoStepError communications = DemoSteps::fetchCommunications(out, timeout)) return failed(out, "Communications", *communications);
    if (DemoStepError achievements = fetchAchievements(out, timeout, DemoSteps::MetricsReplyPoints))
        return failed(out, "Achievements", *achievements);
    if (DemoStepError recent = fetchRecentlyViewed(out, timeout)) return failed(out, "Recently viewed", *recent);

    // The logout sends what is stored, its own event last, before the server drops the token.
    auto& metrics = NUVMetricsEventManager::sharedInstance();
    metrics.stopMonitoringEventCreation();
    DemoStepError error = awaitDemoStep(timeout, [](std::function<void(DemoStepError)> done) {
        NUVMetricsEvent::captureEvent(NUVMetricsEvent::LoggedOutEvent, std::nullopt, [done] { done(std::nullopt); });
    });
    if (error) return failed(out, "Recording the logout", *error);
    error = awaitDemoStep(timeout, [&metrics](std::function<void(DemoStepError)> done) {
        metrics.dispatchAllEventsWithCompletionBlock([done] { done(std::nullopt); });
    });
    if (error) return failed(out, "Sending the events", *error);
    out << "Metrics: LoggedOutEvent recorded, upload run ended; events of this learner still stored: "
        << DemoReport::shown(storedEventCount(learnerID)) << "\n";

    error = awaitDemoStep(timeout, [](std::function<void(DemoStepError)> done) {
        NUVLearnerDetailsNetworkService::logoutCompletion([done](const std::optional<platform::Error>& failure) {
            done(failure ? DemoStepError(DemoReport::describe(*failure)) : std::nullopt);
        });
    });
    if (error) return failed(out, "Logout", *error);
    out << "Logged out: the server dropped the auth token\n";
    return true;
}

}  // namespace
}  // namespace zova
