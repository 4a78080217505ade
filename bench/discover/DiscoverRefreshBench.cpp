// A Discover refresh as the app runs it, against the same requests and imports done by hand, side
// by side in one run. The local back end answers 500 spotlights, 10 000 saved and 2 000 liked
// entries and a 2 000-video feed with a rating and a user rating per video.
//
// Clients: NUVDiscoverNetworkService's spotlight, saved and liked fetches and
// NUVZovaPlusNetworkService's assets-then-ratings fetch, started together, until every
// completion has come (stale deletions on the main context, imports on the background contexts).
// Baseline: the same five GETs through asynchronous libcurl (a multi handle on a thread of its
// own, the caller woken when all are in), each reply parsed, then the same imports called
// directly on one context.
//
// The store holds the replies already (the refresh a returning learner makes), so both import
// unchanged rows. Each iteration runs both, in alternating order; the counters are medians:
// clients_ms, baseline_ms and clients_x, the ratio within each iteration.

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/BenchLearner.hpp"
#include "bench/support/CurlLoop.hpp"
#include "Platform/foundation/JSON.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/api/NUVConsole.hpp"
#include "Zova/api/NUVNetworkService.hpp"
#include "Zova/discover/data/DiscoverPersistentService.hpp"
#include "Zova/discover/data/DiscoverShortVideoHooks.hpp"
#include "Zova/discover/data/NUVDiscoverEntities.hpp"
#include "Zova/discover/data/NUVDiscoverNetworkService.hpp"
#include "Zova/discover/data/NUVSpotlight.hpp"
#include "Zova/discover/data/NUVUserContentState.hpp"
#include "Zova/events/data/NUVEventEntities.hpp"
#include "Zova/foundation/NUVCommon.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/shortvideo/data/NUVShortVideoEntities.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusNetworkService.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusPersistentService.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace {

using platform::Array;
using platform::Dictionary;
using Clock = std::chrono::steady_clock;
using Discover = zova::DiscoverPersistentService;
using ShortVideos = zova::NUVZovaPlusPersistentService;

// The counts shape both the canned replies and the check at the end of baseline(), which expects
// 500 + 2000 = 2500 reported rows, so changing one here keeps the two in step.
constexpr std::int64_t Learner = 4711;
constexpr int Spotlights = 500, Saved = 10000, Liked = 2000, Videos = 2000;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}
// Sorts its own copy, so the caller's samples keep their run order. An even count gives the upper
// of the two middle values (index 2 of 4); no samples give 0.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

std::string write(const platform::Value& value) { return platform::JSON::write(value).value_or("{}"); }

std::string spotlightsReply() {
    Array items;
    for (int n = 1; n <= Spotlights; ++n)
        items.push_back(Dictionary{{"spotlightId", n}, {"entityType", "ASSET"}, {"entityId", 100000 + n},
                                   {"title", "Spotlight " + std::to_string(n)}, {"visible", true}, {"displayPosition", n},
                                   {"imageURL", "https://img.example/s/" + std::to_string(n) + ".png"},
                                   {"publishedTimestamp", 1700000000000}, {"modifiedTimestamp", 1700000000000}});
    return write(Dictionary{{"spotlights", items}});
}
// Every fifth entry is a ZOVAPLUS one, 2000 of the 10 000, and the timestamps rise by one per
// entry, so no two tie.
std::string savedReply() {
    Array items;
    for (int n = 1; n <= Saved; ++n)
        items.push_back(Dictionary{{"assetId", n}, {"principalAssetId", n}, {"sourceType", n % 5 ? "ASSET" : "ZOVAPLUS"},
                                   {"timestamp", 1700000000000 + n}});
    return write(Dictionary{{"savedContent", items}});
}
std::string likedReply() {
    Array items;
    for (int n = 1; n <= Liked; ++n)
        items.push_back(Dictionary{{"entityId", n}, {"entityPrincipalId", n}, {"entityType", "ASSET"}, {"like", true},
                                   {"timestamp", 1700000000000 + n}});
    return write(Dictionary{{"entities", items}});
}
// Asset IDs and principal asset IDs run in separate ranges: video 7 is asset 200007 and principal
// 300007. ratingsReply() keys its entries by the principal one, so the 300000 offset must stay the
// same in both functions.
std::string feedReply() {
    Array items;
    for (int n = 1; n <= Videos; ++n)
        items.push_back(Dictionary{{"assetID", 200000 + n}, {"principalAssetID", 300000 + n}, {"order", n},
                                   {"title", "Video " + std::to_string(n)}, {"partNumber", "ZP-" + std::to_string(n)},
                                   {"localeCode", "en_US"}, {"imageURL", "https://img.example/v/" + std::to_string(n) + ".png"}});
    return write(Dictionary{{"assets", items}});
}
// Both objects are keyed by the principal asset ID written as a string, one entry per video. Video
// 50 gives key "300050" with likes 0 (50 % 50), views 50, liked false (50 % 3 is 2) and viewed
// true.
std::string ratingsReply() {
    Dictionary ratings, userRatings;
    for (int n = 1; n <= Videos; ++n) {
        std::string key = std::to_string(300000 + n);
        ratings.set(key, Dictionary{{"principalId", 300000 + n}, {"likes", n % 50}, {"views", n}});
        userRatings.set(key, Dictionary{{"principalAssetID", 300000 + n}, {"liked", n % 3 == 0}, {"viewed", n % 2 == 0},
                                        {"modifiedDate", 1700000000000}});
    }
    return write(Dictionary{{"zovaPlusRatings", ratings}, {"userRatings", userRatings}});
}


