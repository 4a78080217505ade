// The view-as search of 4 990 learners (100 pages of 50, the last one short) against the local
// back end, three ways in the same run: through NUVViewAsLearnerNetworkService (each page asked
// for from the previous page's completion, read into its record and posted) until the last
// page's notification; the same 100 GETs one after another with plain libcurl used
// asynchronously (a multi handle on a thread of its own, the caller woken), each reply parsed
// with the same JSON library; and the same with libcurl easy calls. The ways take turns within
// each iteration; the counters are medians: <way>_ms for one whole search, <way>_xa the ratio to
// asynchronous libcurl, <way>_x the ratio to the easy calls.

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/CurlLoop.hpp"
#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/Text.hpp"
#include "Platform/runtime/DispatchSemaphore.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Zova/admin/data/NUVViewAsLearnerNetworkService.hpp"
#include "Zova/api/NUVConsole.hpp"
#include "Zova/api/NUVNetworkService.hpp"
#include "Zova/foundation/NUVCommon.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "tools/backend/AdminEndpoints.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using Service = zova::NUVViewAsLearnerNetworkService;
// The learners make 99 full pages and a last one of 40 at offset 4950. Pages has to stay Learners
// / 50 rounded up, as a run that takes any other number of pages is failed.
constexpr int Learners = 4990;
constexpr int Pages = 100;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Sorts its own copy, so the caller's values keep their order. An even count gives the upper of
// the two middle values (four values: index 2); no values give 0.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// libcurl may hand over one reply in several pieces, hence the append. Returning any other number
// than the bytes received would make libcurl fail the transfer.
size_t collect(char* data, size_t size, size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

std::string pageURL(const std::string& base, int page) {
    return base + "/NUVService/manual/search?offset=" + std::to_string(page * 50) + "&limit=50";
}

// The reply read as the app reads it, so both sides pay for the parse.
std::size_t learnersIn(const std::string& body) {
    // An unreadable reply, or one without a learners array, counts as 0, which the libcurl
    // searches take for a short last page. A failure before the last page therefore shows as too
    // few pages.
    auto reply = platform::JSON::parse(platform::Text::data(body));
    const platform::Array* learners = reply ? (*reply)["learners"].array() : nullptr;
    return learners ? learners->size() : 0;
}


// Ways counts the real ways and sizes the arrays. WayNames is indexed by these values, so it must
// keep the same order.
enum Way { Ours, CurlAsync, CurlEasy, Ways };
constexpr const char* WayNames[] = {"search", "curl_async", "curl"};

struct Setup {
    platform::TemporaryContainer container;
    zova::backend::LocalBackend backend;
    platform::HTTPHeaderFields headers;
    std::unique_ptr<benchsupport::CurlLoop> curlLoop;
    CURL* easy = curl_easy_init();
    curl_slist* easyHeaders = nullptr;
    std::mutex mutex;
    int pages = 0;
    bool ended = false;
    platform::DispatchSemaphore searchEnded;
    platform::NotificationCenter::Observation fetched;

    Setup() {
        platform::Array learners;
        for (int n = 1; n <= Learners; ++n)
            learners.push_back(platform::Dictionary{{"firstName", "Learner" + std::to_string(n)},
                                                    {"lastName", "Test" + std::to_string(n)},
                                                    {"emailId", "learner" + std::to_string(n) + "@zova.example"},
                                                    {"learnerID", n},
                                                    {"country", "US"},
                                                    {"active", n % 7 != 0}});
        zova::backend::AdminEndpoints(platform::Value(platform::Dictionary{{"learners", std::move(learners)}}))
            .install(backend);
        ::setenv(zova::NUVCommon::LocalBackendPortSetting, std::to_string(backend.port()).c_str(), 1);
        zova::NUVConsole::setSink([](zova::NUVConsole::Level, const std::string&) {});
        auto details = std::make_shared<zova::NUVLearnerDetails>();
        details->learnerID = 900;
        details->authToken = "bench-token";
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
        // The learner details come first, then the refresh, then the copy of the headers: both
        // libcurl ways send this one snapshot for the whole run.
        zova::NUVNetworkService::sharedService()->updateDynamicHeaders();
        headers = zova::NUVNetworkService::sharedService()->requestSerializer()->HTTPRequestHeaders();
        curlLoop = std::make_unique<benchsupport::CurlLoop>(headers);
        for (const auto& [name, value] : headers) easyHeaders = curl_slist_append(easyHeaders, (name + ": " + value).c_str());
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, easyHeaders);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, collect);
        fetched = platform::NotificationCenter::defaultCenter().observe(
            Service::UserFetchedNotification, nullptr, nullptr, [this](const platform::Notification& note) {
                // A notification without a readable end flag counts as the last one, so the
                // waiting search wakes instead of hanging.
                bool last = note.userInfo[Service::EndOfResultsKey].boolValue().value_or(true);
                {
                    std::lock_guard lock(mutex);
                    ++pages;
                }
                // Signalled after the count is raised and the lock released, so the woken search
                // finds the last page counted and need not wait for this observer's lock.
                if (last) searchEnded.signal();
            });
        // One untimed search each way, so that first-use costs such as opening connections stay
        // out of the figures.
        for (int way = 0; way < Ways; ++way) searchOnce(static_cast<Way>(way));
    }

    // One whole search; returns the pages it took.
    int searchOnce(Way way) {
        switch (way) {
        case Ours: {
            {
                // Reset before the fetch starts, or the pages of the search before would be added
                // to this one's.
                std::lock_guard lock(mutex);
                pages = 0;
            }
            Service::fetchViewAsLearnersWithAudienceID(std::nullopt, {0, Service::PageSize}, std::nullopt, std::nullopt);
            searchEnded.wait();
            std::lock_guard lock(mutex);
            return pages;
        }
        case CurlAsync:
            for (int page = 0; page < Pages; ++page) {
                benchsupport::CurlLoop::Transfer transfer;
                transfer.url = pageURL(backend.baseURL(), page);
                curlLoop->request(transfer);
                // The page with index 99 holds 40 learners, so a complete search returns 100 here;
                // the return after the loop is reached only if every page was full.
                if (learnersIn(transfer.body) < 50) return page + 1;
            }
            return Pages;
        case CurlEasy:
            for (int page = 0; page < Pages; ++page) {
                std::string body;
                std::string url = pageURL(backend.baseURL(), page);
                curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
                // The handle keeps this pointer, so it is set anew for each page's body. The URL
                // string, by contrast, is copied by libcurl.
                curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
                if (curl_easy_perform(easy) != CURLE_OK) std::fprintf(stderr, "curl request failed\n");
                if (learnersIn(body) < 50) return page + 1;
            }
            return Pages;
        case Ways: break;
        }
        return 0;
    }
};

