// Lists, each side by side in one run on the same data:
// - the difference of two 10 000-item snapshots (100 deletes, 100 inserts and 100 moves spread
//   through) down to batch operations, against a naive difference that searches each item
//   linearly in the other list and then picks the same moves; both give the same operations;
// - the first layout and draw of a screen of a self-sizing list of 10 000 rows at an estimated
//   height, against the same screen with 50 rows;
// - scrolling that list down one screen in ten steps, against a straightforward list that measures
//   every row on each pass to place the visible ones.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/lists/diffable/SnapshotCore.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/testing/Snapshot.hpp"
#include "bench/support/PhoneWindow.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using platform::IndexPath;
using platform::ItemKey;

double millisecondsSince(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

// ---- The difference ----

struct Operations {
    std::vector<IndexPath> deleted, inserted;
    std::vector<std::pair<IndexPath, IndexPath>> moved;
    bool operator==(const Operations&) const = default;
};

Operations operationsOf(const platform::BatchUpdate& update) {
    Operations out;
    for (auto& group : update.deletedItems) out.deleted.insert(out.deleted.end(), group.paths.begin(), group.paths.end());
    for (auto& group : update.insertedItems) out.inserted.insert(out.inserted.end(), group.paths.begin(), group.paths.end());
    out.moved = update.movedItems;
    std::sort(out.deleted.begin(), out.deleted.end());
    std::sort(out.inserted.begin(), out.inserted.end());
    std::sort(out.moved.begin(), out.moved.end());
    return out;
}

// Which entries of the sequence belong to its longest increasing run (the same choice of run as
// the snapshots make, so that both sides name the same moves).
std::vector<bool> longestRun(const std::vector<std::size_t>& values) {
    std::vector<std::size_t> tails, tailIndex;
    std::vector<std::ptrdiff_t> previous(values.size(), -1);
    for (std::size_t i = 0; i < values.size(); ++i) {
        auto at = std::size_t(std::lower_bound(tails.begin(), tails.end(), values[i]) - tails.begin());
        if (at > 0) previous[i] = std::ptrdiff_t(tailIndex[at - 1]);
        if (at == tails.size()) tails.push_back(values[i]), tailIndex.push_back(i);
        else tails[at] = values[i], tailIndex[at] = i;
    }
    std::vector<bool> keep(values.size(), false);
    for (auto i = tailIndex.empty() ? std::ptrdiff_t(-1) : std::ptrdiff_t(tailIndex.back()); i >= 0; i = previous[std::size_t(i)])
        keep[std::size_t(i)] = true;
    return keep;
}

// Each item of one list looked for along the whole of the other.
Operations naiveDifference(const std::vector<ItemKey>& before, const std::vector<ItemKey>& after) {
    Operations out;
    std::vector<std::pair<std::size_t, std::size_t>> staying;  // (old row, new row)
    for (std::size_t n = 0; n < after.size(); ++n) {
        auto it = std::find(before.begin(), before.end(), after[n]);
        if (it == before.end()) out.inserted.push_back({0, n});
        else staying.emplace_back(std::size_t(it - before.begin()), n);
    }
    for (std::size_t o = 0; o < before.size(); ++o)
        if (std::find(after.begin(), after.end(), before[o]) == after.end()) out.deleted.push_back({0, o});
    std::vector<std::size_t> rows;
    for (auto& [oldRow, newRow] : staying) rows.push_back(oldRow);
    auto keep = longestRun(rows);
    for (std::size_t k = 0; k < staying.size(); ++k)
        if (!keep[k]) out.moved.push_back({{0, staying[k].first}, {0, staying[k].second}});
    std::sort(out.moved.begin(), out.moved.end());
    return out;
}

void BM_SnapshotDifferenceAgainstNaive(benchmark::State& state) {
    constexpr int count = 10'000;
    std::vector<ItemKey> before, after;
    for (int i = 0; i < count; ++i) before.push_back(ItemKey::of(i));
    // Every hundredth item deleted (those at 75); those at 25 moved half the list away; 100 new
    // ones inserted between.
    after = before;
    std::erase_if(after, [](const ItemKey& key) { return key.as<int>() % 100 == 75 || key.as<int>() % 100 == 25; });
    for (int k = 0; k < 100; ++k) {
        int item = k * 100 + 25;
        auto to = std::find(after.begin(), after.end(), ItemKey::of((item + count / 2) % count));
        after.insert(to, ItemKey::of(item));
    }
    for (int k = 0; k < 100; ++k)
        after.insert(after.begin() + std::ptrdiff_t((std::size_t(k) * 97 + 7) % after.size()), ItemKey::of(count + k));
    platform::SnapshotCore from, to;
    from.appendSections({ItemKey::of(std::string("all"))});
    from.appendItems(before, std::nullopt);
    to.appendSections({ItemKey::of(std::string("all"))});
    to.appendItems(after, std::nullopt);

    double ours = 0, naive = 0;
    Operations ourOps, naiveOps;
    for (auto _ : state) {
        auto t0 = Clock::now();
        auto update = platform::SnapshotCore::difference(from, to, platform::RowAnimation::None);
        ours += millisecondsSince(t0);
        auto t1 = Clock::now();
        naiveOps = naiveDifference(before, after);
        naive += millisecondsSince(t1);
        ourOps = operationsOf(update);
    }
    if (!(ourOps == naiveOps)) {
        state.SkipWithError("the two differences disagree");
        return;
    }
    double rounds = double(state.iterations());
    state.counters["ours_ms"] = ours / rounds;
    state.counters["naive_ms"] = naive / rounds;
    state.counters["speedup"] = ours > 0 ? naive / ours : 0;
    state.counters["deletes"] = double(ourOps.deleted.size());
    state.counters["inserts"] = double(ourOps.inserted.size());
    state.counters["moves"] = double(ourOps.moved.size());
}
BENCHMARK(BM_SnapshotDifferenceAgainstNaive)->Unit(benchmark::kMillisecond)->Iterations(5);

// ---- Realising only what shows ----

std::string lessonText(std::size_t row) {
    static const char* words[] = {"Greet", "each", "customer", "at", "the", "fitting", "rooms", "and", "offer", "accessories"};
    std::string text = "Lesson " + std::to_string(row + 1) + ":";
    for (std::size_t w = 0; w < 3 + row % 8; ++w) text += std::string(" ") + words[(row + w) % 10];
    return text;
}

class Lessons : public platform::ListViewDataSource {
public:
    explicit Lessons(std::size_t rows) : rows_(rows) {}
    std::size_t numberOfRows(platform::ListView&, std::size_t) override { return rows_; }
    std::shared_ptr<platform::ListCell> cellForRow(platform::ListView& list, const IndexPath& path) override {
        auto cell = list.dequeueReusableCell("lesson", path);
        configure(*cell, path.row);
        return cell;
    }
    static void configure(platform::ListCell& cell, std::size_t row) {
        cell.textLabel()->setText(lessonText(row));
        cell.detailTextLabel()->setText(std::to_string(3 + row % 5) + " minutes");
    }

private:
    std::size_t rows_;
};

struct Screen : benchsupport::PhoneWindow {
    std::shared_ptr<platform::ListView> list(const std::shared_ptr<Lessons>& source) {
        auto list = std::make_shared<platform::ListView>(window->bounds());
        list->setEstimatedRowHeight(60);
        list->registerCell("lesson", [] { return std::make_shared<platform::ListCell>(platform::ListCell::Style::Subtitle); });
        list->setDataSource(source);
        return list;
    }
    // Shown, laid out and drawn.
    double firstScreen(const std::shared_ptr<platform::ListView>& list) {
        auto t0 = Clock::now();
        window->setRootView(list);
        window->layoutIfNeeded();
        auto picture = platform::snapshot(*window, 1);
        benchmark::DoNotOptimize(picture);
        return millisecondsSince(t0);
    }
};

void BM_FirstScreenOfTenThousandEstimatedRowsAgainstFifty(benchmark::State& state) {
    Screen screen;
    auto many = std::make_shared<Lessons>(10'000), few = std::make_shared<Lessons>(50);
    // Fonts and glyphs warmed for both; then each goes first by turns.
    (void)screen.firstScreen(screen.list(few));
    (void)screen.firstScreen(screen.list(many));
    double manyMs = 0, fewMs = 0;
    bool fewFirst = true;
    for (auto _ : state) {
        if (fewFirst) fewMs += screen.firstScreen(screen.list(few));
        manyMs += screen.firstScreen(screen.list(many));
        if (!fewFirst) fewMs += screen.firstScreen(screen.list(few));
        fewFirst = !fewFirst;
    }
    double rounds = double(state.iterations());
    state.counters["rows10000_ms"] = manyMs / rounds;
    state.counters["rows50_ms"] = fewMs / rounds;
    state.counters["ratio"] = fewMs > 0 ? manyMs / fewMs : 0;
}
BENCHMARK(BM_FirstScreenOfTenThousandEstimatedRowsAgainstFifty)->Unit(benchmark::kMillisecond)->Iterations(10);

// The straightforward list: every pass measures every row with a prototype cell, sums the heights
// and lays out the rows in sight.
class MeasureEveryRowList {
public:
    MeasureEveryRowList(std::size_t rows, platform::Size size) : rows_(rows), size_(size) {
        for (int i = 0; i < 20; ++i) visible_.push_back(std::make_shared<platform::ListCell>(platform::ListCell::Style::Subtitle));
    }
    void pass(double offset) {
        std::vector<double> tops(rows_ + 1, 0);
        for (std::size_t r = 0; r < rows_; ++r) {
            Lessons::configure(*prototype_, r);
            tops[r + 1] = tops[r] + prototype_->systemLayoutSizeFitting({size_.width, 0}, 1000, 50).height;
        }
        auto first = std::size_t(std::upper_bound(tops.begin(), tops.end(), offset) - tops.begin()) - 1;
        for (std::size_t i = 0; i < visible_.size() && first + i < rows_ && tops[first + i] < offset + size_.height; ++i) {
            auto& cell = *visible_[i];
            Lessons::configure(cell, first + i);
            cell.setFrame({0, tops[first + i] - offset, size_.width, tops[first + i + 1] - tops[first + i]});
            cell.layoutIfNeeded();
        }
    }

private:
    std::size_t rows_;
    platform::Size size_;
    std::shared_ptr<platform::ListCell> prototype_ = std::make_shared<platform::ListCell>(platform::ListCell::Style::Subtitle);
    std::vector<std::shared_ptr<platform::ListCell>> visible_;
};

void BM_ScrollOneScreenAgainstMeasuringEveryRow(benchmark::State& state) {
    constexpr int steps = 10;
    Screen screen;
    auto source = std::make_shared<Lessons>(10'000);
    double oursMs = 0, everyRowMs = 0;
    for (auto _ : state) {
        auto list = screen.list(source);
        (void)screen.firstScreen(list);
        double height = list->bounds().height();
        double start = list->contentOffset().y;
        auto t0 = Clock::now();
        for (int s = 1; s <= steps; ++s) {
            list->setContentOffset({0, start + height * s / steps});
            list->layoutIfNeeded();
        }
        oursMs += millisecondsSince(t0);
        MeasureEveryRowList plain(10'000, list->bounds().size);
        auto t1 = Clock::now();
        for (int s = 1; s <= steps; ++s) plain.pass(height * s / steps);
        everyRowMs += millisecondsSince(t1);
    }
    double rounds = double(state.iterations());
    state.counters["ours_ms"] = oursMs / rounds;
    state.counters["every_row_ms"] = everyRowMs / rounds;
    state.counters["speedup"] = oursMs > 0 ? everyRowMs / oursMs : 0;
}
BENCHMARK(BM_ScrollOneScreenAgainstMeasuringEveryRow)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
