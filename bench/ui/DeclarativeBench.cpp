// A declarative screen of about 300 nodes (stacks, texts, shapes, a grid) in a hosting controller
// in a key window, one published field read by ten of its views: changing the field and running
// the turn (the ten bodies again, their labels, the layout pass), against tearing the realised
// screen down and building it afresh in a new hosting controller (every body, every view, the
// layout pass). Both in the same run; the ratio is what re-evaluation by identity saves.

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/runtime/RunLoop.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/declarative/Declarative.hpp"
#include "Platform/ui/declarative/HostView.hpp"
#include "Platform/ui/declarative/internal/Element.hpp"
#include "Platform/ui/declarative/internal/Graph.hpp"

namespace {

using namespace platform::declarative;
using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Drains again and again until one pass reports nothing done, so work that is queued by other work
// is also finished before the caller reads the clock or a counter.
void runTurn() {
    while (platform::RunLoop::main().drainOnce() > 0) {
    }
}

class Scoreboard : public ObservableObject {
public:
    // Constructed with the owning object, which ties changes of the field to this Scoreboard.
    Published<int> score{*this, 0};
};

// One of the ten readers.
struct ScoreBadge {
    // All ten badges share one Scoreboard, so a single set reaches each of them.
    std::shared_ptr<Scoreboard> board;
    int index;
    Node body() const {
        // The score is read here, inside the badge's own body, and not in BenchScreen's body,
        // which only passes the pointer on. A read moved up there would make the whole screen
        // depend on the score.
        int score = board->score.get();
        // The index is added to the score, so with score 5 the badge of index 3 reads "Team 3: 8".
        // Every new score therefore changes all ten texts, and no badge can be left as it was.
        return Row({Shape::circle().fill(platform::SystemColor::tint()).frame(12, 12),
                    Text("Team " + std::to_string(index) + ": " + std::to_string(score + index))});
    }
};

// Takes only its row number and no board, so nothing in a lesson row depends on the score.
Node lessonRow(int i) {
    return Row({Shape::roundedRectangle(8).fill(platform::SystemColor::systemGray5()).frame(44, 44),
                Column({Text("Lesson " + std::to_string(i + 1)).bold(),
                        Text("Greet each customer at the fitting rooms").foregroundColor(platform::SystemColor::secondaryLabel())},
                       {.alignment = HorizontalAlignment::Leading, .spacing = 2})},
               {.spacing = 12});
}

struct BenchScreen {
    std::shared_ptr<Scoreboard> board;
    Node body() const {
        std::vector<Node> badges, lessons, cells;
        for (int i = 0; i < 10; ++i) badges.push_back(ScoreBadge{board, i});
        for (int i = 0; i < 20; ++i) lessons.push_back(lessonRow(i));
        // Forty cells over the four columns of the grid below make ten rows.
        for (int i = 0; i < 40; ++i) cells.push_back(Fill(platform::SystemColor::systemGray6()).frame(FrameLimits{.minHeight = 40}));
        return Scroll(Axis::Vertical, Column({Text("Scores").font(platform::TextStyle::Title2, platform::FontWeight::Bold),
                                              Column(badges, {.alignment = HorizontalAlignment::Leading}),
                                              Column(lessons, {.alignment = HorizontalAlignment::Leading}),
                                              Grid({GridColumn{}, GridColumn{}, GridColumn{}, GridColumn{}}, Group(cells))})
                                          .padding());
    }
};

// Counts the element itself and then everything below it, passing over empty child slots. The root
// must exist, as it is taken by reference.
std::size_t countElements(const detail::Element& element) {
    std::size_t n = 1;
    for (auto& child : element.children())
        if (child) n += countElements(*child);
    return n;
}

void BM_ReEvaluationAgainstBuildingAfresh(benchmark::State& state) {
    auto app = std::make_shared<platform::Application>();
    platform::Application::setShared(app);
    auto window = std::make_shared<platform::Window>();
    window->makeKeyAndVisible();
    auto board = std::make_shared<Scoreboard>();
    constexpr int changes = 20;
    double change = 0, afresh = 0;
    std::uint64_t evaluated = 0;
    std::size_t nodes = 0;
    // Kept outside the loop and only ever raised, so each set carries a number the board has not
    // held before: the first round uses 1 to 20 for the changes and 21 to 40 for the fresh
    // screens, and the next goes on at 41.
    int value = 0;
    for (auto _ : state) {
        auto host = std::make_shared<HostingController>(BenchScreen{board});
        window->setRootViewController(host);
        // The first build is finished here, so that neither the clock nor the evaluation count
        // below includes it.
        runTurn();
        nodes = countElements(*host->hostView()->graph()->root());
        // The counter is not reset between rounds, so the start value is kept and subtracted
        // afterwards.
        auto before = detail::Graph::evaluationCount();
        auto t0 = Clock::now();
        for (int i = 0; i < changes; ++i) {
            board->score.set(++value);
            runTurn();
        }
        // Stored as the time of one change, so that the figure compares directly with one fresh
        // build.
        change += millisecondsSince(t0) / changes;
        // Whole-number result: 200 evaluations over 20 changes give 10. Each round overwrites it,
        // so the counter shows the last round.
        evaluated = (detail::Graph::evaluationCount() - before) / changes;

        auto t1 = Clock::now();
        for (int i = 0; i < changes; ++i) {
            // The score moves on this side too, so both loops pay for setting it and end each step
            // on a screen with a new score.
            board->score.set(++value);
            window->setRootViewController(std::make_shared<HostingController>(BenchScreen{board}));
            runTurn();
        }
        afresh += millisecondsSince(t1) / changes;
    }
    double rounds = double(state.iterations());
    state.counters["nodes"] = double(nodes);
    state.counters["bodies_per_change"] = double(evaluated);
    state.counters["change_and_turn_ms"] = change / rounds;
    state.counters["afresh_ms"] = afresh / rounds;
    // Both sums cover the same rounds, so their quotient equals that of the averages. The test
    // avoids dividing by zero.
    state.counters["afresh_over_change"] = change > 0 ? afresh / change : 0;
    // The window goes first and the turn after it runs what that leaves queued, all while the
    // application is still the shared one.
    window.reset();
    runTurn();
    platform::Application::setShared(nullptr);
}
BENCHMARK(BM_ReEvaluationAgainstBuildingAfresh)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
