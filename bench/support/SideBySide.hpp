#pragma once
// Two ways of doing the same work timed in the same round, taking turns going first so neither
// always runs on a warm or a cold cache; the medians and the median ratio (first / second) become
// the benchmark's counters.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace benchsupport {

class SideBySide {
public:
    // Each function runs once a round and is timed as a whole.
    template <class First, class Second>
    void round(First&& first, Second&& second) {
        double firstMs = 0, secondMs = 0;
        auto runFirst = [&] { firstMs = timed(first); };
        auto runSecond = [&] { secondMs = timed(second); };
        if (firstGoesFirst_) runFirst(), runSecond();
        else runSecond(), runFirst();
        firstGoesFirst_ = !firstGoesFirst_;
        first_.push_back(firstMs);
        second_.push_back(secondMs);
        ratios_.push_back(firstMs / secondMs);
    }

    void report(benchmark::State& state, const std::string& firstName, const std::string& secondName) const {
        state.counters[firstName + "_ms"] = median(first_);
        state.counters[secondName + "_ms"] = median(second_);
        state.counters["ratio"] = median(ratios_);
    }

private:
    template <class F>
    static double timed(F& work) {
        auto start = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    static double median(std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values.empty() ? 0 : values[values.size() / 2];
    }

    bool firstGoesFirst_ = true;
    std::vector<double> first_, second_, ratios_;
};

}  // namespace benchsupport
