// The older program dashboard of a program with 40 tasks and twelve monthly periods on the phone:
// a measuring layout pass (every task row, circle, header and footer measured on a fresh sizing
// view from its layout resource), the pass after a text-size change, and, with the screen reader
// running, a pass that reuses the kept card sections; against the same 52 rows (the 40 task
// titles and the 12 period names) made as plain wrapping labels and fitted at the same width.
// The screen and the labels are timed in turns within one run; the ratios are medians over the
// iterations.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Platform/runtime/RunLoop.hpp"
#include "Platform/ui/animation/Animation.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Platform/ui/core/Accessibility.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/lists/core/GridLayout.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/api/NUVConsole.hpp"
#include "Zova/foundation/NUVCommon.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/programs/data/NUVProgramEntities.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"
#include "Zova/programs/ui/ProgramsRegistration.hpp"
#include "Zova/programs/ui/dashboard/ProgramDashboardViewController.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace {

// Together with the periods this makes the 52 rows the baseline fits: 40 + 12.
constexpr int OlderBenchTasks = 40;
// Used as the bound when reading the table of month names, so it must not go above 12.
constexpr int OlderBenchPeriods = 12;
// 2026-07-15 16:00 UTC.
constexpr std::int64_t OlderBenchNowMs = 1'784'131'200'000;

// Repeats until drainOnce returns false, which also covers work queued while draining.
void olderBenchSettle() {
    while (platform::RunLoop::main().drainOnce()) {
    }
}

