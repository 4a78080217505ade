// GET requests to the local back end: through the platform session, and through plain libcurl
// easy calls of the same requests, in the same run. Each iteration is a batch of 100 requests;
// the counters give the median time of one request and the batch time per request.

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "Platform/net/HTTPCookieStorage.hpp"
#include "Platform/net/URLSession.hpp"
#include "tests/support/backend/LocalBackend.hpp"

namespace {

using Clock = std::chrono::steady_clock;
// Has to stay a multiple of kConcurrency: curlBatch splits it by integer division (100 / 10 = 10
// per thread), and report divides by the full number.
constexpr int kRequests = 100;
constexpr int kConcurrency = 10;

// Started on the first call and kept until the process ends, so all the benchmarks here talk to
// one server. The reply is set before the reference is handed out, so no request can arrive ahead
// of it.
zova::backend::LocalBackend& backend() {
    static zova::backend::LocalBackend* server = [] {
        auto* s = new zova::backend::LocalBackend();
        s->setReply("GET", "/bench", zova::backend::BackendReply::json(
                                         R"({"items":[{"id":1,"title":"Selling skills"},{"id":2,"title":"Products"}]})"));
        return s;
    }();
    return *server;
}

std::string benchURL() { return backend().baseURL() + "/bench"; }

// Needs at least one value. For an even count it takes the upper of the two middle ones, index 500
// of 1000.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void report(benchmark::State& state, std::vector<double>& latencies, double batchSeconds, int batches) {
    state.counters["median_us"] = median(latencies) * 1e6;
    state.counters["per_request_us"] = batchSeconds / (batches * kRequests) * 1e6;
}

std::shared_ptr<platform::URLSession> platformSession() {
    platform::URLSessionConfiguration configuration;
    configuration.httpCookieStorage = std::make_shared<platform::HTTPCookieStorage>(std::nullopt);
    return platform::URLSession::sessionWithConfiguration(configuration);
}

// Runs `count` requests through the session with at most `parallel` in flight.
void platformBatch(const std::shared_ptr<platform::URLSession>& session, int count, int parallel,
                   std::vector<double>& latencies) {
    // Guards the three counters and latencies, which the completion handlers change through
    // references to this stack frame. The frame stays valid because the function returns only once
    // finished has reached count.
    std::mutex mutex;
    std::condition_variable changed;
    int started = 0, finished = 0, inFlight = 0;
    platform::URLRequest request(*platform::URL::parse(benchURL()));
    // Held while tasks are started, and released only inside the wait. A handler therefore has to
    // run on another thread: one called from within resume would block on this mutex for good.
    std::unique_lock lock(mutex);
    while (finished < count) {
        while (started < count && inFlight < parallel) {
            ++started;
            ++inFlight;
            // Captured by value below, as each request needs its own start time.
            auto begin = Clock::now();
            session
                ->dataTaskWithRequest(request,
                                      [&, begin](const platform::Data& data, const auto&, const auto& error) {
                                          // A failed request would never be counted as finished
                                          // and the loop would wait forever, so the run ends here.
                                          if (error || data.empty()) std::abort();
                                          std::lock_guard inner(mutex);
                                          latencies.push_back(std::chrono::duration<double>(Clock::now() - begin).count());
                                          ++finished;
                                          --inFlight;
                                          // Notified with the mutex still held, so the waiting
                                          // thread can't see the last finish and destroy the
                                          // condition variable during this call.
                                          changed.notify_all();
                                      })
                ->resume();
        }
        // Needs no predicate: both loops test the counters again after a wake-up, and the lock is
        // held from that test until the wait begins, so no finish is missed.
        changed.wait(lock);
    }
}

// libcurl may deliver a body in several pieces without a terminating zero, hence the append with a
// length. Returning anything but the full size would make it fail the transfer.
size_t collect(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

// One thread's share of plain easy calls, on one reused handle.
void curlRequests(int count, std::vector<double>& latencies, std::mutex& mutex) {
    CURL* easy = curl_easy_init();
    std::string url = benchURL(), body;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
    // Keeps libcurl from using signals, which isn't suitable with several threads making
    // transfers.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    for (int i = 0; i < count; ++i) {
        // collect only appends, so without this the emptiness check below would pass on an earlier
        // reply.
        body.clear();
        auto begin = Clock::now();
        if (curl_easy_perform(easy) != CURLE_OK || body.empty()) std::abort();
        // Taken after the transfer, so the threads share the vector without queueing for their
        // requests.
        std::lock_guard lock(mutex);
        latencies.push_back(std::chrono::duration<double>(Clock::now() - begin).count());
    }
    curl_easy_cleanup(easy);
}

void curlBatch(int count, int parallel, std::vector<double>& latencies) {
    std::mutex mutex;
    std::vector<std::thread> threads;
    for (int t = 0; t < parallel; ++t)
        threads.emplace_back([&, share = count / parallel] { curlRequests(share, latencies, mutex); });
    // The threads refer to the local mutex and the caller's vector, so they must end before this
    // returns.
    for (auto& thread : threads) thread.join();
}

void BM_PlatformSequential(benchmark::State& state) {
    auto session = platformSession();
    std::vector<double> latencies;
    platformBatch(session, 5, 1, latencies);  // warm connection
    // Drops the warm-up requests, which may include the cost of connecting, from the median.
    latencies.clear();
    double total = 0;
    int batches = 0;
    for (auto _ : state) {
        auto begin = Clock::now();
        platformBatch(session, kRequests, 1, latencies);
        total += std::chrono::duration<double>(Clock::now() - begin).count();
        ++batches;
    }
    report(state, latencies, total, batches);
}

void BM_CurlSequential(benchmark::State& state) {
    std::vector<double> latencies;
    double total = 0;
    int batches = 0;
    for (auto _ : state) {
        auto begin = Clock::now();
        curlBatch(kRequests, 1, latencies);
        total += std::chrono::duration<double>(Clock::now() - begin).count();
        ++batches;
    }
    report(state, latencies, total, batches);
}

void BM_PlatformConcurrent(benchmark::State& state) {
    auto session = platformSession();
    std::vector<double> latencies;
    // Warms up with as many requests in flight as the timed batches use, so that parallel
    // connections can be open beforehand.
    platformBatch(session, kConcurrency, kConcurrency, latencies);
    latencies.clear();
    double total = 0;
    int batches = 0;
    for (auto _ : state) {
        auto begin = Clock::now();
        platformBatch(session, kRequests, kConcurrency, latencies);
        total += std::chrono::duration<double>(Clock::now() - begin).count();
        ++batches;
    }
    report(state, latencies, total, batches);
}

void BM_CurlConcurrent(benchmark::State& state) {
    std::vector<double> latencies;
    double total = 0;
    int batches = 0;
    for (auto _ : state) {
        auto begin = Clock::now();
        curlBatch(kRequests, kConcurrency, latencies);
        total += std::chrono::duration<double>(Clock::now() - begin).count();
        ++batches;
    }
    report(state, latencies, total, batches);
}

// Ten iterations of 100 requests give 1000 latencies for each median. Real time is used because
// the work runs largely on threads other than the one being timed.
BENCHMARK(BM_PlatformSequential)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(BM_CurlSequential)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(BM_PlatformConcurrent)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(BM_CurlConcurrent)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
