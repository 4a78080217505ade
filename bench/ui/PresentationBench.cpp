// A controller of 50 views (labels in a column) presented as a form sheet over a navigation
// controller on the tablet profile and dismissed, against pushing it on the same navigation
// controller and popping it, in the same run, transitions finished at once (not animated). Each
// round makes a fresh controller, so both sides load its view; the window is laid out after each
// step. The present and dismissal should stay within twice the push and pop.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/Window.hpp"

namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr int roundsPerIteration = 200;

class FiftyViews : public platform::ViewController {
public:
    void loadView() override {
        auto root = std::make_shared<platform::View>();
        for (int i = 0; i < 50; ++i) {
            auto label = std::make_shared<platform::Label>();
            label->setText("Lesson " + std::to_string(i + 1));
            label->setFrame({16, 8 + 24.0 * i, 300, 20});
            root->addSubview(label);
        }
        setView(root);
    }
};

void settle() {
    for (int i = 0; i < 1000 && platform::RunLoop::main().drainOnce() > 0; ++i) {
    }
}

struct Fixture {
    std::shared_ptr<platform::Application> app = std::make_shared<platform::Application>();
    std::shared_ptr<platform::Window> window;
    std::shared_ptr<platform::NavigationController> navigation;
    long shown = 0;
    Fixture() {
        platform::Clock::shared().useManualTime(platform::Date{1'700'000'000});
        platform::Application::setShared(app);
        app->applyProfile(platform::DeviceProfile::tablet());
        window = std::make_shared<platform::Window>();
        window->makeKeyAndVisible();
        navigation = platform::NavigationController::withRoot(std::make_shared<platform::ViewController>());
        window->setRootViewController(navigation);
        window->layoutIfNeeded();
        settle();
    }
    ~Fixture() {
        window.reset();
        navigation.reset();
        settle();
        platform::Application::setShared(nullptr);
        platform::Clock::shared().useSystemTime();
    }
    void presentAndDismiss() {
        auto sheet = std::make_shared<FiftyViews>();
        sheet->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FormSheet);
        navigation->present(sheet, false);
        settle();
        window->layoutIfNeeded();
        if (navigation->presentedViewController() == sheet && sheet->view()->window()) ++shown;
        sheet->dismiss(false);
        settle();
        window->layoutIfNeeded();
    }
    void pushAndPop() {
        navigation->pushViewController(std::make_shared<FiftyViews>(), false);
        settle();
        window->layoutIfNeeded();
        (void)navigation->popViewController(false);
        settle();
        window->layoutIfNeeded();
    }
};

void BM_FormSheetAgainstPushAndPop(benchmark::State& state) {
    Fixture f;
    double presenting = 0, pushing = 0;
    for (auto _ : state) {
        auto t0 = SteadyClock::now();
        for (int i = 0; i < roundsPerIteration; ++i) f.presentAndDismiss();
        auto t1 = SteadyClock::now();
        for (int i = 0; i < roundsPerIteration; ++i) f.pushAndPop();
        auto t2 = SteadyClock::now();
        presenting += std::chrono::duration<double, std::micro>(t1 - t0).count();
        pushing += std::chrono::duration<double, std::micro>(t2 - t1).count();
    }
    double rounds = double(state.iterations()) * roundsPerIteration;
    state.counters["present_dismiss_us"] = presenting / rounds;
    state.counters["push_pop_us"] = pushing / rounds;
    state.counters["ratio"] = pushing > 0 ? presenting / pushing : 0;
    // Every round's sheet was up in the window, and none is left.
    state.counters["sheets_shown"] = double(f.shown) / rounds;
    state.counters["presented_left"] = f.navigation->presentedViewController() ? 1 : 0;
}
BENCHMARK(BM_FormSheetAgainstPushAndPop)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
