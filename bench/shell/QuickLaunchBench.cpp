// Quick launch: the app's delegate launched on the phone profile with a valid stored sign-in over a
// store of 2 000 assets with their learner records, until its main screen (the tabs in the window,
// Discover selected, nothing presented) is laid out; the app-launch group it starts is answered by
// the in-process back end and not waited for. Against a bare tab bar controller of three
// navigation controllers around empty screens installed as a new window's root and laid out, on a
// new application. Both in one run, taking turns going first; target: within three times the bare
// one. Between rounds (untimed) the launch's requests and saves end and the app is taken down.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/animation/Animation.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/TabBar.hpp"
#include "Platform/ui/controllers/TabBarController.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/DeviceProfile.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Zova/api/NUVNetworkService.hpp"
#include "Zova/foundation/NUVCommon.hpp"
#include "Zova/archive/NUVLearnerDetailsPersistentService.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/shell/AppWiring.hpp"
#include "Zova/shell/NUVAppDelegate.hpp"
#include "Zova/shell/NUVAppRootViewController.hpp"
#include "Zova/shell/NUVWindow.hpp"
#include "Zova/signin/NUVLoginHandler.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "bench/support/SideBySide.hpp"
#include "tools/backend/DemoTenant.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace {

constexpr int Assets = 2000;
constexpr double Limit = 30;

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "bench_shell: %s\n", why.c_str());
    std::abort();
}

// The container, the tenant on its server, the demo learner signed in once (so the stored sign-in
// is valid) and the store filled.
struct Setting {
    platform::TemporaryContainer container;
    zova::backend::LocalBackend backend;
    zova::backend::DemoTenant tenant;
    std::int64_t learnerID = 0;

    Setting() {
        ::setenv(zova::NUVCommon::LocalBackendPortSetting, std::to_string(backend.port()).c_str(), 1);
        ::setenv("ZOVA_CONSOLE_LEVEL", "off", 1);
        // Nobody watches: the main screen's fade ends at once, as the bare side has none.
        platform::Animation::setEndsImmediately(true);
        zova::AppWiring::install();
        tenant.install(backend);
        std::atomic<bool> signedIn{false};
        auto& handler = zova::NUVLoginHandler::handlerInstance();
        handler.initToken(tenant.accountToken(), tenant.userName());
        handler.performLoginWithAttempts(1, false, [&signedIn](const std::optional<platform::Error>&) { signedIn = true; });
        (void)platform::RunLoop::main().runUntil([&signedIn] { return signedIn.load(); }, Limit);
        auto details = zova::NUVAppSession::sharedSession().learnerDetails();
        if (!details || !details->learnerID) fail("the demo learner did not sign in");
        learnerID = *details->learnerID;
        // The stored sign-in the launch finds: the record with its token.
        std::atomic<bool> saved{false};
        zova::NUVLearnerDetailsPersistentService::saveLearnerDetails(
            *details, [&saved] { saved = true; }, [](const platform::Error& error) { fail(error.localizedDescription()); });
        (void)platform::RunLoop::main().runUntil([&saved] { return saved.load(); }, Limit);
        if (!zova::NUVLearnerDetails::isAuthTokenValid()) fail("the stored sign-in is not valid");
        fillStore();
    }

    void fillStore() const {
        const auto& context = zova::NUVPersistentStore::sharedStore().mainObjectContext();
        for (int i = 0; i < Assets; ++i) {
            auto asset = context->insert<zova::NUVLearnAssetMetaData>();
            asset->setAssetID(100000 + i);
            asset->setTitle("Asset " + std::to_string(i));
            asset->setAssetContentType(i % 2 ? "VIDEO" : "PDF");
            auto record = context->insert<zova::NUVLearnAssetUserData>();
            record->setAssetID(100000 + i);
            record->setLearnerID(learnerID);
            record->setMetaData(asset);
        }
        platform::Error error;
        if (!context->save(&error)) fail("the store could not be filled: " + error.localizedDescription());
    }
};

// Until the work a launch left behind has ended: no request running, then a turn.
void settle() {
    (void)platform::RunLoop::main().runUntil([] { return zova::NUVNetworkService::runningServicesCount() == 0; }, Limit);
    while (platform::RunLoop::main().drainOnce() > 0) {
    }
}

void launchApp(std::shared_ptr<zova::NUVAppDelegate>& app) {
    app = std::make_shared<zova::NUVAppDelegate>();
    platform::Application::setShared(app);
    app->applyProfile(platform::DeviceProfile::phone());
    (void)app->launch();
    auto shown = [&app] {
        auto root = app->rootViewController();
        return root && !root->presentedViewController() && !root->viewControllers().empty() &&
               root->selectedViewController() == root->discoverNavigationController() && root->tabBar()->alpha() > 0.99f;
    };
    if (!platform::RunLoop::main().runUntil(shown, Limit)) {
        auto root = app->rootViewController();
        auto presented = root ? root->presentedViewController() : nullptr;
        fail("the main screen did not show (presented: " + std::string(presented ? presented->className() : "none") +
             ", tabs: " + std::to_string(root ? root->viewControllers().size() : 0) + ", last learner: " +
             std::to_string(zova::NUVLearnerDetails::lastLoggedInLearnerID().value_or(0)) + ", stored: " +
             (zova::NUVLearnerDetailsPersistentService::learnerDetails() ? "yes" : "no") + ")");
    }
    app->window()->layoutIfNeeded();
}

void launchBare(std::shared_ptr<platform::Application>& app, std::shared_ptr<platform::Window>& window) {
    app = std::make_shared<platform::Application>();
    platform::Application::setShared(app);
    app->applyProfile(platform::DeviceProfile::phone());
    window = std::make_shared<platform::Window>();
    auto tabs = std::make_shared<platform::TabBarController>();
    std::vector<std::shared_ptr<platform::ViewController>> screens;
    for (int i = 0; i < 3; ++i)
        screens.push_back(platform::NavigationController::withRoot(std::make_shared<platform::ViewController>()));
    tabs->setViewControllers(screens);
    window->setRootViewController(tabs);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
}

void BM_QuickLaunchAgainstBareTabs(benchmark::State& state) {
    static Setting setting;
    benchsupport::SideBySide rounds;
    for (auto _ : state) {
        std::shared_ptr<zova::NUVAppDelegate> app;
        std::shared_ptr<platform::Application> bare;
        std::shared_ptr<platform::Window> window;
        // As after a restart: nothing of the session in memory, the stored sign-in to read.
        zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
        rounds.round([&] { launchApp(app); }, [&] { launchBare(bare, window); });
        state.PauseTiming();
        window->setHidden(true);
        window.reset();
        bare.reset();
        platform::Application::setShared(app);
        settle();
        app->window()->setHidden(true);
        platform::Application::setShared(nullptr);
        app.reset();
        settle();
        state.ResumeTiming();
    }
    rounds.report(state, "launch", "bare");
}
BENCHMARK(BM_QuickLaunchAgainstBareTabs)->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace

BENCHMARK_MAIN();
