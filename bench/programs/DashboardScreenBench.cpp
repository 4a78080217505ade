// The program dashboard opened on the phone for each of the learner's 30 programs of 40 tasks:
// the screen made with the program's stored details, its rows applied and a screenful laid out in
// a navigation controller in an empty window; against the same values read straight from SQLite
// (the program, its level's modules, its tasks in the dashboard's order, its journey and streak),
// counted the same way and laid out as plain labels in a stack in the same window. Each side
// builds its views afresh for every program. The screen asks the back end for the program's history
// and the sublevel time as it opens: an in-process back end answers (no history, an unchanged
// time) and the screen's side ends once that refresh ended, its rows applied again.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <algorithm>
#include <cctype>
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
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Zova/api/NUVConsole.hpp"
#include "Zova/foundation/NUVCommon.hpp"
#include "Zova/programs/ui/ProgramsRegistration.hpp"
#include "Zova/programs/ui/dashboard/ProgramDashboardViewControllerV2.hpp"
#include "bench/programs/DashboardBenchRows.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace {

using namespace benchprograms;

void dashboardScreenSettle() {
    while (platform::RunLoop::main().drainOnce()) {
    }
}

double dashboardScreenMedian(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// One program's values as the dashboard shows them, read with plain statements.
struct RawDashboard {
    std::string title;
    std::int64_t levelID = 0;
    std::string modules;
    std::string completions;
    std::int64_t streak = 0;
    struct Task {
        std::string title, type;
        bool completed;
        std::int64_t end;
    };
    std::vector<Task> tasks;
};

struct RawDashboardReader {
    Db db;
    Stmt program, level, tasks, journey, streak;
    explicit RawDashboardReader(const std::string& path)
        : db(path),
          program(db, "SELECT pk, title FROM program WHERE learnerID = ? AND ulmarProgramID = ? AND store = ? LIMIT 1"),
          level(db, "SELECT ulmarLevelID, modules FROM level WHERE program = ?"),
          tasks(db, "SELECT title, type, completed, end FROM task WHERE program = ? ORDER BY completed, end, title"),
          journey(db, "SELECT completions FROM journey WHERE programId = ? AND levelId = ? AND learnerID = ? LIMIT 1"),
          streak(db, "SELECT count FROM streak WHERE learnerID = ? AND programID = ? LIMIT 1") {}

    RawDashboard read(int p) {
        RawDashboard read;
        program.bind(1, Learner).bind(2, p).bind(3, Store);
        if (!program.row()) std::abort();
        const std::int64_t pk = program.integer(0);
        read.title = program.text(1);
        program.reset();
        level.bind(1, pk);
        if (level.row()) {
            read.levelID = level.integer(0);
            read.modules = level.text(1);
        }
        level.reset();
        tasks.bind(1, pk);
        while (tasks.row()) read.tasks.push_back({tasks.text(0), tasks.text(1), tasks.integer(2) != 0, tasks.integer(3)});
        tasks.reset();
        journey.bind(1, p).bind(2, read.levelID).bind(3, Learner);
        if (journey.row()) read.completions = journey.text(0);
        journey.reset();
        streak.bind(1, Learner).bind(2, p);
        if (streak.row()) read.streak = streak.integer(0);
        streak.reset();
        return read;
    }
};

struct DashboardScreenBench {
    zova::backend::LocalBackend backend;
    std::shared_ptr<platform::Application> app = std::make_shared<platform::Application>();
    std::shared_ptr<platform::Window> window;
    std::unique_ptr<zova::NUVPersistentStore> store;
    std::unique_ptr<RawDashboardReader> raw;
    // The screens shown since the last let-go: their answers' completions may hold them on the
    // network's threads, so they are let go on the main thread once those are long done.
    std::vector<std::shared_ptr<zova::ProgramDashboardViewControllerV2>> shown;

    DashboardScreenBench() {
        zova::NUVConsole::setSink([](zova::NUVConsole::Level, const std::string&) {});
        backend.setHandler("GET", "/NUVService/program/history/*", [](const zova::backend::RecordedRequest&) {
            return zova::backend::BackendReply::json(R"({"recommendations":[],"badges":[]})");
        });
        backend.setReply("GET", "/NUVService/program/sublevel/update/time",
                         zova::backend::BackendReply::json(R"({"sublevelChangeTime":0})"));
        ::setenv(zova::NUVCommon::LocalBackendPortSetting, std::to_string(backend.port()).c_str(), 1);
        platform::Application::setShared(app);
        app->applyProfile(platform::DeviceProfile::phone());
        window = std::make_shared<platform::Window>();
        window->makeKeyAndVisible();
        zova::registerProgramsLayouts();
        store = world().openWithLearnRecords();
        fillStore(*store);
        const std::string path = world().container.path() + "/raw-dashboard-screen.sqlite";
        {
            Db db(path);
            db.exec("DROP TABLE IF EXISTS program; DROP TABLE IF EXISTS level; DROP TABLE IF EXISTS task;"
                    "DROP TABLE IF EXISTS journey; DROP TABLE IF EXISTS streak;");
            fillRaw(db);
        }
        raw = std::make_unique<RawDashboardReader>(path);
    }
    ~DashboardScreenBench() {
        window->setRootViewController(nullptr);
        dashboardScreenSettle();
        window->setHidden(true);
        window.reset();
        platform::Application::setShared(nullptr);
        raw.reset();
        World::useStore(nullptr);
        dashboardScreenSettle();
    }

    // Opened as the router opens it: the program's stored details read, the screen made with
    // them and shown in a navigation controller.
    std::shared_ptr<zova::ProgramDashboardViewControllerV2> showScreen(int p, std::size_t& cellsShown) {
        std::vector<zova::ProgramWithDetails> records;
        bool read = false;
        zova::NUVProgramPersistenceService::fetchProgramWithDetails(p, Store, [&](const auto& found) {
            records = found;
            read = true;
        });
        while (!read) platform::RunLoop::main().drainOnce();
        if (records.empty() || !records.front().program) std::abort();
        auto screen = std::make_shared<zova::ProgramDashboardViewControllerV2>();
        screen->program = records.front().program;
        screen->programWithDetails = records.front();
        shown.push_back(screen);
        window->setRootViewController(platform::NavigationController::withRoot(screen));
        window->layoutIfNeeded();
        if (!platform::RunLoop::main().runUntil([&] { return !screen->refreshInProgress() && !screen->refreshScreen(); }, 30))
            std::abort();
        window->layoutIfNeeded();
        dashboardScreenSettle();
        auto grid = screen->gridView();
        cellsShown = grid ? grid->visibleCells().size() : 0;
        if (cellsShown == 0 || !grid || grid->numberOfSections() < 3) {
            std::fprintf(stderr, "the dashboard showed %zu cells in %zu sections\n", cellsShown, grid ? grid->numberOfSections() : 0);
            std::abort();
        }
        return screen;
    }

    // Once the back end answered every screen's two requests and a moment passed for the
    // network's threads to drop their completions.
    void letScreensGo() {
        window->setRootViewController(nullptr);
        const std::size_t asked = 2 * shown.size();
        if (!backend.waitForRequests(asked, 30)) std::abort();
        (void)platform::RunLoop::main().runUntil([] { return false; }, 0.05);
        shown.clear();
        backend.clearRequests();
        dashboardScreenSettle();
    }

    // The program's values read with SQLite, the groups' figures counted as the dashboard counts
    // them, and the texts until a screenful: the overview, the progress, each group's header with
    // its figures, then the group's task titles.
    std::size_t showBaseline(int p) {
        RawDashboard values = raw->read(p);
        auto modules = platform::JSON::parse(values.modules);
        auto completions = platform::JSON::parse(values.completions);
        if (!modules || !modules->array() || !completions || !completions->array()) std::abort();
        auto lowered = [](std::string text) {
            std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
            return text;
        };
        auto stack = std::make_shared<platform::StackView>();
        stack->setAxis(platform::LayoutAxis::Vertical);
        stack->setSpacing(8);
        std::size_t labels = 0;
        const auto fits = static_cast<std::size_t>(window->bounds().height() / 44) + 1;
        auto add = [&](const std::string& text) {
            if (labels >= fits) return;
            auto label = std::make_shared<platform::Label>();
            label->setText(text);
            stack->addArrangedSubview(label);
            ++labels;
        };
        add(values.title);
        add("Level " + std::to_string(values.levelID));
        std::int64_t required = 0, done = 0;
        std::vector<std::pair<std::string, std::vector<const RawDashboard::Task*>>> groups;
        for (const auto& module : *modules->array()) {
            const std::string type = lowered(module["moduleType"].textValue().value_or(""));
            std::int64_t count = 0;
            for (const auto& entry : *completions->array())
                if (entry["taskType"].textValue() == type) ++count;
            std::vector<const RawDashboard::Task*> ofKind;
            for (const auto& task : values.tasks)
                if (lowered(task.type) == type) ofKind.push_back(&task);
            const std::int64_t need = module["requiredCount"].integerValue().value_or(0);
            required += need;
            done += std::min(count, need);
            groups.emplace_back(type + ": " + std::to_string(count) + " of " + std::to_string(need), std::move(ofKind));
        }
        add(std::to_string(required ? done * 100 / required : 100) + " percent towards the next level");
        add("Streak " + std::to_string(values.streak));
        for (const auto& [header, tasks] : groups) {
            add(header);
            for (const auto* task : tasks) add(task->title + (task->completed ? " (done)" : ""));
        }
        auto host = std::make_shared<platform::ViewController>();
        stack->setFrame(window->bounds());
        host->view()->addSubview(stack);
        window->setRootViewController(platform::NavigationController::withRoot(host));
        window->layoutIfNeeded();
        dashboardScreenSettle();
        if (labels < fits) std::abort();
        return labels;
    }
};

// One for the process, never taken down: the app reads the back end's port once.
DashboardScreenBench& dashboardScreenBench() {
    static auto* shared = new DashboardScreenBench();
    return *shared;
}

void BM_DashboardScreenBesideRawSQLiteLabels(benchmark::State& state) {
    const bool endedAtOnce = platform::Animation::endsImmediately();
    platform::Animation::setEndsImmediately(true);
    {
        DashboardScreenBench& bench = dashboardScreenBench();
        std::vector<double> screenMs, baselineMs, ratios;
        std::size_t cells = 0, labels = 0;
        // Each side timed from an empty window: what the other side left is taken down untimed.
        auto timed = [&](auto&& show) {
            bench.window->setRootViewController(nullptr);
            dashboardScreenSettle();
            auto start = std::chrono::steady_clock::now();
            show();
            return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        };
        bool screenFirst = true;
        for (auto _ : state) {
            double screen = 0, baseline = 0;
            for (int p = 1; p <= DashboardPrograms; ++p) {
                auto runScreen = [&] {
                    screen += timed([&] { (void)bench.showScreen(p, cells); });
                    bench.letScreensGo();
                };
                auto runBaseline = [&] { baseline += timed([&] { labels = bench.showBaseline(p); }); };
                if (screenFirst) runScreen(), runBaseline();
                else runBaseline(), runScreen();
                screenFirst = !screenFirst;
            }
            screenMs.push_back(screen / DashboardPrograms);
            baselineMs.push_back(baseline / DashboardPrograms);
            ratios.push_back(screen / baseline);
        }
        bench.letScreensGo();
        state.counters["screen_ms"] = dashboardScreenMedian(screenMs);
        state.counters["sqlite_labels_ms"] = dashboardScreenMedian(baselineMs);
        state.counters["ratio"] = dashboardScreenMedian(ratios);
        state.counters["screen_cells"] = static_cast<double>(cells);
        state.counters["baseline_labels"] = static_cast<double>(labels);
    }
    platform::Animation::setEndsImmediately(endedAtOnce);
}
BENCHMARK(BM_DashboardScreenBesideRawSQLiteLabels)->Unit(benchmark::kMillisecond)->Iterations(10);

// On a screen left open: its rows applied again with nothing changed, then laid out, beside the
// first build (the screen made, its rows applied and laid out).
void BM_DashboardUnchangedSecondApply(benchmark::State& state) {
    const bool endedAtOnce = platform::Animation::endsImmediately();
    platform::Animation::setEndsImmediately(true);
    {
        DashboardScreenBench& bench = dashboardScreenBench();
        std::vector<double> firstMs, secondMs;
        std::size_t cells = 0;
        for (auto _ : state) {
            bench.window->setRootViewController(nullptr);
            dashboardScreenSettle();
            auto start = std::chrono::steady_clock::now();
            auto screen = bench.showScreen(1, cells);
            firstMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            start = std::chrono::steady_clock::now();
            screen->applySnapshot();
            bench.window->layoutIfNeeded();
            dashboardScreenSettle();
            secondMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            if (screen->gridView()->visibleCells().size() != cells) std::abort();
            screen.reset();
            bench.letScreensGo();
        }
        state.counters["first_build_ms"] = dashboardScreenMedian(firstMs);
        state.counters["second_apply_ms"] = dashboardScreenMedian(secondMs);
        state.counters["second_over_first"] = dashboardScreenMedian(secondMs) / dashboardScreenMedian(firstMs);
    }
    platform::Animation::setEndsImmediately(endedAtOnce);
}
BENCHMARK(BM_DashboardUnchangedSecondApply)->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace
