/*
 * Gives the sign-in screen tests their shared surroundings and the helpers to drive them. The
 * world is built once, on first use, and SetUp brings its state back to a known start before each
 * test. A test calls presentSignIn first, because the tap, wait and look helpers read the screen
 * it stores. A tap then leads to a request at the local back end, waitForOutcome runs the main
 * loop until the services are done, and the root's calls and the log lines show what came of it.
 */
#pragma once
// The sign-in screen in a window over a stand-in root (a plain screen, with a recording
// AppRootActions installed), the app's own resources as the bundle with an environment file the
// test may rewrite, one container and one local back end for the process, the manual clock, the
// sign-on stand-in (KlSignOnProvider) answering the chooser's corporate sign-on, and every log line
// captured.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/PropertyList.hpp"
#include "Platform/maker/KlSignOnProvider.hpp"
#include "Platform/net/NetworkReachabilityManager.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/core/View.hpp"
#include "Zova/api/NUVNetworkService.hpp"
#include "Zova/api/NUVReachabilityController.hpp"
#include "Zova/foundation/NUVCommon.hpp"
#include "Zova/kit/AppRootActions.hpp"
#include "Zova/kit/LoadingView.hpp"
#include "Zova/kit/NUVMaintenanceViewController.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/signin/ui/NUVLoginViewController.hpp"
#include "Zova/signin/ui/SignInRegistration.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace signinuitest {

using zova::backend::BackendReply;
using zova::backend::LocalBackend;

// What the screens ask of the root controller, in order.
class RecordingRoot : public zova::AppRootActions {
public:
    // The window's root controller, over which the sign-in screen is presented.
    std::shared_ptr<platform::ViewController> controller = std::make_shared<platform::ViewController>();
    std::vector<std::string> calls;

    std::shared_ptr<platform::ViewController> rootViewController() override { return controller; }
    void loginSuccess() override { calls.emplace_back("loginSuccess"); }
    void logout() override { calls.emplace_back("logout"); }
    void serverLogout() override { calls.emplace_back("serverLogout"); }
    // Recorded under a shorter name than the method's. The flag isn't recorded, here or in the two
    // methods below that take one.
    void performLocalLogoutAndPresentSignInScreen(bool) override { calls.emplace_back("localLogout"); }
    void presentSignInScreen() override { calls.emplace_back("presentSignInScreen"); }
    void presentMainScreenWithVersionCheckRequired(bool) override { calls.emplace_back("presentMainScreen"); }
    void initServicesAndPresentMainScreen(bool) override { calls.emplace_back("initServices"); }
};

// The app's resources, each linked into a bundle folder of the test's own but the environment
// file, which is a copy.
struct World {
    // Members are built in this order and destroyed in reverse, so the container exists before the
    // back end starts and outlasts it.
    platform::TemporaryContainer container;
    LocalBackend backend;
    std::string bundle;
    // The environments as shipped, never changed after construction, so each rewrite starts from
    // the same content.
    platform::Value environments;

    World() {
        ::setenv(zova::NUVCommon::LocalBackendPortSetting, std::to_string(backend.port()).c_str(), 1);
        namespace fs = std::filesystem;
        // Has to be the default path, since the main path is pointed at the test's own folder at
        // the end.
        std::string resources = platform::Bundle::defaultMainPath();
        // The process id keeps test processes that run side by side out of each other's folder. A
        // folder left by an earlier process with the same id is removed first.
        bundle = fs::temp_directory_path().string() + "/zova-signin-bundle-" + std::to_string(::getpid());
        fs::remove_all(bundle);
        fs::create_directories(bundle);
        // The environment file is left out because it gets rewritten, and writing through a link
        // would change the original.
        for (const auto& entry : fs::directory_iterator(resources))
            if (entry.path().filename() != "NUV-Environments.plist")
                fs::create_symlink(entry.path(), fs::path(bundle) / entry.path().filename());
        environments = platform::PropertyList::readFile(resources + "/NUV-Environments.plist").value_or(platform::Value());
        // Written before the folder becomes the main bundle, so the bundle is complete from its
        // first use.
        useEnvironment("LOCAL");
        platform::Bundle::setMainPath(bundle);
    }
    // Removing the folder deletes the links in it, not the resources they point to.
    ~World() { std::filesystem::remove_all(bundle); }