// A body that is not JSON ends the process; otherwise a failed fetch could pass for a fast
// baseline.
platform::Value parsed(const std::string& body) {
    auto value = platform::JSON::parse(body);
    if (!value) std::abort();
    return *value;
}

// Holds what both sides work against, the back end and the store, plus the context and the curl
// loop that only the baseline uses. Members are built in the order written, so the container
// exists before the rest.
struct Setup {
    platform::TemporaryContainer container;
    zova::backend::LocalBackend backend;
    std::unique_ptr<zova::NUVPersistentStore> store;
    zova::NUVPersistentStore::Context context;
    std::unique_ptr<benchsupport::CurlLoop> curl;

    Setup() {
        zova::NUVConsole::setSink([](zova::NUVConsole::Level, const std::string&) {});
        benchsupport::signInBenchLearner(Learner);
        backend.setReply("GET", "/NUVService/spotlights", zova::backend::BackendReply::json(spotlightsReply()));
        backend.setReply("GET", "/NUVService/misc/saved/content", zova::backend::BackendReply::json(savedReply()));
        backend.setReply("GET", "/NUVService/misc/liked/content", zova::backend::BackendReply::json(likedReply()));
        backend.setReply("GET", "/NUVService/zovaplus", zova::backend::BackendReply::json(feedReply()));
        backend.setReply("GET", "/NUVService/zovaplus/ratings", zova::backend::BackendReply::json(ratingsReply()));
        ::setenv(zova::NUVCommon::LocalBackendPortSetting, std::to_string(backend.port()).c_str(), 1);
        // The store is built from the finished model, so the registrations come first, and a
        // refused one ends the process. The port setting above likewise has to be in the
        // environment before clients() sends its first request.
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        if (!zova::registerStoreEntities(builder) || !zova::registerLearnEntities(builder) ||
            !zova::registerEventEntities(builder) || !zova::registerShortVideoEntities(builder) ||
            !zova::registerDiscoverEntities(builder))
            std::abort();
        store = std::make_unique<zova::NUVPersistentStore>(builder);
        Discover::useStore(store.get());
        ShortVideos::useStore(store.get());
        zova::installShortVideoHooks();
        context = store->newBackgroundContext();
        curl = std::make_unique<benchsupport::CurlLoop>(zova::NUVNetworkService::sharedService()->requestSerializer()->HTTPRequestHeaders());
        // Every row stored once, and every connection opened, before any timing.
        clients();
        baseline();
    }

