// A link naming 20 part numbers against a store of 2 000 learn assets with their learner records:
// openAssetsByPartNumbers (the split, the look-up, the list screen of the found assets built,
// presented and laid out for a screenful) against getAssetsByPartNumbers with the same 20 alone;
// target: within 1.5 times. And the tablet menu's first layout (PrimaryMenuTableViewController
// from its layout resource, in its navigation controller as the window's root) against a bare
// table of six cells in a navigation controller; target: within twice. Each pair in one run,
// taking turns going first; what a round leaves (the presented list, the window) goes untimed.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/animation/Animation.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/TabBar.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/DeviceProfile.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/lists/controllers/ListViewController.hpp"
#include "Platform/ui/lists/table/ListCell.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/search/ui/AllAssetsListViewController.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/shell/AppWiring.hpp"
#include "Zova/shell/NUVAppDelegate.hpp"
#include "Zova/shell/NUVAppRootViewController.hpp"
#include "Zova/shell/NUVDeepLinkRouter.hpp"
#include "Zova/shell/NUVWindow.hpp"
#include "Zova/shell/PrimaryMenuTableViewController.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "bench/support/SideBySide.hpp"

namespace {

constexpr int StoredAssets = 2000;
constexpr int LinkedParts = 20;
constexpr std::int64_t BenchLearner = 4242;

[[noreturn]] void stop(const std::string& why) {
    std::fprintf(stderr, "bench_shell: %s\n", why.c_str());
    std::abort();
}

void drainMain() {
    while (platform::RunLoop::main().drainOnce() > 0) {
    }
}

// The container, the wiring, a signed-in learner and the store filled: assets "BP<i>-A".
struct LinkSetting {
    platform::TemporaryContainer container;
    std::shared_ptr<zova::NUVAppDelegate> app;
    std::string link;
    std::vector<std::string> partNumbers;

    LinkSetting() {
        ::setenv("ZOVA_CONSOLE_LEVEL", "off", 1);
        platform::Animation::setEndsImmediately(true);
        zova::AppWiring::install();
        auto details = std::make_shared<zova::NUVLearnerDetails>();
        details->learnerID = BenchLearner;
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
        const auto& context = zova::NUVPersistentStore::sharedStore().mainObjectContext();
        for (int i = 0; i < StoredAssets; ++i) {
            auto meta = context->insert<zova::NUVLearnAssetMetaData>();
            meta->setAssetID(100000 + i);
            meta->setTitle("Asset " + std::to_string(i));
            meta->setPartNumber("BP" + std::to_string(i) + "-A");
            auto record = context->insert<zova::NUVLearnAssetUserData>();
            record->setAssetID(100000 + i);
            record->setLearnerID(BenchLearner);
            record->setMetaData(meta);
        }
        platform::Error error;
        if (!context->save(&error)) stop("the store could not be filled: " + error.localizedDescription());
        // Spread over the store, each with a suffix the split cuts off.
        for (int i = 0; i < LinkedParts; ++i) {
            auto number = "BP" + std::to_string(i * (StoredAssets / LinkedParts));
            partNumbers.push_back(number);
            link += (i ? "," : "") + number + "-X";
        }
        // The main screen on a phone, as the launch leaves it.
        app = std::make_shared<zova::NUVAppDelegate>();
        platform::Application::setShared(app);
        app->applyProfile(platform::DeviceProfile::phone());
        app->window()->makeKeyAndVisible();
        auto root = app->rootViewController();
        root->initTabs();
        root->configureNavigationForCurrentTraits();
        root->tabBar()->setAlpha(1);
        app->window()->layoutIfNeeded();
        drainMain();
        if (!zova::NUVDeepLinkRouter::currentTopViewController()) stop("no top screen to present from");
    }
};

void openLink(LinkSetting& setting) {
    zova::NUVDeepLinkRouter::openAssetsByPartNumbers(setting.link);
    auto root = setting.app->rootViewController();
    // The list comes from the main queue.
    for (int turn = 0; turn < 1000 && !root->presentedViewController(); ++turn) platform::RunLoop::main().drainOnce();
    auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(root->presentedViewController());
    auto list = navigation ? std::dynamic_pointer_cast<zova::AllAssetsListViewController>(navigation->topViewController()) : nullptr;
    if (!list || list->resources().size() != LinkedParts) stop("the link did not present the list of all its assets");
    setting.app->window()->layoutIfNeeded();
}

void BM_OpenAssetsByPartNumbersAgainstTheLookUp(benchmark::State& state) {
    static LinkSetting setting;
    benchsupport::SideBySide rounds;
    for (auto _ : state) {
        rounds.round([&] { openLink(setting); },
                     [&] {
                         auto found = zova::NUVLearnPersistentService::getAssetsByPartNumbers(setting.partNumbers);
                         if (!found || found->size() != LinkedParts) stop("the look-up missed assets");
                     });
        state.PauseTiming();
        setting.app->rootViewController()->dismiss(false);
        drainMain();
        state.ResumeTiming();
    }
    rounds.report(state, "link", "lookup");
}
BENCHMARK(BM_OpenAssetsByPartNumbersAgainstTheLookUp)->Unit(benchmark::kMillisecond)->Iterations(30);

// Six cells of the default style, titled, and nothing else.
class BareSixRows : public platform::ListViewController {
public:
    BareSixRows() : platform::ListViewController(platform::ListView::Style::Plain) {}
    void viewDidLoad() override {
        platform::ListViewController::viewDidLoad();
        listView()->registerCell<platform::ListCell>("row");
    }
    std::size_t numberOfRows(platform::ListView&, std::size_t) override { return 6; }
    std::shared_ptr<platform::ListCell> cellForRow(platform::ListView& list, const platform::IndexPath& path) override {
        auto cell = list.dequeueReusableCell("row", path);
        cell->textLabel()->setText("Row " + std::to_string(path.row));
        return cell;
    }
};

void layOutInNewWindow(const std::shared_ptr<platform::ViewController>& screen, std::shared_ptr<platform::Window>& window) {
    window = std::make_shared<platform::Window>();
    window->setRootViewController(platform::NavigationController::withRoot(screen));
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
}

void BM_MenuFirstLayoutAgainstABareTable(benchmark::State& state) {
    static LinkSetting setting;  // the wiring and a learner, as the menu expects them
    auto tablet = std::make_shared<platform::Application>();
    platform::Application::setShared(tablet);
    tablet->applyProfile(platform::DeviceProfile::tablet());
    zova::PrimaryMenuTableViewController::registerLayouts();
    benchsupport::SideBySide rounds;
    for (auto _ : state) {
        std::shared_ptr<platform::Window> menuWindow, bareWindow;
        std::shared_ptr<zova::PrimaryMenuTableViewController> menu;
        rounds.round(
            [&] {
                menu = std::make_shared<zova::PrimaryMenuTableViewController>();
                layOutInNewWindow(menu, menuWindow);
            },
            [&] { layOutInNewWindow(std::make_shared<BareSixRows>(), bareWindow); });
        state.PauseTiming();
        if (!menu->tableView() || menu->tableView()->numberOfRows(1) != 3) stop("the menu did not lay out its rows");
        menuWindow->setHidden(true);
        bareWindow->setHidden(true);
        menuWindow.reset();
        bareWindow.reset();
        drainMain();
        state.ResumeTiming();
    }
    rounds.report(state, "menu", "bare");
    platform::Application::setShared(setting.app);
}
BENCHMARK(BM_MenuFirstLayoutAgainstABareTable)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