    std::string environmentFile() const { return bundle + "/NUV-Environments.plist"; }
    // The bundled environments under another name; none: no environment file at all.
    void useEnvironment(const std::optional<std::string>& name) {
        // Removing a file that is already gone is no error, so a test may ask for this twice.
        if (!name) {
            std::filesystem::remove(environmentFile());
            return;
        }
        platform::Value copy = environments;
        // Only the chosen name changes. If the shipped file couldn't be read, there is no
        // dictionary and the value is written as it is.
        if (auto* fields = copy.dictionary()) fields->set("Environment", *name);
        (void)platform::PropertyList::writeFile(environmentFile(), copy, platform::PropertyList::Format::XML);
    }
};

// A function-local static: built by the first call and kept until the process ends, so every test
// sees the same container, port and bundle folder.
inline World& world() {
    static World instance;
    return instance;
}

// The path as the network service builds it, so that replies and request counts match what the app
// sends.
inline std::string apiPath(const std::string& endpoint) { return zova::NUVNetworkService::appendBaseName(endpoint); }

inline constexpr const char* SignOnToken = "sso-ticket-7f3a9c";
inline constexpr const char* SignOnUser = "dana.reyes";
inline constexpr const char* SignInReply = R"({"learnerID":1001,"authToken":"auth-1001","isFirstTimeLogin":false})";