Setup& setup() {
    static Setup* instance = new Setup();  // kept: the back end outlives the benchmark
    return *instance;
}

void BM_ViewAsSearch(benchmark::State& state) {
    Setup& run = setup();
    std::array<std::vector<double>, Ways> times;
    std::vector<double> asyncRatios, easyRatios, asyncToEasy;
    int rotation = 0;
    for (auto _ : state) {
        std::array<double, Ways> now{};
        for (int k = 0; k < Ways; ++k) {
            // The starting way moves on by one each iteration: first search, curl_async, curl;
            // then curl_async, curl, search.
            auto way = static_cast<Way>((rotation + k) % Ways);
            auto start = Clock::now();
            int pages = run.searchOnce(way);
            now[way] = millisecondsSince(start);
            // SkipWithError marks the run as failed but does not leave the function, so the rest
            // of this iteration still runs.
            if (pages != Pages) state.SkipWithError("a search did not take 100 pages");
        }
        ++rotation;
        for (int way = 0; way < Ways; ++way) times[way].push_back(now[way]);
        // Ratios are taken within one iteration, so that a slow spell of the machine bears on both
        // sides. Their median need not equal the ratio of the median times.
        asyncRatios.push_back(now[Ours] / now[CurlAsync]);
        easyRatios.push_back(now[Ours] / now[CurlEasy]);
        asyncToEasy.push_back(now[CurlAsync] / now[CurlEasy]);
    }
    for (int way = 0; way < Ways; ++way) state.counters[std::string(WayNames[way]) + "_ms"] = median(times[way]);
    state.counters["search_xa"] = median(asyncRatios);
    state.counters["search_x"] = median(easyRatios);
    state.counters["curl_async_x"] = median(asyncToEasy);
}

}  // namespace

// Wall time, since work done on other threads, such as the libcurl loop's, would be missing from
// this thread's CPU time. The time reported covers one round of all three ways; the counters tell
// them apart.
BENCHMARK(BM_ViewAsSearch)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5);
BENCHMARK_MAIN();
