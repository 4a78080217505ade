// Time to ready of the HLS set (master, video playlist, caption renditions, the first segment
// prerolled) served by the local back end under /media/stream, two ways in each iteration: a
// "zovavideo" URL whose asset's loader answers every request through a pass-through delegate on
// its own concurrent queue (the GStreamer engine reaches it over the loopback bridge), and the
// plain http URL the engine loads itself. Each way makes a fresh item and player and waits on the
// main run loop until the item leaves "unknown"; the player goes before the next. Counters:
// scheme_ms, http_ms and their ratio, medians over the iterations; the ways take turns going
// first. The sinks do not wait for the clock (no audio device is probed).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "Platform/media/gstreamer/GStreamerEngine.hpp"
#include "Platform/media/loading/AssetResourceLoader.hpp"
#include "Platform/media/loading/AssetResourceLoaderDelegate.hpp"
#include "Platform/media/loading/AssetResourceLoadingDataRequest.hpp"
#include "Platform/media/loading/AssetResourceLoadingRequest.hpp"
#include "Platform/media/player/MediaAsset.hpp"
#include "Platform/media/player/Player.hpp"
#include "Platform/media/player/PlayerItem.hpp"
#include "Platform/net/URLSession.hpp"
#include "Platform/net/URLSessionTask.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "tools/backend/MediaEndpoints.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Every request to http, the reply handed back as it came.
struct PassThrough : platform::AssetResourceLoaderDelegate, std::enable_shared_from_this<PassThrough> {
    bool shouldWaitForLoadingOfRequestedResource(
        platform::AssetResourceLoader&, const std::shared_ptr<platform::AssetResourceLoadingRequest>& request) override {
        platform::URLComponents components(request->request().url);
        components.setScheme("http");
        auto url = components.url();
        if (!url) return false;
        platform::URLRequest real(*url);
        if (auto range = request->request().valueForHTTPHeaderField("Range")) real.setValue(*range, "Range");
        platform::URLSession::sharedSession()
            ->dataTaskWithRequest(real,
                                  [request](const platform::Data& data,
                                            const std::shared_ptr<const platform::HTTPURLResponse>& response,
                                            const std::optional<platform::Error>& error) {
                                      if (error) {
                                          request->finishLoadingWithError(*error);
                                          return;
                                      }
                                      if (response) request->setResponse(response);
                                      if (auto dataRequest = request->dataRequest()) dataRequest->respondWithData(data);
                                      request->finishLoading();
                                  })
            ->resume();
        return true;
    }
};

struct Run {
    zova::backend::LocalBackend backend;
    zova::backend::MediaEndpoints media;  // the set is written to a temporary folder
    std::string authority;
    std::shared_ptr<PassThrough> delegate = std::make_shared<PassThrough>();  // loaders hold it weakly

    Run() {
        media.install(backend);
        authority = "127.0.0.1:" + std::to_string(backend.port());
    }

    // Milliseconds until the item is ready; negative when it failed or took over 20 s.
    double timeToReady(bool throughTheScheme) {
        auto asset = platform::MediaAsset::make(
            *platform::URL::parse((throughTheScheme ? "zovavideo://" : "http://") + authority + "/media/stream/demo.m3u8"));
        if (throughTheScheme)
            asset->resourceLoader()->setDelegate(delegate,
                                                 platform::DispatchQueue::concurrent("bench.media.loader"));
        auto start = Clock::now();
        auto item = platform::PlayerItem::make(asset);
        auto player = platform::Player::make(item);
        bool done = platform::RunLoop::main().runUntil(
            [&] { return item->status() != platform::PlayerItem::Status::Unknown; }, 20);
        double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        bool ready = done && item->status() == platform::PlayerItem::Status::ReadyToPlay;
        player->replaceCurrentItem(nullptr);
        while (platform::RunLoop::main().drainOnce() > 0) {
        }
        return ready ? ms : -1;
    }
};

void BM_HLSTimeToReady(benchmark::State& state) {
    auto engine = platform::GStreamerEngine::shared();
    if (!engine->isAvailable()) {
        state.SkipWithError("GStreamer is not available");
        return;
    }
    engine->setRealTimeSinks(false);
    platform::MediaEngine::setDefault(engine);
    Run run;
    // One of each first: the plug-in registry and the bridge's server start here, not in a figure.
    if (run.timeToReady(false) < 0 || run.timeToReady(true) < 0) {
        state.SkipWithError("the HLS set did not become ready");
        return;
    }
    std::vector<double> scheme, http;
    bool schemeFirst = true;
    for (auto _ : state) {
        for (int way = 0; way < 2; ++way) {
            bool throughTheScheme = (way == 0) == schemeFirst;
            double ms = run.timeToReady(throughTheScheme);
            if (ms < 0) {
                state.SkipWithError("an item did not become ready");
                return;
            }
            (throughTheScheme ? scheme : http).push_back(ms);
        }
        schemeFirst = !schemeFirst;
    }
    state.counters["scheme_ms"] = median(scheme);
    state.counters["http_ms"] = median(http);
    state.counters["ratio"] = median(scheme) / median(http);
    platform::MediaEngine::setDefault(nullptr);
}

}  // namespace

BENCHMARK(BM_HLSTimeToReady)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(15);

BENCHMARK_MAIN();