// The fixture for tests of the sign-in screen and the screens it leads to. Whatever SetUp changes
// in process-wide objects has to be undone or set afresh for the next test.
class SignInScreenTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        world();
        world().useEnvironment("LOCAL");
        // Requests left from an earlier test would count in signInRequests and could end
        // waitForOutcome too early.
        backend().clearRequests();
        // The default replies make a sign-in succeed. They are set again for each test, so a test
        // may replace them freely.
        backend().setReply("GET", apiPath("/learner"), BackendReply::json(R"({"profile":{"firstName":"Dana"}})"));
        backend().setReply("POST", apiPath("/authentication"), BackendReply::json(SignInReply));
        platform::UserDefaults::standard().reload();
        (void)platform::UserDefaults::standard().remove(zova::NUVLoginViewController::UserNameDefaultsKey);
        // Called only so that the shared controller exists before the network status is set.
        zova::NUVReachabilityController::sharedController();
        setNetwork(true);
        platform::KlSignOnProvider::shared().reset();
        // Kept so that TearDown can put the level back.
        logLevel_ = platform::Log::minimumLevel();
        platform::Log::setMinimumLevel(platform::Log::Level::Debug);
        // The sink holds a pointer to this fixture, so TearDown must remove it before the fixture
        // goes. The lock lets lines be logged from other threads.
        platform::Log::setSink([this](const platform::Log::Entry& entry) {
            std::lock_guard lock(logMutex_);
            logLines_.push_back(std::string(entry.category) + ": " + std::string(entry.text));
        });
        zova::NUVStoryboardAdditions::resetForTesting();
        zova::registerSignInScreens();
        ASSERT_TRUE(zova::NUVMaintenanceViewController::registerScreen());
        // Made anew for each test, so the list of calls starts empty. It is installed before the
        // window gets its controller.
        root = std::make_shared<RecordingRoot>();
        zova::AppRootActions::install(root);
        window->setRootViewController(root->controller);
        driver->runUntilIdle();
    }
    // The order matters: running services are cancelled and given up to 5 seconds to end, and the
    // loop is drained, before the screen and root are released. That way late callbacks still find
    // both.
    void TearDown() override {
        zova::NUVNetworkService::cancelAllRunningServices();
        (void)platform::RunLoop::main().runUntil([] { return zova::NUVNetworkService::runningServicesCount() == 0; }, 5);
        driver->runUntilIdle();
        screen.reset();
        zova::AppRootActions::install(nullptr);
        root.reset();
        zova::NUVStoryboardAdditions::resetForTesting();
        platform::Log::setSink({});
        platform::Log::setMinimumLevel(logLevel_);
        platform::KlSignOnProvider::shared().reset();
        zova::NUVAppSession::sharedSession().setSyncing(false);
        zova::NUVAppSession::sharedSession().setPdToken(std::nullopt);
        world().useEnvironment("LOCAL");
        UITest::TearDown();
    }

    static LocalBackend& backend() { return world().backend; }
    static void setNetwork(bool up) {
        using Status = platform::NetworkReachabilityManager::Status;
        platform::NetworkReachabilityManager::sharedManager().setStatusForTesting(up ? Status::ReachableViaWiFi
                                                                                     : Status::NotReachable);
    }

    // Made by the main scene as the root controller makes it, presented full screen over the root.
    std::shared_ptr<zova::NUVLoginViewController> presentSignIn() {
        // The cast yields null for a controller of another class; the expectation records the
        // failure and callers get null.
        screen = std::dynamic_pointer_cast<zova::NUVLoginViewController>(zova::NUVStoryboardAdditions::instantiateMainSignInVC());
        EXPECT_TRUE(screen);
        if (!screen) return nullptr;
        screen->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FullScreen);
        root->controller->present(screen, false);
        driver->settle();
        return screen;
    }

    // A tap on the sign-in button, then on the chooser's corporate sign-on.
    bool tapSignInAndChoose(const std::string& choice = "TrelbyConnect") {
        // Stops at the first tap that fails, so false means either the button or the choice
        // couldn't be tapped.
        if (!driver->tap(screen->signinButton())) return false;
        driver->settle();
        if (!driver->tapAlertAction(choice)) return false;
        driver->settle();
        return true;
    }

    std::size_t signInRequests() const {
        std::size_t count = 0;
        // The comparison adds 1 or 0: one learner request and one authentication request give a
        // count of 1.
        for (const auto& request : backend().requests()) count += request.path == apiPath("/authentication");
        return count;
    }
    // Until the sign-in's outcome reached the screen (the syncing flag ends cleared in every path).
    bool waitForOutcome(std::size_t requests = 1) {
        // Waiting for the requests comes first. Before one is sent, the syncing flag may be clear
        // and no service running, and the loop below would end at once.
        if (!backend().waitForRequests(requests)) return false;
        bool ended = platform::RunLoop::main().runUntil(
            [] { return !zova::NUVAppSession::sharedSession().isSyncing() && zova::NUVNetworkService::runningServicesCount() == 0; },
            10);
        // Done after a timeout too, so the screen is settled whatever the result; false means the
        // sign-in was still running after 10 seconds.
        driver->runUntilIdle();
        driver->settle();
        return ended;
    }

    // The idle look: controls shown, loading view hidden.
    bool isIdle() const {
        return screen->signinButton() && !screen->signinButton()->isHidden() && !screen->needHelpButton()->isHidden() &&
               !screen->aboutButton()->isHidden() && !screen->zovaLogoImageView()->isHidden() &&
               screen->loadingView()->isHidden();
    }
    // Not the plain opposite of isIdle: the separator is checked here only, and a half-changed
    // screen is neither idle nor busy.
    bool isBusy() const {
        return screen->signinButton()->isHidden() && screen->needHelpButton()->isHidden() &&
               screen->aboutButton()->isHidden() && screen->zovaLogoImageView()->isHidden() &&
               screen->separatorView()->isHidden() && !screen->loadingView()->isHidden();
    }

    // Returns a copy made under the lock, so a test can go through it while more lines arrive.
    std::vector<std::string> logLines() {
        std::lock_guard lock(logMutex_);
        return logLines_;
    }

    std::shared_ptr<RecordingRoot> root;
    std::shared_ptr<zova::NUVLoginViewController> screen;

private:
    platform::Log::Level logLevel_ = platform::Log::Level::Info;
    std::mutex logMutex_;
    std::vector<std::string> logLines_;
};

}  // namespace signinuitest
