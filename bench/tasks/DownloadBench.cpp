// A learning asset's package from the local back end, two ways in each iteration: through
// NUVLearnNetworkContentFetcher::initiateLearnAssetDownload (the transfer into the package folder,
// the shared content's ETag check, the unpacking, the record, the finishing posts, until the
// completion broadcast), and with a plain libcurl multi handle (the shape of our URL loading)
// writing the archive to a file that libzip then unpacks into a folder. Counters: ours_ms,
// curl_libzip_ms and their ratio, medians over the iterations; the ways take turns going first.
//
// Then the peak memory of the download through the app for packages of 20 MB and 200 MB: the
// process's peak resident set (reset before each) and its growth over the resident set before.
//
// The back end runs in a child process, so that its copies of the packages are not this
// process's memory. Files go to ZOVA_BENCH_FOLDER, else /dev/shm. The packages hold 1 MiB files
// of noise, stored (a ZIP of noise does not compress).

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Zova/api/NUVConsole.hpp"
#include "Zova/api/NUVNetworkService.hpp"
#include "Zova/foundation/NUVCommon.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVPersistentService.hpp"
#include "Zova/tasks/NUVLearnNetworkContentFetcher.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using Fetcher = zova::NUVLearnNetworkContentFetcher;

// Asset IDs and their packages' sizes in MiB.
constexpr std::int64_t TimedAsset = 50, SmallAsset = 20, LargeAsset = 200;

int serverPort = 0;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// A stored ZIP of files of 1 MiB of noise, and a manifest without dependencies.
std::string package(int megabytes, const std::string& scratch) {
    std::string path = scratch + "/package-" + std::to_string(megabytes) + ".zip";
    int failed = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &failed);
    if (!archive) std::abort();
    std::mt19937_64 random(static_cast<unsigned>(megabytes));
    std::vector<std::string> contents;
    contents.reserve(static_cast<std::size_t>(megabytes) + 1);
    contents.push_back("{\"dependencies\":[]}");
    for (int i = 0; i < megabytes; ++i) {
        std::string bytes(1 << 20, '\0');
        for (std::size_t at = 0; at < bytes.size(); at += 8) {
            std::uint64_t word = random();
            std::memcpy(bytes.data() + at, &word, 8);
        }
        contents.push_back(std::move(bytes));
    }
    for (std::size_t i = 0; i < contents.size(); ++i) {
        std::string name = i == 0 ? "manifest.json" : "media/part-" + std::to_string(i) + ".bin";
        zip_source_t* source = zip_source_buffer(archive, contents[i].data(), contents[i].size(), 0);
        zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) std::abort();
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }
    if (zip_close(archive) != 0) std::abort();
    auto bytes = platform::readFile(path);
    (void)std::remove(path.c_str());
    if (!bytes) std::abort();
    return std::string(bytes->begin(), bytes->end());
}

// The child: the back end with the three packages and the shared content; its port goes up the
// pipe; it serves until it is killed.
[[noreturn]] void serve(int portPipe, const std::string& scratch) {
    auto packages = std::make_shared<std::map<std::string, std::string>>();
    for (std::int64_t size : {TimedAsset, SmallAsset, LargeAsset})
        (*packages)[std::to_string(size)] = package(static_cast<int>(size), scratch);
    zova::backend::LocalBackend backend;
    backend.setHandler("GET", "/NUVService/assets/download/*", [packages](const zova::backend::RecordedRequest& request) {
        auto found = packages->find(request.path.substr(request.path.rfind('/') + 1));
        if (found == packages->end()) return zova::backend::BackendReply::json("{}", 404);
        auto reply = zova::backend::BackendReply::text(found->second, "application/zip");
        reply.headers.emplace_back("Content-Disposition", "attachment; filename=\"package.zip\"");
        return reply;
    });
    const std::string shared = package(0, scratch);
    backend.setHandler("GET", "/public/shared.zip", [shared](const zova::backend::RecordedRequest&) {
        auto reply = zova::backend::BackendReply::text(shared, "application/zip");
        reply.headers.emplace_back("ETag", "\"shared-1\"");
        return reply;
    });
    int port = backend.port();
    if (::write(portPipe, &port, sizeof port) != sizeof port) std::_Exit(1);
    ::close(portPipe);
    for (;;) ::pause();
}

