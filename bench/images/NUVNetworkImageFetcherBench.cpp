// 200 images of about 50 KB from the local back end, two ways in each iteration: through
// NUVNetworkImageFetcher::fetchImageURL (queue, 20 at a time, the file written, the image decoded
// once), and with a plain libcurl multi handle running 20 transfers at a time that writes the same
// files the same way and decodes each image once. Counters: fetcher_ms, curl_ms and their ratio,
// medians over the iterations; the ways take turns going first.

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Zova/api/NUVConsole.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVPersistentService.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int Images = 200;
constexpr long Parallel = 20;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Takes its own copy, so sorting leaves the caller's order alone. An even count gives the upper of
// the two middle values: {1, 2, 3, 4} gives 3. An empty list gives 0.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// A PNG of noise, which does not compress: about 50 KB.
std::string noisePNG() {
    // The fixed seed gives the same pixels, and so the same image, on every run.
    std::mt19937 random(7);
    // Four bytes a pixel: 113 * 113 * 4 = 51,076 bytes, which is where the 50 KB comes from, as
    // noise hardly shrinks.
    platform::Data rgba(113 * 113 * 4);
    for (auto& byte : rgba) byte = static_cast<std::uint8_t>(random());
    auto png = platform::Image::withPixels(113, 113, std::move(rgba))->pngData().value_or(platform::Data{});
    return std::string(png.begin(), png.end());
}

// libcurl's write callback. It may be called several times for one body, so it appends, and it
// must return the full byte count, since any other number makes libcurl abort the transfer.
size_t collect(char* data, size_t size, size_t count, void* into) {
    static_cast<std::string*>(into)->append(data, size * count);
    return size * count;
}

// The plain way: one multi handle, at most Parallel transfers, each body written atomically and
// decoded once as it ends.
void curlMulti(const std::vector<std::string>& urls, const std::vector<std::string>& paths) {
    CURLM* multi = curl_multi_init();
    curl_multi_setopt(multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, Parallel);
    // Sized once and not resized after that: each running transfer holds a pointer to its own
    // string in here.
    std::vector<std::string> bodies(urls.size());
    std::vector<CURL*> easies(urls.size());
    std::size_t next = 0, running = 0, done = 0;
    // Tops the running transfers up to Parallel until the URLs run out. It is called once to start
    // and again after each batch of endings.
    auto add = [&] {
        while (running < static_cast<std::size_t>(Parallel) && next < urls.size()) {
            CURL* easy = curl_easy_init();
            curl_easy_setopt(easy, CURLOPT_URL, urls[next].c_str());
            curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, collect);
            curl_easy_setopt(easy, CURLOPT_WRITEDATA, &bodies[next]);
            // The index itself travels in the private pointer, so a finished handle leads back to
            // its body and its path, whatever order the transfers end in.
            curl_easy_setopt(easy, CURLOPT_PRIVATE, reinterpret_cast<void*>(next));
            curl_multi_add_handle(multi, easy);
            easies[next++] = easy;
            ++running;
        }
    };
    add();
    while (done < urls.size()) {
        int still = 0;
        // Moves every transfer on as far as it can go without blocking; the waiting is left to the
        // poll at the end of the loop.
        curl_multi_perform(multi, &still);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            void* index = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &index);
            auto i = reinterpret_cast<std::size_t>(index);
            platform::Data bytes(bodies[i].begin(), bodies[i].end());
            // Decoding comes first and decides the write, so a body that is not an image leaves no
            // file.
            if (platform::Image::imageWithData(bytes)) (void)platform::writeFileAtomically(paths[i], bytes, 0600);
            curl_multi_remove_handle(multi, message->easy_handle);
            curl_easy_cleanup(message->easy_handle);
            --running;
            ++done;
        }
        // Refills before waiting, so that freed places are not idle during the poll.
        add();
        // Wakes on socket activity, or after 100 ms at the latest. It is skipped once all are
        // done, as a last wait would be added to the measured time.
        if (done < urls.size()) curl_multi_poll(multi, nullptr, 0, 100, nullptr);
    }
    curl_multi_cleanup(multi);
}

void BM_TwoHundredImages(benchmark::State& state) {
    platform::TemporaryContainer container;
    // Keeps console output out of the timings.
    zova::NUVConsole::setMinimumLevel(zova::NUVConsole::Level::Off);
    zova::backend::LocalBackend backend;
    const std::string body = noisePNG();
    backend.setHandler("GET", "/img/*", [&body](const zova::backend::RecordedRequest&) {
        return zova::backend::BackendReply::text(body, "image/png");
    });
    auto details = std::make_shared<zova::NUVLearnerDetails>();
    details->learnerID = 1;
    details->preferredLocaleCode = "en_US";
    zova::NUVAppSession::sharedSession().setLearnerDetails(details);
    auto& fetcher = zova::NUVNetworkImageFetcher::sharedInstance();
    std::vector<std::string> urls, paths;
    for (int i = 0; i < Images; ++i) {
        urls.push_back(backend.baseURL() + "/img/" + std::to_string(i));
        // The paths come from the fetcher itself, so both ways write the same files and one
        // clean-up serves both.
        paths.push_back(*fetcher.imagePathForType(zova::NUVImageTypeEvent, i));
    }
    auto clear = [&] {
        // Results are ignored because a file may not exist yet, as on the very first turn.
        for (const auto& path : paths) (void)platform::FileManager::defaultManager().removeItem(path);
    };
    std::vector<double> ours, theirs, ratios;
    bool fetcherFirst = true;
    for (auto _ : state) {
        double fetcherTime = 0, curlTime = 0;
        for (int turn = 0; turn < 2; ++turn) {
            // Each way starts without the other's files, and the removal happens before the clock
            // starts.
            clear();
            auto start = Clock::now();
            // With fetcherFirst true, turn 0 is the fetcher and turn 1 is curl; with false, turn 0
            // is curl and turn 1 the fetcher. Each iteration therefore times both ways once.
            if ((turn == 0) == fetcherFirst) {
                std::atomic<int> completed = 0;
                for (int i = 0; i < Images; ++i)
                    fetcher.fetchImageURL(urls[i], zova::NUVImageTypeEvent, i,
                                          [&completed](const std::optional<std::int64_t>&,
                                                       const std::shared_ptr<platform::Image>&) { ++completed; });
                // Runs the main run loop until every callback has been counted, for at most 120
                // seconds.
                if (!platform::RunLoop::main().runUntil([&] { return completed == Images; }, 120))
                    state.SkipWithError("the fetcher did not finish");
                fetcherTime = millisecondsSince(start);
            } else {
                curlMulti(urls, paths);
                curlTime = millisecondsSince(start);
            }
        }
        fetcherFirst = !fetcherFirst;
        ours.push_back(fetcherTime);
        theirs.push_back(curlTime);
        // Kept per iteration, so its median need not equal the quotient of the other two medians:
        // 10/10, 20/5 and 30/20 give a median ratio of 1.5, while the medians themselves give
        // 20/10 = 2.
        ratios.push_back(fetcherTime / curlTime);
    }
    state.counters["fetcher_ms"] = median(ours);
    state.counters["curl_ms"] = median(theirs);
    state.counters["ratio"] = median(ratios);
    state.counters["image_bytes"] = static_cast<double>(body.size());
    // The session is shared and outlives this function, so the learner set above is taken out
    // again.
    zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
}

}  // namespace

// Wall time is what counts here, since much of the work is waiting for transfers. Nine iterations
// give the median a true middle value, the fifth; the fetcher goes first in five of them and curl
// in four.
BENCHMARK(BM_TwoHundredImages)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);
BENCHMARK_MAIN();