// Works on a copy, so the caller's samples stay in order. Ten samples give index 5, the upper of
// the two middle ones, and no samples give 0.
double olderBenchMedian(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Runs the work once and returns the elapsed time in milliseconds. The clock is steady, so a
// change of the system time cannot bend a sample.
template <class F>
double olderBenchMs(F&& work) {
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

std::string olderBenchTaskTitle(int i) {
    // Some short, some wrapping onto two or three lines.
    static const char* const words[] = {"Check", "the", "front", "shelves", "and", "restock", "every", "display", "before", "opening"};
    std::string title = "Task " + std::to_string(i + 1) + ":";
    // The word count goes through 2, 5, 8, 11 and 14 as i % 5 rises, and the starting word shifts
    // with i. Task 1 reads "Task 1: Check the"; task 5 gets 14 words, starting at "and" and
    // passing the end of the table, which the % 10 brings back to "Check".
    for (int w = 0; w < 2 + (i % 5) * 3; ++w) title += std::string(" ") + words[(i + w) % 10];
    return title;
}

// Keeps one dashboard on screen for the whole run, with the tasks and periods it shows. The passes
// lay out that same screen again, while the baseline builds its labels from the same two lists, so
// both sides measure the same texts.
struct OlderDashboardBench {
    using Kind = zova::ProgramDashboardViewController::SectionKind;
    zova::backend::LocalBackend backend;
    std::shared_ptr<platform::Application> app = std::make_shared<platform::Application>();
    std::shared_ptr<platform::Window> window;
    std::unique_ptr<zova::NUVPersistentStore> store;
    // Holds the records for the screen and for the baseline. The destructor empties it before the
    // store goes.
    std::vector<std::shared_ptr<zova::NUVProgramTask>> tasks;
    std::vector<zova::ComplianceActivity> periods;
    std::shared_ptr<zova::ProgramDashboardViewController> screen;

    OlderDashboardBench() {
        zova::NUVConsole::setSink([](zova::NUVConsole::Level, const std::string&) {});
        // The answer is set before the port is put in the environment, so a request that reaches
        // the back end finds its reply.
        backend.setReply("GET", "/NUVService/program/sublevel/update/time",
                         zova::backend::BackendReply::json(R"({"sublevelChangeTime":0})"));
        ::setenv(zova::NUVCommon::LocalBackendPortSetting, std::to_string(backend.port()).c_str(), 1);
        platform::Application::setShared(app);
        app->applyProfile(platform::DeviceProfile::phone());
        window = std::make_shared<platform::Window>();
        window->makeKeyAndVisible();
        zova::registerProgramsLayouts();

        // The entities are registered on the builder before the store is made from it, since the
        // store takes its model from the builder at construction.
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        (void)zova::registerStoreEntities(builder);
        (void)zova::registerTelemetryEntities(builder);
        (void)zova::registerLearnEntities(builder);
        (void)zova::registerProgramEntities(builder);
        store = std::make_unique<zova::NUVPersistentStore>(builder);
        auto context = store->mainObjectContext();
        for (int i = 0; i < OlderBenchTasks; ++i) {
            auto task = context->insert<zova::NUVProgramTask>();
            // Stops here with a message, since the setters below would otherwise go through a null
            // pointer.
            if (!task) {
                std::fprintf(stderr, "no task could be made in the store\n");
                std::abort();
            }
            task->setTitle(olderBenchTaskTitle(i));
            // Dates are in milliseconds, 86'400'000 to a day. Each task began ten days before the
            // fixed moment and ends 1 to 20 days after it: task 0 after one day, task 19 after 20,
            // task 20 after one again. Nothing here depends on the day the benchmark runs.
            task->setStartDate(OlderBenchNowMs - 86'400'000LL * 10);
            task->setEndDate(OlderBenchNowMs + 86'400'000LL * (1 + i % 20));
            task->setDisplayPosition(i);
            task->setCompleted(false);
            tasks.push_back(task);
        }
        static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        for (int m = 0; m < OlderBenchPeriods; ++m) {
            zova::ComplianceActivity period;
            period.title = months[m];
            // January to June are complete and July to December inactive, so the circles come in
            // two states.
            period.activityStaus = m < 6 ? zova::ProgramComplianceKinds::ActivityStatus::complete : zova::ProgramComplianceKinds::ActivityStatus::inactive;
            periods.push_back(period);
        }

        screen = std::make_shared<zova::ProgramDashboardViewController>();
        // Shown as its data would make it; no program, so no refresh is asked for.
        screen->isRefreshRequired = false;
        // The screen is shown and its queued work drained before the lists are filled in, so work
        // started by its appearance has run by the time they are set.
        window->setRootViewController(platform::NavigationController::withRoot(screen));
        window->layoutIfNeeded();
        olderBenchSettle();
        // Four sections, set straight on the screen. The check after the first pass expects
        // exactly this number, so a kind added here needs that check changed too.
        screen->sections = {Kind::programOverview, Kind::programProgressJourney, Kind::complianceActivities, Kind::programTasks};
        screen->programTasks.assign(tasks.begin(), tasks.end());
        screen->complianceActivities = periods;
        screen->history.resize(3);
        // The lists were assigned directly to the screen's fields, so the grid has to be told to
        // read them again. The pass that follows does the first full layout outside the timings.
        screen->gridView()->reloadData();
        pass();
        // A grid that dropped a section would make the passes look faster than they are, so a
        // wrong count ends the process.
        if (screen->gridView()->numberOfSections() != 4) {
            std::fprintf(stderr, "the dashboard shows %zu sections\n", screen->gridView()->numberOfSections());
            std::abort();
        }
    }
    ~OlderDashboardBench() {
        // Accessibility settings belong to the process, not to this struct, so they go back to
        // their defaults first.
        platform::Accessibility::shared().setSettings({});
        window->setRootViewController(nullptr);
        // The screen goes after it has left the window and before the drain, so what its release
        // queues still runs with the window, the application and the store in place.
        screen.reset();
        olderBenchSettle();
        window->setHidden(true);
        window.reset();
        platform::Application::setShared(nullptr);
        // The task records came from the store's context, so they are let go before the store is.
        tasks.clear();
        store.reset();
        olderBenchSettle();
    }
    void pass() {
        // Without this the layout would still be valid and layoutIfNeeded would have little or
        // nothing to do, so the sample would not show a pass.
        screen->gridView()->collectionViewLayout()->invalidateLayout();
        window->layoutIfNeeded();
    }
    // What the trait change of a text-size change does, then the pass.
    void textSizeChange(platform::ContentSizeCategory category) {
        // The layout is not invalidated by hand here. The new category has to bring that about,
        // and its cost is part of the sample.
        app->setPreferredContentSizeCategory(category);
        window->layoutIfNeeded();
    }
    // Asked of the screen, so the plain labels wrap at the same width as the dashboard's own rows.
    double measuringWidth() { return screen->sizingTargetSize().width; }

    // The 52 rows as plain labels, made afresh and fitted at the width.
    std::size_t baseline(double width) {
        std::size_t fitted = 0;
        // The heights are added up only to prove that the fitting gave real sizes; the sum itself
        // is not reported.
        double total = 0;
        auto fit = [&](const std::string& text, platform::TextStyle style) {
            // A row: the label pinned inside a plain view, fitted by the same rule as the sizing views.
            auto row = std::make_shared<platform::View>();
            auto label = std::make_shared<platform::Label>();
            label->setFont(platform::Font::preferredFont(style));
            // Zero lifts the limit on lines, so the longer titles wrap and their height depends on
            // the width.
            label->setNumberOfLines(0);
            label->setText(text);
            // Otherwise the label's frame would be turned into constraints of its own, which would
            // clash with the four below.
            label->setTranslatesAutoresizingMaskIntoConstraints(false);
            row->addSubview(label);
            // All four edges are tied, so the row's fitted height is exactly the label's height at
            // that width.
            platform::LayoutConstraint::activate({label->topAnchor().constraintEqualTo(row->topAnchor()),
                                                  label->leadingAnchor().constraintEqualTo(row->leadingAnchor()),
                                                  row->trailingAnchor().constraintEqualTo(label->trailingAnchor()),
                                                  row->bottomAnchor().constraintEqualTo(label->bottomAnchor())});
            // Priority 1000 holds the width fixed, while 50 lets the height give way from 0 up to
            // what the wrapped text needs.
            total += row->systemLayoutSizeFitting({width, 0}, 1000, 50).height;
            ++fitted;
        };
        for (const auto& task : tasks) fit(task->title().value_or(""), platform::TextStyle::Headline);
        for (const auto& period : periods) fit(period.title, platform::TextStyle::Caption1);
        // Written as a negation so that a sum that is not a number fails too, which total <= 0
        // would let through.
        if (!(total > 0)) {
            std::fprintf(stderr, "the labels measured nothing\n");
            std::abort();
        }
        return fitted;
    }
};

OlderDashboardBench& olderDashboardBench() {
    // Built on the first call and never deleted, so the destructor does not run at exit, when
    // other static objects may already be gone.
    static auto* bench = new OlderDashboardBench();
    return *bench;
}

void BM_OlderDashboardPassesBesidePlainLabels(benchmark::State& state) {
    // Kept to be put back at the end, as the setting holds for the whole process.
    const bool endedAtOnce = platform::Animation::endsImmediately();
    platform::Animation::setEndsImmediately(true);
    {
        auto& bench = olderDashboardBench();
        platform::Accessibility::shared().setSettings({});
        std::vector<double> measuringMs, textSizeMs, cachedMs, baselineMs;
        std::vector<double> measuringRatio, textSizeRatio, cacheSpeedUp;
        std::size_t sizingPerPass = 0, labels = 0;
        // Flipped before use, so the first round goes to ExtraLarge, the second to Large, and so
        // on. The category therefore differs from that of the round before, and each later sample
        // times a real change.
        bool large = true;
        for (auto _ : state) {
            // With the screen reader off the pass has to measure afresh. Left on, it could reuse
            // the kept sections and the measuring time would mean nothing.
            platform::Accessibility::shared().setSettings({});
            const double width = bench.measuringWidth();
            // The counter only adds up, so the sizing views of one pass are the difference between
            // the readings before and after it.
            const auto before = bench.screen->sizingViewsMade();
            const double measuring = olderBenchMs([&] { bench.pass(); });
            sizingPerPass = bench.screen->sizingViewsMade() - before;
            // Taken straight after the measuring pass and at the same text size, so the two times
            // in the ratio belong to the same conditions.
            const double baseline = olderBenchMs([&] { labels = bench.baseline(width); });
            large = !large;
            const double textSize = olderBenchMs([&] {
                bench.textSizeChange(large ? platform::ContentSizeCategory::Large : platform::ContentSizeCategory::ExtraLarge);
            });
            // Fitted again because the labels' preferred fonts follow the text size. Dividing by
            // the earlier baseline would compare two different sizes. The width is read anew in
            // case it changed as well.
            const double baselineAfter = olderBenchMs([&] { (void)bench.baseline(bench.measuringWidth()); });

            platform::AccessibilitySettings reader;
            reader.screenReaderRunning = true;
            platform::Accessibility::shared().setSettings(reader);
            // Not timed: this pass still has to measure, and only the next one can reuse what it
            // kept.
            bench.pass();  // fills the kept sections
            const double cached = olderBenchMs([&] { bench.pass(); });
            platform::Accessibility::shared().setSettings({});

            measuringMs.push_back(measuring);
            textSizeMs.push_back(textSize);
            cachedMs.push_back(cached);
            baselineMs.push_back(baseline);
            // Each ratio pairs two times from the same round, and the median is taken over the
            // ratios, so a slow spell that hits both sides of a round largely cancels out.
            measuringRatio.push_back(measuring / baseline);
            textSizeRatio.push_back(textSize / baselineAfter);
            // Turned the other way round from the ratios above: higher is better. A measuring pass
            // of 12 ms against a cached one of 3 ms gives 4.
            cacheSpeedUp.push_back(measuring / cached);
        }
        state.counters["measuring_ms"] = olderBenchMedian(measuringMs);
        state.counters["text_size_ms"] = olderBenchMedian(textSizeMs);
        state.counters["cached_ms"] = olderBenchMedian(cachedMs);
        // Covers only the baseline at the measuring pass's text size. The one after the size
        // change enters through text_size_ratio alone.
        state.counters["labels_ms"] = olderBenchMedian(baselineMs);
        state.counters["ratio"] = olderBenchMedian(measuringRatio);
        state.counters["text_size_ratio"] = olderBenchMedian(textSizeRatio);
        state.counters["cache_speedup"] = olderBenchMedian(cacheSpeedUp);
        // Taken from the last round only, as is the label count, which should read 52.
        state.counters["sizing_views"] = static_cast<double>(sizingPerPass);
        state.counters["baseline_labels"] = static_cast<double>(labels);
    }
    platform::Animation::setEndsImmediately(endedAtOnce);
}
// The fixed ten rounds give five changes to each text size, and the medians are taken from ten
// samples.
BENCHMARK(BM_OlderDashboardPassesBesidePlainLabels)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
