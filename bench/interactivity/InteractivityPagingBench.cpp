// The player turning forward through 50 chapters (each page made anew from the "Learn" scene, its
// chapter file loaded, slid in on the manual clock, the page before it dropped and its chapter
// stopped) against making 50 chapter pages by hand, each shown at its size with its chapter loaded
// and then dropped, in the same run. The player's own share is the data source, the scene look-up,
// the slide and the drop. Target: at most 2 x.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/testing/TestDriver.hpp"
#include "Platform/web/testing/ScriptedWebEngine.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/web/ui/NUVHTMLInteractivityChapterViewController.hpp"
#include "Zova/web/ui/NUVHTMLInteractivityChapterWebView.hpp"
#include "Zova/web/ui/NUVHTMLInteractivityViewController.hpp"
#include "Zova/web/ui/WebScreensRegistration.hpp"
#include "bench/support/PhoneWindow.hpp"
#include "bench/support/SideBySide.hpp"

namespace {

constexpr int chapterCount = 50;

struct Setup {
    std::unique_ptr<platform::ScriptedWebEngine::Installation> engine;
    std::unique_ptr<benchsupport::PhoneWindow> phone;
    std::unique_ptr<platform::TestDriver> driver;
    std::vector<std::string> paths;

    Setup() {
        platform::Log::setMinimumLevel(platform::Log::Level::Error);
        auto root = std::filesystem::temp_directory_path() / ("zova-bench-interactivity-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "package");
        platform::AppContainer::setRoot(root.string());
        engine = std::make_unique<platform::ScriptedWebEngine::Installation>();
        engine->engine().setAutomatic(true);
        // Turns run on the manual clock: the work is timed, not the slide.
        platform::Clock::shared().useManualTime(platform::Date{2'000'000'000});
        phone = std::make_unique<benchsupport::PhoneWindow>();
        driver = std::make_unique<platform::TestDriver>(phone->app);
        zova::registerWebScreens();
        for (int i = 1; i <= chapterCount; ++i) {
            std::string path = (root / "package" / ("chapter" + std::to_string(i) + ".html")).string();
            std::string html = "<html><head><title>Chapter " + std::to_string(i) + "</title></head><body></body></html>";
            (void)platform::writeFileAtomically(path, platform::Data(html.begin(), html.end()));
            paths.push_back(path);
        }
    }
};

Setup& setup() {
    static Setup made;
    return made;
}

int lastPlayerPage = -1;

void player() {
    Setup& s = setup();
    auto made = std::dynamic_pointer_cast<zova::NUVHTMLInteractivityViewController>(
        zova::NUVStoryboardAdditions::instantiateContentPlayersHTMLInteractivityVC());
    made->setChapterPaths(s.paths);
    made->configureSupportedInterfaceOrientations();
    s.phone->window->setRootViewController(made);
    s.phone->window->layoutIfNeeded();
    s.driver->runUntilIdle();
    while (made->turnPage(platform::PageViewController::Direction::Forward))
        s.driver->advance(platform::PageViewController::TurnDuration);
    lastPlayerPage = int(made->currentPage());
    s.phone->window->setRootViewController(nullptr);
    s.driver->runUntilIdle();
}

std::size_t baselineLoads = 0;

void baseline() {
    Setup& s = setup();
    auto host = std::make_shared<platform::ViewController>();
    s.phone->window->setRootViewController(host);
    s.phone->window->layoutIfNeeded();
    for (int i = 0; i < chapterCount; ++i) {
        auto page = std::make_shared<zova::NUVHTMLInteractivityChapterViewController>();
        page->setWebView(zova::NUVHTMLInteractivityChapterWebView::initWithFrame({}));
        page->setChapterIndex(i);
        page->setChapterPath(s.paths[std::size_t(i)]);
        host->addChild(page);
        page->view()->setFrame(host->view()->bounds());
        host->view()->addSubview(page->view());
        page->didMoveToParent(host.get());
        // Shown at its size, as a page on screen is.
        s.phone->window->layoutIfNeeded();
        s.driver->runUntilIdle();
        page->view()->removeFromSuperview();
        page->removeFromParent();
        s.driver->runUntilIdle();
        ++baselineLoads;
    }
    s.phone->window->setRootViewController(nullptr);
    s.driver->runUntilIdle();
}

void BM_InteractivityPaging(benchmark::State& state) {
    benchsupport::SideBySide rounds;
    for (auto _ : state)
        for (int i = 0; i < 10; ++i) rounds.round(player, baseline);
    if (lastPlayerPage != chapterCount - 1) {
        state.SkipWithError("the player did not reach its last chapter");
        return;
    }
    rounds.report(state, "player", "baseline");
    benchmark::DoNotOptimize(baselineLoads);
}
BENCHMARK(BM_InteractivityPaging)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
