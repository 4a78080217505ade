// Eight files of 64 MiB to the local storage route, two ways in each iteration: through
// UploadManager::uploadFiles (the pre-signed URL request, the copy of each file into its upload
// folder, the stored rows and the eight PUTs in the background session, until every file was
// delivered and its row deleted), and with a plain libcurl multi handle doing the eight PUTs from
// the same files. Counters: ours_ms, curl_ms and their ratio, medians over the iterations; the
// ways take turns going first. Then the manager's peak extra memory: the growth of the process's
// peak resident set (reset before) over the resident set before, against one file.
//
// Files go to ZOVA_BENCH_FOLDER, else /dev/shm. The storage server keeps only the size and
// SHA-256 of what it reads.

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/api/NUVConsole.hpp"
#include "Zova/foundation/NUVCommon.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/upload/data/MediaUploadPersistentService.hpp"
#include "Zova/upload/data/NUVUploadEntities.hpp"
#include "Zova/upload/data/NUVUploadTask.hpp"
#include "Zova/upload/data/UploadManager.hpp"
#include "tests/support/backend/UploadRoutes.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// Compares a complete upload through the manager with bare libcurl PUTs of the same files, then
// measures how far the manager raises the process's memory peak. Both benchmarks work on one
// lazily built setup that holds the local servers, the store, the manager and the source files.
// Each manager run blocks by turning the main run loop until deliveries and stored rows both show
// the end. `main` must choose the folder and create the container before the first benchmark asks
// for the setup.
constexpr int FileCount = 8;
constexpr std::size_t FileSize = 64u << 20;
constexpr std::int64_t Link = 11;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Takes a copy, so sorting leaves the caller's samples in their order. Three values give index 1,
// the middle one; an even number gives the upper of the two middle ones, and none gives 0.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

std::string benchFolder() {
    const char* folder = std::getenv("ZOVA_BENCH_FOLDER");
    return folder && *folder ? folder : "/dev/shm";
}

// The colon is part of the match, so a longer field name with the same beginning does not count.
// `strtod` skips the padding and stops at the unit: "VmRSS:   20480 kB" gives 20480. A field that
// is not found gives 0.
double statusKilobytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0) return std::strtod(line.c_str() + field.size() + 1, nullptr);
    return 0;
}

// Writing 5 here makes Linux set the peak resident size back to the current one. The stream is
// flushed when it is destroyed on return, so the reset is in place before the caller's next
// reading.
void resetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

// The eight picked files, each in a folder of its own, written once.
std::vector<std::string> pickedFiles(const std::string& folder) {
    std::vector<std::string> paths;
    // The fixed seed gives the same bytes on every run.
    std::mt19937_64 random(7);
    for (int i = 0; i < FileCount; ++i) {
        std::string dir = folder + "/picked-" + std::to_string(i);
        (void)platform::FileManager::defaultManager().createDirectory(dir, true);
        std::string path = dir + "/file " + std::to_string(i) + ".mov";
        std::FILE* file = std::fopen(path.c_str(), "wb");
        // 2^17 words of 8 bytes make 1 MiB, so 64 passes fill a file exactly. A `FileSize` that is
        // no multiple of this block would leave the file longer than the size the uploads declare.
        std::vector<std::uint64_t> block(1 << 17);
        for (std::size_t written = 0; written < FileSize; written += block.size() * 8) {
            for (auto& word : block) word = random();
            std::fwrite(block.data(), 8, block.size(), file);
        }
        std::fclose(file);
        paths.push_back(path);
    }
    return paths;
}

struct Setup {
    // `routes` is built from `backend` and `storage`, so those two must stay declared before it:
    // members are initialised in declaration order.
    Setup() : routes(backend, storage) {
        zova::NUVConsole::setMinimumLevel(zova::NUVConsole::Level::Off);
        ::setenv(zova::NUVCommon::LocalBackendPortSetting, std::to_string(backend.port()).c_str(), 1);
        auto details = std::make_shared<zova::NUVLearnerDetails>();
        details->learnerID = 1;
        details->authToken = "bench";
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        (void)zova::registerStoreEntities(builder);
        (void)zova::registerUploadEntities(builder);
        store = std::make_unique<zova::NUVPersistentStore>(builder);
        zova::MediaUploadPersistentService::useStore(store.get());
        // The count of finished files comes only from this hook. It is atomic, so it holds
        // whichever thread runs the hook.
        zova::UploadManager::mediaUploadAlertHook().install([this] { ++delivered; });
        manager = zova::UploadManager::make(zova::UploadManager::sessionConfiguration());
        // Outside tmp: a delivered file's attach-time folder in tmp is removed with its row.
        files = pickedFiles(platform::AppContainer::documentsPath());
    }
    ~Setup() {
        manager.reset();
        zova::MediaUploadPersistentService::useStore(nullptr);
        store.reset();
        zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
    }

    // Hands over all eight files at once and turns the main run loop until they are through; a
    // false result means the wait ran out. The count must be cleared before the uploads start, or
    // deliveries from an earlier call would end the wait too soon.
    bool throughTheManager() {
        delivered = 0;
        std::vector<zova::UploadItem> items;
        for (int i = 0; i < FileCount; ++i) {
            zova::UploadItem item;
            item.fileName = "file.mov";
            item.fileSize = static_cast<std::int64_t>(FileSize);
            item.localIdentifier = "L" + std::to_string(i);
            item.localFileURL = platform::URL::fileURL(files[static_cast<std::size_t>(i)]);
            items.push_back(item);
        }
        manager->uploadFiles(items, Link, 0, nullptr);
        return platform::RunLoop::main().runUntil(
            [&] {
                // The cheap count comes first, so the store is queried only once all eight files
                // are counted. A failed fetch reads as not finished and the wait goes on. Waiting
                // for the rows to go also keeps them out of the next call, which uses the
                // identifiers L0 to L7 again.
                if (delivered < FileCount) return false;
                auto rows = store->mainObjectContext()->fetch<zova::NUVUploadTask>(platform::Fetch<zova::NUVUploadTask>());
                return rows && rows->empty();
            },
            600);
    }

