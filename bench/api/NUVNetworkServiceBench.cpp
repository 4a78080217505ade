// GET requests to the local back end, five ways in the same run, one layer less each time:
// through NUVNetworkService's shared service (the app's headers, the request log formatted in
// full into a sink that drops it); through the library's session manager alone (the same header
// set and the JSON reply handling; no header refresh, registry or log); as bare URL session data
// tasks of the same request; with plain libcurl used asynchronously (bench/support/CurlLoop); and with
// plain libcurl easy calls of the same requests (same URL and headers, one easy handle per
// worker, kept for the whole run so its connection stays open as the session's do). Each
// iteration sends Requests requests every way, the batches in a rotating order, so that the
// machine's drifts fall on all ways alike.
//
// Sequential: one request after the other; a batch's figure is the median time of one request.
// Concurrent: InFlight workers share the Requests requests (10 at a time); a batch's figure is
// its time divided by Requests. The counters are medians over the iterations: <way>_us; <way>_x,
// the ratio to the easy calls within each iteration; and <way>_xa, the ratio to asynchronous
// libcurl.

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <barrier>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/CurlLoop.hpp"
#include "Platform/net/HTTPSessionManager.hpp"
#include "Platform/net/URLSession.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/DispatchSemaphore.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Zova/api/NUVConsole.hpp"
#include "Zova/api/NUVNetworkService.hpp"
#include "Zova/foundation/NUVCommon.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int Requests = 100;
constexpr int InFlight = 10;
constexpr const char* Endpoint = "/NUVService/bench";

double microsecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Waits for the one callback of an asynchronous request.
using Completion = platform::DispatchSemaphore;

size_t discard(char*, size_t size, size_t count, void*) { return size * count; }

class EasyHandle {
public:
    EasyHandle(const std::string& url, const platform::HTTPHeaderFields& fields) {
        for (const auto& [name, value] : fields) headers_ = curl_slist_append(headers_, (name + ": " + value).c_str());
        curl_easy_setopt(curl_, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, headers_);
        curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, discard);
    }
    ~EasyHandle() {
        curl_slist_free_all(headers_);
        curl_easy_cleanup(curl_);
    }
    EasyHandle(const EasyHandle&) = delete;
    EasyHandle& operator=(const EasyHandle&) = delete;

    void perform() {
        if (curl_easy_perform(curl_) != CURLE_OK) std::fprintf(stderr, "curl request failed\n");
    }

private:
    CURL* curl_ = curl_easy_init();
    curl_slist* headers_ = nullptr;
};

// InFlight threads that live for the whole run; run() hands each the same job with its index.
class Crew {
public:
    Crew() {
        for (int index = 0; index < InFlight; ++index)
            threads_.emplace_back([this, index] {
                for (;;) {
                    start_.arrive_and_wait();
                    if (stopping_) return;
                    job_(index);
                    finish_.arrive_and_wait();
                }
            });
    }
    ~Crew() {
        stopping_ = true;
        start_.arrive_and_wait();
        for (auto& thread : threads_) thread.join();
    }
    void run(std::function<void(int)> job) {
        job_ = std::move(job);
        start_.arrive_and_wait();
        finish_.arrive_and_wait();
    }

private:
    std::barrier<> start_{InFlight + 1};
    std::barrier<> finish_{InFlight + 1};
    std::function<void(int)> job_;
    std::atomic<bool> stopping_{false};
    std::vector<std::thread> threads_;
};


enum Way { Service, Manager, Session, CurlAsync, Curl, Ways };
constexpr const char* WayNames[] = {"service", "manager", "session", "curl_async", "curl"};

struct Setup {
    platform::TemporaryContainer container;
    zova::backend::LocalBackend backend;
    std::shared_ptr<platform::HTTPSessionManager> manager;
    std::shared_ptr<platform::URLSession> session = platform::URLSession::sessionWithConfiguration(
        platform::URLSessionConfiguration::defaultSessionConfiguration());
    platform::URLRequest sessionRequest;
    std::vector<std::unique_ptr<EasyHandle>> handles;  // one per worker; [0] also for sequential runs
    std::unique_ptr<benchsupport::CurlLoop> curlLoop;
    std::string curlURL;
    Crew crew;

