#include "Zova/demo/DemoDriver.hpp"

#include <atomic>
#include <chrono>
#include <ostream>
#include <sstream>
#include <utility>

#include "Platform/net/HTTPSessionManager.hpp"
#include "Platform/net/HTTPURLResponse.hpp"
#include "Platform/net/URLSessionTask.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/ui/animation/Animation.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/Toolbar.hpp"
#include "Platform/ui/controllers/TabBar.hpp"
#include "Platform/ui/controllers/TabBarItem.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Platform/ui/testing/ScreenRecorder.hpp"
#include "Zova/demo/DemoReport.hpp"
#include "Zova/demo/DemoSteps.hpp"
#include "Zova/foundation/NUVConfiguration.hpp"
#include "Zova/foundation/NUVStringAdditions.hpp"
#include "Zova/foundation/ViewControllerHelpers.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/telemetry/reporter/TarvishReporter.hpp"
#include "Zova/shell/NUVAppDelegate.hpp"
#include "Zova/shell/NUVAppRootViewController.hpp"

namespace zova {
namespace {

// Finds that describe the whole window when they miss are too dear to run at every turn of a
// busy run loop: at most one per interval, the last answer standing between.
std::function<bool()> throttled(std::function<bool()> check, double seconds = 0.02) {
    auto last = std::make_shared<std::chrono::steady_clock::time_point>();
    auto answer = std::make_shared<bool>(false);
    return [check = std::move(check), last, answer, seconds] {
        auto now = std::chrono::steady_clock::now();
        if (*answer || now - *last < std::chrono::duration<double>(seconds)) return *answer;
        *last = now;
        return *answer = check();
    };
}

// As the sign-in screen titles its button: the app's own string.
std::string shippedText(const char* key) { return NUVLocalization::shippedStringForKey(key).value_or(key); }

// As the root controller shows its progress: the learner's tables first, HTML entities replaced.
std::string shownText(const char* key) {
    return NUVStringAdditions::stringByReplacingHTMLEntities(NUVLocalization::sharedLocalizer().localizedValueForKey(key));
}

}  // namespace

DemoDriver::DemoDriver(std::ostream& out, std::shared_ptr<platform::Application> application, NUVPersistentStore& store,
                       double stepTimeoutSeconds)
    : out_(out), store_(store), timeout_(stepTimeoutSeconds), driver_(std::move(application)) {}

bool DemoDriver::run() {
    // Nobody watches the demo's screens move: each animation ends at once, so every picture
    // shows a screen at rest.
    const bool endedAtOnce = platform::Animation::endsImmediately();
    platform::Animation::setEndsImmediately(true);
    // A terminate (SIGINT, SIGTERM) ends the step under way.
    auto terminated = std::make_shared<std::atomic<bool>>(false);
    terminated_ = terminated;
    auto ending = platform::NotificationCenter::defaultCenter().observe(
        platform::Application::WillTerminateNotification, nullptr, nullptr,
        [terminated](const platform::Notification&) { *terminated = true; });
    bool walked = walk();
    terminated_.reset();
    platform::Animation::setEndsImmediately(endedAtOnce);
    // The program ends after the run: a save cut off there leaves SQLite's journals behind.
    if (!DemoSteps::waitForBackgroundWork(store_, timeout_))
        return failed("Background work", "still running after " + std::to_string(static_cast<int>(timeout_)) + " seconds");
    return walked;
}

bool DemoDriver::walk() {
    DemoReport::printEnvironment(out_);
    return signIn() && printStored() && answerDeviceRegistration() && visitTabs() &&
           openProgramDashboard() &&
           followLinks() &&
           openEventDetail() &&
           openAllEvents() &&
           openKnowledgeBoost() &&
           openSessionDetail() &&
           openEventScreen() &&
           openFirstSpotlight() &&
           openCollection() &&
           openSavedContent() &&
           saveFromTheOptionsSheet() &&
           showAchievementBanner() &&
           returnFromBackground() &&
           // The demo's own until the content and communications screens run them.
           [this] {
               if (DemoStepError download = DemoSteps::downloadAsset(out_, timeout_, DemoSteps::DownloadedAssetID))
                   return failed("Download", *download);
               if (!playInteractivity()) return false;
               if (!playHostedVideo()) return false;
               if (!openViewer()) return false;
               if (!openPDFPlayer()) return false;
               if (DemoStepError communications = DemoSteps::fetchCommunications(out_, timeout_))
                   return failed("Communications", *communications);
               return true;
           }() &&
           logOut();
}

std::shared_ptr<NUVAppRootViewController> DemoDriver::root() const {
    auto delegate = NUVAppDelegate::sharedDelegate();
    return delegate ? delegate->rootViewController() : nullptr;
}

bool DemoDriver::signInScreenShown() {
    auto top = ViewControllerHelpers::topViewController();
    return top && top->className() == "NUVLoginViewController" && driver_.findByText(shippedText(SignInButtonTitleKey));
}

namespace {

// What the stored configuration tells the update check.
std::string demoUpdateDecision() {
    auto& configuration = NUVConfiguration::sharedConfiguration();
    auto text = [&configuration](const char* key) {
        auto value = configuration.valueForKey(key);
        return value ? value->textValue().value_or("") : std::string();
    };
    auto required = configuration.valueForKey("UPDATE_REQUIRED");
    if (required && required->boolValue().value_or(false)) return "an update is required";
    if (!text("STORVEX_URL").empty() || !text("STORVEX_PRODUCT_ID").empty()) return "a store edition is named";
    return "no update, so the sign-in screen follows";
}

}  // namespace

bool DemoDriver::signIn() {
    // The update check's configuration requests as they are answered (network queue): the sign-in
    // screen comes only after the check's answer.
    auto configurations = std::make_shared<std::atomic<int>>(0);
    auto lastStatus = std::make_shared<std::atomic<int>>(0);
    auto watching = platform::NotificationCenter::defaultCenter().observe(
        platform::HTTPSessionManager::TaskDidCompleteNotification, nullptr, nullptr,
        [configurations, lastStatus](const platform::Notification& notification) {
            auto response = platform::HTTPURLResponse::fromValue(
                notification.userInfo[platform::HTTPSessionManager::TaskDidCompleteResponseKey]);
            if (!response || !response->url.path().ends_with(ConfigurationPathSuffix)) return;
            *lastStatus = response->statusCode;
            ++*configurations;
        });
    if (!waitFor("Sign-in screen", throttled([this] { return signInScreenShown(); }))) return false;
    if (configurations->load() == 0) return failed("Update check", "the sign-in screen came before the check's answer");
    out_ << "Update check: the back end answered " << ConfigurationPathSuffix << " with HTTP status " << lastStatus->load()
         << "; " << demoUpdateDecision() << "\n";
    record("NUVLoginViewController");
    out_ << "Sign-in screen: shown\n";
    if (!driver_.tap(driver_.findByText(shippedText(SignInButtonTitleKey)))) return failed("Sign-in", driver_.lastFailure());

    auto chooser = [this] {
        auto alert = driver_.alert();
        return alert.dialog && alert.dialog->action(ChosenSignOn);
    };
    if (!waitFor("Sign-on chooser", chooser, true)) return false;
    if (!driver_.tapAlertAction(ChosenSignOn)) return failed("Sign-on chooser", driver_.lastFailure());
    out_ << "Sign-on chooser: " << ChosenSignOn << " tapped\n";

    const std::string downloading = shownText(DownloadingTitleKey);
    if (!waitFor("Syncing screen", throttled([this, &downloading] { return driver_.findByText(downloading) != nullptr; })))
        return false;
    record("Syncing");
    out_ << "Syncing screen: \"" << downloading << "\"\n";

    // The tabs may stand behind the downloading text already: the main screen is there once the
    // sync ended, its text gone and the tab bar faded in.
    auto mainScreen = [this, &downloading] {
        auto tabs = root();
        return tabs && !NUVAppSession::sharedSession().isSyncing() && !tabs->presentedViewController() &&
               !tabs->viewControllers().empty() && tabs->selectedViewController() == tabs->discoverNavigationController() &&
               !tabs->tabBar()->isHidden() && tabs->tabBar()->alpha() > 0.99f && !driver_.findByText(downloading);
    };
    if (!waitFor("Main screen", throttled(mainScreen))) return false;
    record("DiscoverViewController");
    std::string titles;
    for (const auto& tab : root()->viewControllers())
        titles += (titles.empty() ? "" : ", ") + tab->tabBarItem()->title();
    out_ << "Main screen: tabs " << titles << "; " << root()->selectedViewController()->tabBarItem()->title()
         << " selected\n";
    return true;
}

bool DemoDriver::printStored() {
    // Read now: the house work that deletes the idle learners' data comes later.
    std::ostringstream idle;
    DemoReport::printInactiveLearners(idle);
    // The non-critical group, the launch's upload and its awards run behind the main screen, the
    // house work a moment after it.
    driver_.advance(MainScreenDelayedWorkSeconds);
    if (!DemoSteps::waitForBackgroundWork(store_, timeout_))
        return failed("Background work", "still running after " + std::to_string(static_cast<int>(timeout_)) + " seconds");
    if (DemoStepError awards = DemoSteps::awaitLaunchAwards(timeout_, DemoSteps::MetricsReplyPoints))
        return failed("Achievements", *awards);
    // The launch enabled the telemetry reporter: it is on once the service took the session's
    // metadata.
    if (!platform::RunLoop::main().runUntil([] { return TarvishReporter::sharedInstance().enabled(); }, timeout_))
        return failed("Telemetry reporter", "not enabled in time");
    DemoReport::printTelemetryReporter(out_);
    if (DemoStepError signedIn = DemoReport::printSignedIn(out_)) return failed("Sign-in", *signedIn);
    auto details = NUVAppSession::sharedSession().learnerDetails();
    const std::int64_t learnerID = details->learnerID.value_or(0);
    out_ << "Sign-on: " << (NUVAppSession::sharedSession().isCorpUser() ? "corporate" : "not corporate") << " learner\n";
    DemoReport::printConfiguration(out_);
    DemoReport::printDisplayTexts(out_, details->availableLocaleCodes());
    DemoReport::printStoredAssets(out_, learnerID);
    DemoReport::printCollections(out_, learnerID);
    DemoReport::printPrograms(out_);
    DemoReport::printDiscover(out_);
    DemoReport::printRequiredRest(out_, store_);
    out_ << idle.str();
    DemoReport::printNonCriticalRest(out_, details->preferredLocaleCode);
    DemoReport::printAchievements(out_, timeout_);
    return true;
}

bool DemoDriver::selectTab(const char* step, const std::shared_ptr<platform::ViewController>& tab, const char* name) {
    auto tabs = root();
    if (auto covering = tabs->presentedViewController())
        return failed(step, "the app shows " + std::string(covering->className()) + " over the main screen");
    auto item = tab ? tab->tabBarItem() : nullptr;
    auto button = item ? tabs->tabBar()->buttonFor(*item) : nullptr;
    if (!button) return failed(step, "its tab is not on the tab bar");
    if (!tapWhenReachable(step, button)) return false;
    if (!waitFor(step, [&tabs, &tab] { return tabs->selectedViewController() == tab; })) return false;
    record(name);
    out_ << step << ": selected (\"" << item->title() << "\")\n";
    return true;
}

namespace {

// As the root controller decides when it prompts: a learner of a program device, not viewing as
// another, whose device in hand is not registered and who has not declined before.
bool demoDeviceRegistrationDue() {
    auto& session = NUVAppSession::sharedSession();
    auto details = session.learnerDetails();
    return details && details->eligibleForProgramDevice && session.didUserAllowDeviceRegistration() &&
           !details->isCurrentDeviceRegistered && !session.isViewAsMode();
}

}  // namespace

bool DemoDriver::answerDeviceRegistration() {
    const char* step = "Device registration";
    if (!demoDeviceRegistrationDue()) return true;
    // The prompt follows the main screen's update check by a delay: a late answer to that check
    // brings it after the road's wait for the delayed work, so the road waits for it here.
    std::shared_ptr<platform::NavigationController> stack;
    auto prompted = [this, &stack] {
        auto tabs = root();
        stack = std::dynamic_pointer_cast<platform::NavigationController>(tabs ? tabs->presentedViewController() : nullptr);
        auto top = stack ? stack->topViewController() : nullptr;
        auto view = stack ? stack->viewIfLoaded() : nullptr;
        return top && top->className() == DeviceRegistrationScreen && !stack->isBeingPresented() && view && view->window();
    };
    if (!waitFor(step, prompted)) return false;
    // Its answers are items of the stack's bottom toolbar, which draws them itself.
    const std::string dontRegister = shownText(DontRegisterTitleKey);
    auto toolbar = stack->toolbar();
    // Where the learner sees them: laid out before the slots are read.
    if (auto window = toolbar->window()) window->layoutIfNeeded();
    std::optional<platform::Point> at;
    for (const auto& slot : toolbar->slots())
        if (slot.item && slot.item->title() == dontRegister) at = toolbar->convertPointToWindow(slot.frame.center());
    if (!at) return failed(step, "no \"" + dontRegister + "\" in its toolbar");
    // Once nothing (a banner, say) lies over it.
    if (!waitFor(step, [&] { return driver_.reaches(*at, toolbar); })) return false;
    driver_.tapAt(*at);
    if (!waitFor(step, [this] { return root() && !root()->presentedViewController(); })) return false;
    out_ << step << ": \"" << dontRegister << "\" tapped\n";
    return true;
}

bool DemoDriver::visitTabs() {
    auto tabs = root();
    return selectTab("For You", tabs->forYouNavigationController(), "ForYouViewController") && openLearningPath() &&
           selectTab("Search", tabs->searchNavigationController(), "SearchViewController");
}

bool DemoDriver::followLinks() {
    auto tabs = root();
    return followLink("For You link", "zova://for-you", tabs->forYouNavigationController(), "ForYouSelectedByTheLink") &&
           followLink("Discover link", "zova://discover", tabs->discoverNavigationController(), "DiscoverSelectedByTheLink");
}

bool DemoDriver::followLink(const char* step, const char* link, const std::shared_ptr<platform::ViewController>& tab,
                            const char* name) {
    auto tabs = root();
    if (!tabs || !tab) return failed(step, "the main screen has no such tab");
    // A routed link answers false; true would mean the router kept it for later.
    if (platform::Application::shared()->receiveURL(link)) return failed(step, "the link was kept for later");
    if (!waitFor(step, [&tabs, &tab] { return tabs->selectedViewController() == tab; })) return false;
    record(name);
    out_ << step << ": \"" << link << "\" selected \"" << tab->tabBarItem()->title() << "\"\n";
    return true;
}

bool DemoDriver::logOut() {
    // The back end's answer to the token's DELETE (its HTTP status; 0 until it came): the
    // completion notification comes on the network's queue, before the request's own callback.
    auto answered = std::make_shared<std::atomic<int>>(0);
    auto watching = platform::NotificationCenter::defaultCenter().observe(
        platform::HTTPSessionManager::TaskDidCompleteNotification, nullptr, nullptr,
        [answered](const platform::Notification& notification) {
            const auto* task = static_cast<const platform::URLSessionTask*>(notification.object);
            auto response = platform::HTTPURLResponse::fromValue(
                notification.userInfo[platform::HTTPSessionManager::TaskDidCompleteResponseKey]);
            if (task && response && task->originalRequest().httpMethod == LogoutMethod &&
                response->url.path().ends_with(LogoutPathSuffix))
                *answered = response->statusCode;
        });
    auto tabs = root();
    if (!tabs) return failed("Logout", "the app has no root controller");
    tabs->logout();
    if (!waitFor("Logout", throttled([this] { return signInScreenShown(); }))) return false;
    record("NUVLoginViewController");
    if (!waitFor("Server logout", [&answered] { return answered->load() != 0; })) return false;
    if (const int status = *answered; status < 200 || status > 299)
        return failed("Server logout", "the back end answered the token's DELETE with HTTP status " + std::to_string(status));
    out_ << "Logged out: the sign-in screen is back and the back end dropped the token\n";
    return true;
}

bool DemoDriver::waitFor(const char* step, const std::function<bool()>& reached, bool alertsAllowed) {
    std::optional<std::string> alerted;
    auto done = [&] {
        if (terminated_ && *terminated_) {
            alerted = "the app was terminated";
            return true;
        }
        if (reached()) return true;
        auto top = ViewControllerHelpers::topViewController();
        if (top && top->className() == MaintenanceScreen) {
            alerted = "the app shows its maintenance screen";
            return true;
        }
        if (alertsAllowed) return false;
        auto alert = driver_.alert();
        if (!alert.dialog) return false;
        alerted = "the app shows the alert \"" + alert.title.value_or("") + "\": " + alert.message.value_or("");
        return true;
    };
    if (!platform::RunLoop::main().runUntil(done, timeout_)) {
        auto top = ViewControllerHelpers::topViewController();
        std::string shown = top ? std::string(top->className()) : std::string("no screen");
        // A stack says little by its own name: its top screen says what came over the step.
        if (auto stack = std::dynamic_pointer_cast<platform::NavigationController>(top))
            shown += " of " + (stack->topViewController() ? std::string(stack->topViewController()->className()) : std::string("no screen"));
        return failed(step, "not reached within " + std::to_string(static_cast<int>(timeout_)) + " seconds (the app shows " +
                                shown + ")");
    }
    if (alerted) return failed(step, *alerted);
    return true;
}

bool DemoDriver::failed(const char* step, const std::string& why) {
    out_ << step << " failed: " << why << "\n";
    return false;
}

void DemoDriver::record(const std::string& name) {
    auto& recorder = platform::ScreenRecorder::shared();
    auto window = platform::Window::keyWindow();
    if (!recorder.isRecording() || !window) return;
    // Written on a later turn: the next gesture waits for it, so no picture shows a button held down.
    const int before = recorder.written();
    recorder.screenPassed(window, name);
    (void)platform::RunLoop::main().runUntil([&recorder, before] { return recorder.written() > before; }, timeout_);
}

}  // namespace zova
