// GET requests to the local back end through NUVNetworkService's shared service, side by side with
// plain libcurl easy calls of the same requests (same URL, same header set, one reused easy
// handle per thread). Each benchmark run sends 100 requests, one after the other or 10 at a time;
// the counter "median_us" is the median time of one request.

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "Platform/net/HTTPSessionManager.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Zova/api/NUVConsole.hpp"
#include "Zova/api/NUVNetworkService.hpp"
#include "Zova/foundation/NUVCommon.hpp"
#include "tests/support/backend/LocalBackend.hpp"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int Requests = 100;
constexpr int InFlight = 10;
constexpr const char* Endpoint = "/NUVService/bench";

struct Setup {
    platform::TemporaryContainer container;
    zova::backend::LocalBackend backend;
    Setup() {
        backend.setReply("GET", Endpoint, zova::backend::BackendReply::json(R"({"items":[1,2,3],"name":"bench"})"));
        ::setenv(zova::NUVCommon::LocalBackendPortSetting, std::to_string(backend.port()).c_str(), 1);
        // The request log runs in full; only the terminal is spared.
        zova::NUVConsole::setSink([](zova::NUVConsole::Level, const std::string&) {});
    }
    std::string url() const { return backend.baseURL() + Endpoint; }
};

Setup& setup() {
    static Setup instance;
    return instance;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// One request through the app's layer; returns when its callback ran.
double serviceRequest() {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    auto start = Clock::now();
    zova::NUVNetworkService::sharedService()->GET(
        Endpoint, platform::Value(),
        [&](const auto&, const auto&) {
            std::lock_guard lock(mutex);
            finished = true;
            done.notify_one();
        },
        [&](const auto&, const platform::Error& error) {
            std::fprintf(stderr, "bench request failed: %s\n", error.localizedDescription().c_str());
            std::lock_guard lock(mutex);
            finished = true;
            done.notify_one();
        });
    std::unique_lock lock(mutex);
    done.wait(lock, [&] { return finished; });
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

size_t discard(char*, size_t size, size_t count, void*) { return size * count; }

struct EasyHandle {
    CURL* curl = curl_easy_init();
    curl_slist* headers = nullptr;
    EasyHandle() {
        for (const auto& [name, value] : zova::NUVNetworkService::sharedService()->requestSerializer()->HTTPRequestHeaders())
            headers = curl_slist_append(headers, (name + ": " + value).c_str());
        curl_easy_setopt(curl, CURLOPT_URL, setup().url().c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
    }
    ~EasyHandle() {
        curl_slist_free_all(headers);
        curl_easy_cleanup(curl);
    }
    double request() {
        auto start = Clock::now();
        if (curl_easy_perform(curl) != CURLE_OK) std::fprintf(stderr, "curl request failed\n");
        return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    }
};

// Runs `one` Requests times, InFlight threads at a time when concurrent; returns per-request times.
template <class Factory>
std::vector<double> run(bool concurrent, Factory makeWorker) {
    std::vector<double> times(Requests);
    if (!concurrent) {
        auto worker = makeWorker();
        for (int i = 0; i < Requests; ++i) times[i] = worker();
        return times;
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < InFlight; ++t)
        threads.emplace_back([&, t] {
            auto worker = makeWorker();
            for (int i = t; i < Requests; i += InFlight) times[i] = worker();
        });
    for (auto& thread : threads) thread.join();
    return times;
}

void report(benchmark::State& state, const std::vector<double>& medians) {
    state.counters["median_us"] = median(medians);
    state.SetItemsProcessed(state.iterations() * Requests);
}

void BM_NUVNetworkService(benchmark::State& state) {
    setup();
    bool concurrent = state.range(0) != 0;
    serviceRequest();  // connection and shared service made outside the timing
    std::vector<double> medians;
    for (auto _ : state) {
        auto times = run(concurrent, [] { return [] { return serviceRequest(); }; });
        medians.push_back(median(times));
    }
    report(state, medians);
}

void BM_PlainCurl(benchmark::State& state) {
    setup();
    bool concurrent = state.range(0) != 0;
    std::vector<double> medians;
    for (auto _ : state) {
        auto times = run(concurrent, [] {
            auto handle = std::make_shared<EasyHandle>();
            return [handle] { return handle->request(); };
        });
        medians.push_back(median(times));
    }
    report(state, medians);
}

// The per-request cost of handing out the shared service (the dynamic headers refreshed).
void BM_SharedServiceHandOut(benchmark::State& state) {
    setup();
    for (auto _ : state) benchmark::DoNotOptimize(zova::NUVNetworkService::sharedService());
}

// The same requests (same header set) through the library's session manager alone: no header
// refresh, registry or request log.
void BM_SessionManager(benchmark::State& state) {
    setup();
    auto manager = platform::HTTPSessionManager::initWithBaseURL(platform::URL::parse(setup().backend.baseURL()));
    manager->setCompletionQueue(platform::DispatchQueue::concurrent("bench.completion"));
    for (const auto& [name, value] : zova::NUVNetworkService::sharedService()->requestSerializer()->HTTPRequestHeaders())
        manager->requestSerializer()->setValue(value, name);
    auto one = [manager] {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        auto start = Clock::now();
        auto finish = [&] {
            std::lock_guard lock(mutex);
            finished = true;
            done.notify_one();
        };
        manager->GET(Endpoint, platform::Value(), [&](const auto&, const auto&) { finish(); },
                     [&](const auto&, const auto&) { finish(); });
        std::unique_lock lock(mutex);
        done.wait(lock, [&] { return finished; });
        return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    };
    one();
    bool concurrent = state.range(0) != 0;
    std::vector<double> medians;
    for (auto _ : state) medians.push_back(median(run(concurrent, [one] { return one; })));
    report(state, medians);
}

}  // namespace

BENCHMARK(BM_SharedServiceHandOut);
BENCHMARK(BM_SessionManager)->ArgName("concurrent")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NUVNetworkService)->ArgName("concurrent")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainCurl)->ArgName("concurrent")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
