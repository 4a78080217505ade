// The section fetch the collection screen opens with: the 50 stored sections of one collection
// read for display (each entity's record found among the learner's 2 000 and held with its asset,
// which the screen reads next; sorted by position),
// against the same section and entry titles read with one SQLite join in display order. Both
// run in the same round, taking turns going first; the median ratio (fetch / SQLite) is the figure.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "Zova/learn/data/NUVGuidedLearningSection.hpp"
#include "bench/collections/CollectionBenchStore.hpp"
#include "bench/support/SideBySide.hpp"

namespace {

void BM_CollectionSectionFetchBesideRawSQLite(benchmark::State& state) {
    benchcollections::CollectionStore bench;
    const auto sections = bench.sections();
    benchsupport::SideBySide rounds;
    std::size_t entries = 0, rawEntries = 0;
    for (auto _ : state) {
        rounds.round(
            [&] {
                auto infos = zova::NUVGuidedLearningSection::fetchSections(sections, false);
                entries = 0;
                for (const auto& info : infos) entries += info.entities.size();
                benchmark::DoNotOptimize(infos);
            },
            [&] {
                auto rows = benchcollections::readRawSections(bench.raw);
                rawEntries = 0;
                for (const auto& row : rows) rawEntries += row.entries.size();
                benchmark::DoNotOptimize(rows);
            });
        const std::size_t expected = std::size_t(benchcollections::Sections) * benchcollections::EntriesPerSection;
        if (entries != expected || rawEntries != expected) std::abort();
    }
    rounds.report(state, "fetch", "sqlite");
    state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(BM_CollectionSectionFetchBesideRawSQLite)->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace

BENCHMARK_MAIN();