    // Starts the four fetches without waiting in between, then turns the main run loop until each
    // has reported; simply blocking here would hold up the work queued for the main thread. The
    // counter is a local captured by reference, which holds because the method returns only once
    // four completions are in.
    void clients() {
        std::atomic<int> done{0};
        auto count = [&done](const std::optional<platform::Error>& error) {
            if (error) std::abort();
            ++done;
        };
        zova::NUVDiscoverNetworkService::fetchSpotlightsWithCompletion(
            [&](const auto&, const std::optional<platform::Error>& error) { count(error); });
        zova::NUVDiscoverNetworkService::fetchSavedContentWithCompletion(count);
        zova::NUVDiscoverNetworkService::fetchLikedContentWithCompletion(count);
        zova::NUVZovaPlusNetworkService::fetchZovaPlusAssetsAndRatingsWithCompletion(count);
        // Four, not five: the feed and its ratings share one call and one completion. A wait that
        // gives up ends the process, so a partial refresh is not recorded as a time.
        if (!platform::RunLoop::main().runUntil([&] { return done == 4; }, 300)) std::abort();
    }

    // Parses on the calling thread, then imports in a single block on the background context.
    // performAndWait holds the caller until that block is done, so the time measured includes the
    // imports.
    void baseline() {
        const std::string base = backend.baseURL() + "/NUVService/";
        // The replies are picked out by position, so this list and the indices 0 to 4 below have
        // to change together.
        auto bodies = curl->getAll({base + "spotlights", base + "misc/saved/content", base + "misc/liked/content",
                                    base + "zovaplus", base + "zovaplus/ratings"});
        platform::Value spotlights = parsed(bodies[0]), saved = parsed(bodies[1]), liked = parsed(bodies[2]);
        platform::Value feed = parsed(bodies[3]), ratings = parsed(bodies[4]);
        std::size_t imported = 0;
        context->performAndWait([&] {
            zova::NUVSpotlight::saveFromJSON(*spotlights["spotlights"].array(), context, store.get(), context,
                                             [&](const auto& rows) { imported += rows ? rows->size() : 0; });
            zova::NUVSavedContent::saveFromJSON(*saved["savedContent"].array(), context, store.get(), context);
            zova::NUVLikedContent::saveLikedState(*liked["entities"].array(), context, store.get(), context);
            ShortVideos::saveAssets(*feed.dictionary(), std::nullopt, context, store.get(),
                                    [&](const auto& rows) { imported += rows.size(); });
            ShortVideos::saveRatings(*ratings["zovaPlusRatings"].dictionary(), context, store.get(), {});
            ShortVideos::saveUserRatings(*ratings["userRatings"].dictionary(), context, store.get(), {});
        });
        // Only the spotlight and video imports report rows, hence 500 + 2000 and nothing for
        // saved, liked or ratings. The sum is read straight after performAndWait, so it relies on
        // both callbacks having run by then.
        if (imported != static_cast<std::size_t>(Spotlights + Videos)) std::abort();
    }
};

void BM_DiscoverRefreshAgainstHandMadeFetch(benchmark::State& state) {
    // Being static, it is built once however often the library calls this function, and outside
    // the timed loop.
    static Setup* setup = new Setup();  // lives for the process: the server answers to the end
    std::vector<double> clients, baseline, ratio;
    bool clientsFirst = true;
    for (auto _ : state) {
        double c = 0, b = 0;
        for (int turn = 0; turn < 2; ++turn) {
            auto start = Clock::now();
            // With clientsFirst true, turn 0 runs the clients and turn 1 the baseline; with it
            // false, turn 0 compares true with false and runs the baseline, and turn 1 compares
            // false with false and runs the clients. So each side runs once per iteration.
            if ((turn == 0) == clientsFirst) {
                setup->clients();
                c = millisecondsSince(start);
            } else {
                setup->baseline();
                b = millisecondsSince(start);
            }
        }
        clientsFirst = !clientsFirst;
        clients.push_back(c);
        baseline.push_back(b);
        // The ratio is taken within the iteration because its two runs share the machine's state
        // at that moment. It can differ from the ratio of medians: clients 10, 20, 60 against
        // baseline 20, 10, 30 give ratios 0.5, 2, 2 and a median of 2, while both medians are 20.
        ratio.push_back(c / b);
    }
    state.counters["clients_ms"] = median(clients);
    state.counters["baseline_ms"] = median(baseline);
    state.counters["clients_x"] = median(ratio);
}

}  // namespace

// An odd count gives the median a true middle sample, index 3 of 7. The library's own time spans
// both turns, so the counters are the figures to read.
BENCHMARK(BM_DiscoverRefreshAgainstHandMadeFetch)->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK_MAIN();