std::string benchFolder() {
    const char* folder = std::getenv("ZOVA_BENCH_FOLDER");
    return folder && *folder ? folder : "/dev/shm";
}

// The app's side: a signed-in learner whose learn store unpacks the package and records the
// download at once.
void setUpApp() {
    zova::NUVConsole::setMinimumLevel(zova::NUVConsole::Level::Off);
    auto details = std::make_shared<zova::NUVLearnerDetails>();
    details->learnerID = 1;
    details->authToken = "bench";
    details->preferredLocaleCode = "en_US";
    zova::NUVAppSession::sharedSession().setLearnerDetails(details);
    Fetcher::postDownloadHook().install([](std::int64_t, const std::string& path, Fetcher::StepCompletion done) {
        platform::Error error;
        if (zova::NUVPersistentService::unzipContent(path, &error)) return done(std::nullopt);
        done(error);
    });
    Fetcher::recordDownloadHook().install([](std::int64_t, std::int64_t, const std::optional<std::string>&,
                                             const std::optional<std::string>&, Fetcher::StepCompletion done) {
        done(std::nullopt);
    });
}

// One visible download to its completion; false when it failed or took too long.
bool downloadThroughTheApp(std::int64_t assetID) {
    std::atomic<int> ended{0};
    bool completed = false;
    auto& center = platform::NotificationCenter::defaultCenter();
    auto done = center.observe(Fetcher::CompletedNotification, nullptr, nullptr, [&](const platform::Notification&) {
        completed = true;
        ++ended;
    });
    auto failed = center.observe(Fetcher::FailedNotification, nullptr, nullptr, [&](const platform::Notification&) { ++ended; });
    Fetcher::Asset asset;
    asset.assetID = assetID;
    asset.principalAssetID = assetID;
    asset.assetContentType = "HTML";
    Fetcher::sharedInstance().initiateLearnAssetDownload(asset, false);
    return platform::RunLoop::main().runUntil([&] { return ended > 0; }, 300) && completed;
}

std::size_t writeToFile(char* data, std::size_t size, std::size_t count, void* file) {
    return std::fwrite(data, size, count, static_cast<std::FILE*>(file)) * size;
}

// The plain way: the archive through a multi handle into a file, then every entry out with libzip.
bool downloadWithCurlAndLibzip(const std::string& url, const std::string& folder) {
    std::string archivePath = folder + "/package.zip";
    (void)platform::FileManager::defaultManager().createDirectory(folder, true);
    std::FILE* file = std::fopen(archivePath.c_str(), "wb");
    if (!file) return false;
    CURLM* multi = curl_multi_init();
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, writeToFile);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, file);
    curl_multi_add_handle(multi, easy);
    int running = 1;
    long status = 0;
    while (running) {
        curl_multi_perform(multi, &running);
        if (running) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl_multi_remove_handle(multi, easy);
    curl_easy_cleanup(easy);
    curl_multi_cleanup(multi);
    std::fclose(file);
    if (status != 200) return false;

    int failed = 0;
    zip_t* archive = zip_open(archivePath.c_str(), ZIP_RDONLY, &failed);
    if (!archive) return false;
    std::vector<char> buffer(1 << 16);
    zip_int64_t entries = zip_get_num_entries(archive, 0);
    bool ok = true;
    for (zip_int64_t i = 0; ok && i < entries; ++i) {
        std::string name = zip_get_name(archive, static_cast<zip_uint64_t>(i), 0);
        std::string target = folder + "/" + name;
        (void)platform::FileManager::defaultManager().createDirectory(target.substr(0, target.rfind('/')), true);
        zip_file_t* entry = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        std::FILE* out = entry ? std::fopen(target.c_str(), "wb") : nullptr;
        ok = out != nullptr;
        zip_int64_t read = 0;
        while (ok && (read = zip_fread(entry, buffer.data(), buffer.size())) > 0)
            ok = std::fwrite(buffer.data(), 1, static_cast<std::size_t>(read), out) == static_cast<std::size_t>(read);
        if (read < 0) ok = false;
        if (out) std::fclose(out);
        if (entry) zip_fclose(entry);
    }
    zip_close(archive);
    (void)std::remove(archivePath.c_str());
    return ok;
}