    bool withCurl() {
        CURLM* multi = curl_multi_init();
        std::vector<CURL*> handles;
        std::vector<std::FILE*> opened;
        // As our URL loading does: the body goes without waiting for a 100 Continue.
        curl_slist* headers = curl_slist_append(nullptr, "Expect:");
        for (int i = 0; i < FileCount; ++i) {
            std::FILE* file = std::fopen(files[static_cast<std::size_t>(i)].c_str(), "rb");
            opened.push_back(file);
            CURL* easy = curl_easy_init();
            std::string url = storage.url("/storage/plain-" + std::to_string(i));
            curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
            curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
            // With no read callback set, libcurl reads the body from this `FILE*` with `fread`.
            // Each transfer needs its own, since the read position belongs to the stream.
            curl_easy_setopt(easy, CURLOPT_READDATA, file);
            // The option is variadic, so the value must be passed as exactly `curl_off_t`.
            curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(FileSize));
            // libcurl keeps the pointer and does not copy the list, so the one list serves all
            // eight handles and may be freed only after they are cleaned up.
            curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
            curl_multi_add_handle(multi, easy);
            handles.push_back(easy);
        }
        int running = 1;
        while (running) {
            curl_multi_perform(multi, &running);
            // Sleeps until a socket is ready or a second has passed, instead of spinning; it is
            // skipped once the last transfer is done.
            if (running) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        bool ok = true;
        for (CURL* easy : handles) {
            long status = 0;
            // A transfer that never got a response leaves the status at 0, so it fails the check
            // as well. The loop still goes on to release every handle.
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
            ok = ok && status == 200;
            curl_multi_remove_handle(multi, easy);
            curl_easy_cleanup(easy);
        }
        for (std::FILE* file : opened) std::fclose(file);
        curl_multi_cleanup(multi);
        curl_slist_free_all(headers);
        return ok;
    }

    zova::backend::LocalBackend backend;
    zovatest::StorageServer storage;
    zovatest::UploadRoutes routes;
    std::unique_ptr<zova::NUVPersistentStore> store;
    std::shared_ptr<zova::UploadManager> manager;
    std::vector<std::string> files;
    std::atomic<int> delivered{0};
};

Setup& setup() {
    // The first call builds everything and writes the 512 MiB of source files. Both benchmarks
    // call it ahead of their timed loop, so that cost stays out of the figures.
    static auto* instance = new Setup();  // lives for the run
    return *instance;
}

void BM_EightFilesOf64MiB(benchmark::State& state) {
    auto& run = setup();
    std::vector<double> ours, curl;
    bool oursFirst = true;
    for (auto _ : state) {
        for (int turn = 0; turn < 2; ++turn) {
            auto start = Clock::now();
            // True for exactly one of the two turns: with `oursFirst` true the manager runs in
            // turn 0, with it false in turn 1. Over three iterations the manager leads in the
            // first and the third.
            if (oursFirst == (turn == 0)) {
                if (!run.throughTheManager()) state.SkipWithError("the manager's uploads did not all arrive");
                ours.push_back(millisecondsSince(start));
            } else {
                if (!run.withCurl()) state.SkipWithError("a plain PUT failed");
                curl.push_back(millisecondsSince(start));
            }
        }
        oursFirst = !oursFirst;
    }
    state.counters["ours_ms"] = median(ours);
    state.counters["curl_ms"] = median(curl);
    // Divides the medians, not the paired times: 900, 1000, 1400 against 500, 800, 600 gives 1000
    // / 600, about 1.67.
    state.counters["ratio"] = median(ours) / median(curl);
}

void BM_ManagerPeakExtraMemory(benchmark::State& state) {
    auto& run = setup();
    double growth = 0;
    for (auto _ : state) {
        // The peak has to be reset before the baseline is read; otherwise a higher peak from
        // earlier work in this process would count as growth.
        resetPeak();
        double before = statusKilobytes("VmRSS");
        if (!run.throughTheManager()) state.SkipWithError("the manager's uploads did not all arrive");
        growth = statusKilobytes("VmHWM") - before;
    }
    state.counters["growth_MiB"] = growth / 1024;
    // The growth is in kB, hence the 1024: 32768 kB is 32 MiB, half of one file, and gives 0.5.
    state.counters["growth_of_one_file"] = growth * 1024 / static_cast<double>(FileSize);
}

}  // namespace

// Wall time is the measure here, because the main thread spends much of each iteration waiting for
// transfers.
BENCHMARK(BM_EightFilesOf64MiB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ManagerPeakExtraMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

int main(int argc, char** argv) {
    std::string folder = benchFolder();
    ::setenv("TMPDIR", folder.c_str(), 1);
    // Created after `TMPDIR` is set, so that it can land in the chosen folder, and kept as a local
    // of `main` so that it outlives the benchmarks.
    platform::TemporaryContainer container;
    curl_global_init(CURL_GLOBAL_DEFAULT);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    curl_global_cleanup();
    return 0;
}
