// The ordered Dictionary against a plain std::unordered_map<std::string, Value>, in the same run:
// inserting N distinct keys into an empty container, and looking each of the N keys up once,
// for sizes below and far above the point where the Dictionary builds its index.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "Platform/foundation/Value.hpp"

namespace {

// Two insert benchmarks and two lookup benchmarks run over identical key lists, so a pair at the
// same size differs only in its container. The keys are made before the timed loop. Inserting
// makes a new container in each iteration, so growing it and destroying it are timed too; looking
// up fills one container beforehand and times only the searches, all of which hit. Rates are
// reported per key, so sizes can be compared.
std::vector<std::string> makeKeys(std::size_t n) {
    std::vector<std::string> keys;
    keys.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Exactly enough for a 64-bit index: 6 characters of "field.", up to 20 digits, 5 of
        // ".name" and the terminator make 32.
        char text[32];
        std::snprintf(text, sizeof text, "field.%zu.name", i);
        keys.emplace_back(text);
    }
    return keys;
}

void BM_DictionaryInsert(benchmark::State& state) {
    auto keys = makeKeys(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        platform::Dictionary d;
        for (std::size_t i = 0; i < keys.size(); ++i) d.set(keys[i], platform::Value(static_cast<std::int64_t>(i)));
        benchmark::DoNotOptimize(d.size());
    }
    // One item is one key: 10 iterations at N = 1024 count as 10,240 items.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_UnorderedMapInsert(benchmark::State& state) {
    auto keys = makeKeys(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::unordered_map<std::string, platform::Value> m;
        for (std::size_t i = 0; i < keys.size(); ++i) m.insert_or_assign(keys[i], platform::Value(static_cast<std::int64_t>(i)));
        benchmark::DoNotOptimize(m.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_DictionaryLookup(benchmark::State& state) {
    auto keys = makeKeys(static_cast<std::size_t>(state.range(0)));
    platform::Dictionary d;
    for (std::size_t i = 0; i < keys.size(); ++i) d.set(keys[i], platform::Value(static_cast<std::int64_t>(i)));
    for (auto _ : state) {
        // The result is handed to DoNotOptimize so that the compiler cannot drop a search whose
        // answer nobody reads.
        for (const auto& key : keys) benchmark::DoNotOptimize(d.find(key));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_UnorderedMapLookup(benchmark::State& state) {
    auto keys = makeKeys(static_cast<std::size_t>(state.range(0)));
    std::unordered_map<std::string, platform::Value> m;
    for (std::size_t i = 0; i < keys.size(); ++i) m.insert_or_assign(keys[i], platform::Value(static_cast<std::int64_t>(i)));
    for (auto _ : state) {
        for (const auto& key : keys) benchmark::DoNotOptimize(m.find(key));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void sizes(benchmark::internal::Benchmark* b) {
    // Shared by all four registrations, so each Dictionary row has a map row of the same size to
    // stand against.
    for (int n : {4, 8, 16, 64, 1024, 16384, 160000}) b->Arg(n);
}

}  // namespace

BENCHMARK(BM_DictionaryInsert)->Apply(sizes);
BENCHMARK(BM_UnorderedMapInsert)->Apply(sizes);
BENCHMARK(BM_DictionaryLookup)->Apply(sizes);
BENCHMARK(BM_UnorderedMapLookup)->Apply(sizes);

BENCHMARK_MAIN();