void BM_FiftyMegabytePackage(benchmark::State& state) {
    platform::TemporaryContainer container;
    setUpApp();
    const std::string url = "http://127.0.0.1:" + std::to_string(serverPort) + "/NUVService/assets/download/" +
                            std::to_string(TimedAsset);
    const std::string plainFolder = container.path() + "/PlainDownload";
    std::vector<double> ours, theirs, ratios;
    bool appFirst = true;
    for (auto _ : state) {
        double appTime = 0, plainTime = 0;
        for (int turn = 0; turn < 2; ++turn) {
            if ((turn == 0) == appFirst) {
                Fetcher::sharedInstance().deletePreviousContent(TimedAsset);
                auto start = Clock::now();
                if (!downloadThroughTheApp(TimedAsset)) state.SkipWithError("the app's download failed");
                appTime = millisecondsSince(start);
            } else {
                (void)platform::FileManager::defaultManager().removeItem(plainFolder);
                auto start = Clock::now();
                if (!downloadWithCurlAndLibzip(url, plainFolder)) state.SkipWithError("the plain download failed");
                plainTime = millisecondsSince(start);
            }
        }
        appFirst = !appFirst;
        ours.push_back(appTime);
        theirs.push_back(plainTime);
        ratios.push_back(appTime / plainTime);
    }
    state.counters["ours_ms"] = median(ours);
    state.counters["curl_libzip_ms"] = median(theirs);
    state.counters["ratio"] = median(ratios);
    zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
}

// kB of a "Vm..." line of /proc/self/status.
double statusKilobytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0) return std::strtod(line.c_str() + field.size() + 1, nullptr);
    return 0;
}

// Starts a new peak: the peak resident set becomes the current one.
void resetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

void BM_PeakMemory20And200Megabytes(benchmark::State& state) {
    platform::TemporaryContainer container;
    setUpApp();
    double peakSmall = 0, peakLarge = 0, growthSmall = 0, growthLarge = 0;
    for (auto _ : state) {
        for (std::int64_t asset : {SmallAsset, LargeAsset}) {
            Fetcher::sharedInstance().deletePreviousContent(asset);
            resetPeak();
            double before = statusKilobytes("VmRSS");
            if (!downloadThroughTheApp(asset)) state.SkipWithError("the app's download failed");
            double peak = statusKilobytes("VmHWM");
            (asset == SmallAsset ? peakSmall : peakLarge) = peak / 1024;
            (asset == SmallAsset ? growthSmall : growthLarge) = (peak - before) / 1024;
            Fetcher::sharedInstance().deletePreviousContent(asset);
        }
    }
    state.counters["peak_20MB_MiB"] = peakSmall;
    state.counters["peak_200MB_MiB"] = peakLarge;
    state.counters["peak_ratio"] = peakLarge / peakSmall;
    state.counters["growth_20MB_MiB"] = growthSmall;
    state.counters["growth_200MB_MiB"] = growthLarge;
    zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
}

}  // namespace

BENCHMARK(BM_FiftyMegabytePackage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_PeakMemory20And200Megabytes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

int main(int argc, char** argv) {
    const std::string folder = benchFolder();
    ::setenv("TMPDIR", folder.c_str(), 1);
    // The back end first, before this process has threads of its own.
    int ports[2];
    if (::pipe(ports) != 0) return 1;
    pid_t server = ::fork();
    if (server == 0) {
        ::close(ports[0]);
        serve(ports[1], folder);
    }
    ::close(ports[1]);
    if (::read(ports[0], &serverPort, sizeof serverPort) != sizeof serverPort) return 1;
    ::close(ports[0]);
    ::setenv(zova::NUVCommon::LocalBackendPortSetting, std::to_string(serverPort).c_str(), 1);

    benchmark::Initialize(&argc, argv);
    if (!benchmark::ReportUnrecognizedArguments(argc, argv)) benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ::kill(server, SIGTERM);
    ::waitpid(server, nullptr, 0);
    return 0;
}
