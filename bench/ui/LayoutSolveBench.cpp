// 300 list cells (and 100, to show how it grows; an image beside a column of a title and a wrapping subtitle, 16-point margins)
// laid out one under the other at 320 and then 414 points wide; then one constant changes (the
// spacing in one cell's column) and the pass re-solves incrementally, against building and
// solving the same system afresh. The ratio is what the incremental solver saves per edit.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/text/Font.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Builds the views and gathers their constraints without activating them, so that the caller can
// put activation inside or outside the timed part.
struct CellList {
    // The height is only room to spare: no cell is tied to the container's bottom, so the list's
    // length never conflicts with it.
    std::shared_ptr<platform::View> container = std::make_shared<platform::View>(platform::Rect{0, 0, 320, 100000});
    std::vector<std::shared_ptr<platform::LayoutConstraint>> constraints;
    // The same object as one entry of constraints, so a new constant set here acts on the system
    // that was activated. It stays null if the list is built with no cells.
    std::shared_ptr<platform::LayoutConstraint> edited;

    explicit CellList(int cellCount) {
        using namespace platform;
        std::shared_ptr<View> previous;
        for (int i = 0; i < cellCount; ++i) {
            auto cell = std::make_shared<View>();
            cell->setTranslatesAutoresizingMaskIntoConstraints(false);
            auto image = std::make_shared<View>();
            image->setTranslatesAutoresizingMaskIntoConstraints(false);
            auto title = std::make_shared<Label>();
            title->setFont(Font::systemFont(17));
            title->setText("Lesson " + std::to_string(i + 1));
            auto subtitle = std::make_shared<Label>();
            subtitle->setFont(Font::systemFont(15));
            // Zero lets the subtitle take as many lines as it needs, so its height follows from
            // the width and a width change means measuring it again.
            subtitle->setNumberOfLines(0);
            // Cells 0, 3, 6 and so on get the longer text, so not all subtitles wrap alike.
            subtitle->setText("Greet each customer at the fitting rooms and offer the matching accessories" +
                              std::string(i % 3 == 0 ? " before they leave the store" : ""));
            auto column = std::make_shared<StackView>(std::vector<std::shared_ptr<View>>{title, subtitle});
            column->setAxis(LayoutAxis::Vertical);
            column->setSpacing(4);
            column->setTranslatesAutoresizingMaskIntoConstraints(false);
            cell->addSubview(image);
            cell->addSubview(column);
            container->addSubview(cell);
            // Each cell hangs from the bottom of the one before, so a cell that grows pushes down
            // all the cells after it.
            auto top = previous ? cell->topAnchor().constraintEqualTo(previous->bottomAnchor())
                                : cell->topAnchor().constraintEqualTo(container->topAnchor());
            auto spacing = column->topAnchor().constraintEqualTo(cell->topAnchor(), 16);
            // The middle cell is the one edited: with 300 cells it is index 150, with 149 cells
            // below it that may have to move.
            if (i == cellCount / 2) edited = spacing;
            // Thirteen constraints a cell, 3900 for 300 cells. Across, the column gets what the
            // image and margins leave: 320 - 16 - 56 - 12 - 16 = 220 points, and 314 at a width of
            // 414. Down, the image alone needs 16 + 56 + 16 = 88 points, and a taller column makes
            // the cell higher.
            constraints.insert(constraints.end(), {
                top, spacing,
                cell->leadingAnchor().constraintEqualTo(container->leadingAnchor()),
                cell->trailingAnchor().constraintEqualTo(container->trailingAnchor()),
                image->widthAnchor().constraintEqualToConstant(56),
                image->heightAnchor().constraintEqualToConstant(56),
                image->leadingAnchor().constraintEqualTo(cell->leadingAnchor(), 16),
                image->topAnchor().constraintEqualTo(cell->topAnchor(), 16),
                image->bottomAnchor().constraintLessThanOrEqualTo(cell->bottomAnchor(), -16),
                column->leadingAnchor().constraintEqualTo(image->trailingAnchor(), 12),
                column->trailingAnchor().constraintEqualTo(cell->trailingAnchor(), -16),
                column->bottomAnchor().constraintLessThanOrEqualTo(cell->bottomAnchor(), -16),
                cell->heightAnchor().constraintEqualToConstant(0),
            });
            // This relies on the zero height being the last entry just inserted. At a low priority
            // it draws the cell down to the smallest height the two bottom limits allow; as a
            // required constraint it would contradict them. It is set before activation.
            constraints.back()->setPriority(LayoutPriority::FittingSizeLevel);
            previous = cell;
        }
    }
    // Takes the whole set out of force before the members holding the views are destroyed.
    ~CellList() { platform::LayoutConstraint::deactivate(constraints); }
};

void BM_IncrementalEditAgainstFreshSolve(benchmark::State& state) {
    int cellCount = int(state.range(0));
    auto app = std::make_shared<platform::Application>();
    platform::Application::setShared(app);
    double fresh = 0, widths = 0, edit = 0;
    for (auto _ : state) {
        // A new list each round, so that the edit below starts from 16 and is a real change.
        CellList list(cellCount);
        auto t0 = Clock::now();
        platform::LayoutConstraint::activate(list.constraints);
        list.container->layoutIfNeeded();
        // The first solve at 320 points gets no counter; it only brings the list to a solved state
        // for the two edits.
        double first = millisecondsSince(t0);
        auto t1 = Clock::now();
        list.container->setFrame({0, 0, 414, 100000});
        list.container->layoutIfNeeded();
        widths += millisecondsSince(t1);
        auto t2 = Clock::now();
        // Moves the middle cell's column from 16 to 24 points below the cell's top. The clock also
        // covers the layout pass, which brings the frames up to date.
        list.edited->setConstant(24);
        list.container->layoutIfNeeded();
        edit += millisecondsSince(t2);
        // The same system afresh: the edited constant as it is now, at 414.
        CellList again(cellCount);
        again.container->setFrame({0, 0, 414, 100000});
        // Width and constant are set before activation, so the timed part solves the final system
        // once. Creating the views stays off the clock.
        again.edited->setConstant(24);
        auto t3 = Clock::now();
        platform::LayoutConstraint::activate(again.constraints);
        again.container->layoutIfNeeded();
        fresh += millisecondsSince(t3);
        benchmark::DoNotOptimize(first);
    }
    double rounds = double(state.iterations());
    state.counters["fresh_ms"] = fresh / rounds;
    state.counters["width_change_ms"] = widths / rounds;
    state.counters["one_constant_ms"] = edit / rounds;
    state.counters["speedup"] = edit > 0 ? fresh / edit : 0;
    // Both lists are local to the loop body, so their constraints are already deactivated when the
    // shared application is cleared.
    platform::Application::setShared(nullptr);
}
// One round for each size, so every counter is a single measurement, not an average.
BENCHMARK(BM_IncrementalEditAgainstFreshSolve)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