    Setup() {
        backend.setReply("GET", Endpoint, zova::backend::BackendReply::json(R"({"items":[1,2,3],"name":"bench"})"));
        ::setenv(zova::NUVCommon::LocalBackendPortSetting, std::to_string(backend.port()).c_str(), 1);
        zova::NUVConsole::setSink([](zova::NUVConsole::Level, const std::string&) {});
        auto headers = zova::NUVNetworkService::sharedService()->requestSerializer()->HTTPRequestHeaders();
        manager = platform::HTTPSessionManager::initWithBaseURL(platform::URL::parse(backend.baseURL()));
        manager->setCompletionQueue(platform::DispatchQueue::concurrent("bench.completion"));
        for (const auto& [name, value] : headers) manager->requestSerializer()->setValue(value, name);
        sessionRequest = platform::URLRequest(*platform::URL::parse(backend.baseURL() + Endpoint));
        sessionRequest.allHTTPHeaderFields = headers;
        for (int i = 0; i < InFlight; ++i)
            handles.push_back(std::make_unique<EasyHandle>(backend.baseURL() + Endpoint, headers));
        curlURL = backend.baseURL() + Endpoint;
        curlLoop = std::make_unique<benchsupport::CurlLoop>(headers);
        // Connections opened and everything made once before any timing.
        for (int way = 0; way < Ways; ++way) requestConcurrently(static_cast<Way>(way));
    }

    // One request the given way, from worker `worker`; returns when its callback ran.
    void request(Way way, int worker) {
        Completion completion;
        auto done = [&completion](const auto&...) { completion.signal(); };
        switch (way) {
        case Service:
            zova::NUVNetworkService::sharedService()->GET(Endpoint, platform::Value(), done,
                                                          [&completion](const auto&, const platform::Error& error) {
                                                              std::fprintf(stderr, "bench request failed: %s\n",
                                                                           error.localizedDescription().c_str());
                                                              completion.signal();
                                                          });
            break;
        case Manager: manager->GET(Endpoint, platform::Value(), done, done); break;
        case Session: session->dataTaskWithRequest(sessionRequest, done)->resume(); break;
        case CurlAsync: {
            benchsupport::CurlLoop::Transfer transfer;
            transfer.url = curlURL;
            transfer.keepBody = false;
            curlLoop->request(transfer);
            return;
        }
        case Curl: handles[static_cast<std::size_t>(worker)]->perform(); return;
        case Ways: return;
        }
        completion.wait();
    }

    // Requests times one way, each on the crew, InFlight at a time; returns the batch time.
    double requestConcurrently(Way way) {
        auto start = Clock::now();
        crew.run([this, way](int worker) {
            for (int i = worker; i < Requests; i += InFlight) request(way, worker);
        });
        return microsecondsSince(start);
    }
};

Setup& setup() {
    static Setup* instance = new Setup();  // kept: the crew and the back end outlive the benchmarks
    return *instance;
}

double sequentialFigure(Way way) {
    std::vector<double> times;
    for (int i = 0; i < Requests; ++i) {
        auto start = Clock::now();
        setup().request(way, 0);
        times.push_back(microsecondsSince(start));
    }
    return median(times);
}

double concurrentFigure(Way way) { return setup().requestConcurrently(way) / Requests; }

void compare(benchmark::State& state, double (*figure)(Way)) {
    setup();
    std::array<std::vector<double>, Ways> figures, ratios, asyncRatios;
    int rotation = 0;
    for (auto _ : state) {
        std::array<double, Ways> now{};
        for (int k = 0; k < Ways; ++k) {
            int way = (rotation + k) % Ways;
            now[way] = figure(static_cast<Way>(way));
        }
        ++rotation;
        for (int way = 0; way < Ways; ++way) {
            figures[way].push_back(now[way]);
            ratios[way].push_back(now[way] / now[Curl]);
            asyncRatios[way].push_back(now[way] / now[CurlAsync]);
        }
    }
    for (int way = 0; way < Ways; ++way) {
        state.counters[std::string(WayNames[way]) + "_us"] = median(figures[way]);
        if (way == Curl) continue;
        state.counters[std::string(WayNames[way]) + "_x"] = median(ratios[way]);
        if (way != CurlAsync) state.counters[std::string(WayNames[way]) + "_xa"] = median(asyncRatios[way]);
    }
    state.SetItemsProcessed(state.iterations() * Requests * Ways);
}

void BM_Sequential(benchmark::State& state) { compare(state, sequentialFigure); }
void BM_Concurrent(benchmark::State& state) { compare(state, concurrentFigure); }

// The per-request cost of handing out the shared service (the dynamic headers refreshed).
void BM_SharedServiceHandOut(benchmark::State& state) {
    setup();
    for (auto _ : state) benchmark::DoNotOptimize(zova::NUVNetworkService::sharedService());
}

}  // namespace

BENCHMARK(BM_SharedServiceHandOut);
BENCHMARK(BM_Sequential)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_Concurrent)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK_MAIN();
