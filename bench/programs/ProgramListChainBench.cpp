// The program list fetched as the app fetches it, against the same requests and import done by
// hand, side by side in one run. The local back end answers BenchProgramReply.hpp's reply, one
// level journey per program level and one monthly streak per program.
//
// Chain: NUVProgramsNetworkService's full list fetch, from the call to its completion on the main
// thread: the list, the journeys (imported), the course assets (none), the monthly streaks
// (stored), the removal of unlisted programs (none), the program import, the learner's list and
// its save, the notification.
// Baseline: the same three GETs with plain libcurl easy calls (same URLs and headers, one handle
// kept for the run), each reply parsed, then the program import called directly on one context.
//
// The store holds the reply already (the fetch a screen makes again), so both import an
// unchanged tree. Each iteration runs both, in alternating order; the counters are medians over
// the iterations: chain_ms, baseline_ms and chain_x, the ratio within each iteration.

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/foundation/JSON.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Zova/api/NUVConsole.hpp"
#include "Zova/api/NUVNetworkService.hpp"
#include "Zova/foundation/NUVCommon.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramsNetworkService.hpp"
#include "bench/programs/BenchProgramReply.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace {

using namespace benchprograms;
using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

std::string journeysReply() {
    Array journeys;
    for (int p = 1; p <= Programs; ++p)
        for (int l = 1; l <= Levels; ++l)
            journeys.push_back(Dictionary{{"programId", p}, {"levelId", levelID(p, l)}, {"storeId", Store},
                                          {"current", l == 1}, {"currentSublevelId", sublevelID(p, l, 1)},
                                          {"levelEntryDate", 1780000000000}, {"order", l},
                                          {"taskCompletions", Array{Value(Dictionary{{"id", taskID(p, 1)}})}},
                                          {"sublevelContentCompletions", Array{}}, {"workshopCompletions", Array{}}});
    return platform::JSON::write(Dictionary{{"programLevelJourneys", journeys}}).value_or("{}");
}

std::string streaksReply() {
    Array streaks;
    for (int p = 1; p <= Programs; ++p)
        streaks.push_back(Dictionary{{"programId", p}, {"taskId", taskID(p, 1)}, {"monthOfTheYear", 7}, {"count", p},
                                     {"prevCount", p - 1}, {"maxCount", p}, {"complete", false},
                                     {"docType", "MONTHLY_STREAK"}, {"modifiedDate", 1784000000000}});
    return platform::JSON::write(streaks).value_or("[]");
}

std::size_t keep(char* data, std::size_t size, std::size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

// One easy handle for the run, so that its connection stays open as the app's do.
class Easy {
public:
    explicit Easy(const platform::HTTPHeaderFields& fields) {
        for (const auto& [name, value] : fields) headers_ = curl_slist_append(headers_, (name + ": " + value).c_str());
        curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, headers_);
        curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, keep);
        curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &body_);
    }
    ~Easy() {
        curl_slist_free_all(headers_);
        curl_easy_cleanup(curl_);
    }
    Easy(const Easy&) = delete;
    Easy& operator=(const Easy&) = delete;
    platform::Value get(const std::string& url) {
        body_.clear();
        curl_easy_setopt(curl_, CURLOPT_URL, url.c_str());
        if (curl_easy_perform(curl_) != CURLE_OK) std::abort();
        auto parsed = platform::JSON::parse(body_);
        if (!parsed) std::abort();
        return *parsed;
    }

private:
    CURL* curl_ = curl_easy_init();
    curl_slist* headers_ = nullptr;
    std::string body_;
};

struct Setup {
    zova::backend::LocalBackend backend;
    std::unique_ptr<zova::NUVPersistentStore> store;
    zova::NUVPersistentStore::Context context;
    std::unique_ptr<Easy> easy;

    Setup() {
        (void)world();
        zova::NUVConsole::setSink([](zova::NUVConsole::Level, const std::string&) {});
        backend.setReply("GET", "/NUVService/program/list",
                         zova::backend::BackendReply::json(
                             platform::JSON::write(Dictionary{{"recommendations", benchProgramItems()}}).value_or("{}")));
        backend.setReply("GET", "/NUVService/program/level-journeys", zova::backend::BackendReply::json(journeysReply()));
        backend.setReply("GET", "/NUVService/streaks/monthly", zova::backend::BackendReply::json(streaksReply()));
        ::setenv(zova::NUVCommon::LocalBackendPortSetting, std::to_string(backend.port()).c_str(), 1);
        store = world().openWithLearnRecords();
        context = store->newBackgroundContext();
        easy = std::make_unique<Easy>(zova::NUVNetworkService::sharedService()->requestSerializer()->HTTPRequestHeaders());
        // The tree stored once, and every connection opened, before any timing.
        chain();
        baseline();
    }

    void chain() {
        bool done = false;
        zova::NUVProgramsNetworkService::fetchProgramsListWithProgramID(-1, -1, [&](const std::optional<platform::Error>& error) {
            if (error) std::abort();
            done = true;
        });
        if (!platform::RunLoop::main().runUntil([&] { return done; }, 120)) std::abort();
    }

    void baseline() {
        const std::string base = backend.baseURL() + "/NUVService";
        platform::Value list = easy->get(base + "/program/list");
        (void)easy->get(base + "/program/level-journeys");
        (void)easy->get(base + "/streaks/monthly?programIds=1,2,3");
        const platform::Array& items = *list["recommendations"].array();
        std::size_t programs = 0;
        context->performAndWait([&] {
            zova::NUVProgram::insertOrUpdatePrograms(items, context, store.get(), [&](const auto& imported, const auto&) {
                programs = imported ? imported->size() : 0;
            });
        });
        if (programs != static_cast<std::size_t>(Programs)) std::abort();
    }
};

void BM_ProgramListChainAgainstHandMadeFetch(benchmark::State& state) {
    static Setup* setup = new Setup();  // lives for the process: the server answers to the end
    std::vector<double> chain, baseline, ratio;
    bool chainFirst = true;
    for (auto _ : state) {
        double c = 0, b = 0;
        for (int turn = 0; turn < 2; ++turn) {
            auto start = Clock::now();
            if ((turn == 0) == chainFirst) {
                setup->chain();
                c = millisecondsSince(start);
            } else {
                setup->baseline();
                b = millisecondsSince(start);
            }
        }
        chainFirst = !chainFirst;
        chain.push_back(c);
        baseline.push_back(b);
        ratio.push_back(c / b);
    }
    state.counters["chain_ms"] = median(chain);
    state.counters["baseline_ms"] = median(baseline);
    state.counters["chain_x"] = median(ratio);
}

}  // namespace

BENCHMARK(BM_ProgramListChainAgainstHandMadeFetch)->Unit(benchmark::kMillisecond)->Iterations(7);
