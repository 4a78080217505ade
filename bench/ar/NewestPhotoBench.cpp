// The newest image of a 5 000-asset photo library through a fetch (images, creation date
// descending, limit 1), against listing the same folder and stating every file to pick the newest,
// the ways alternating in one run. Files go to ZOVA_BENCH_FOLDER, else /dev/shm. The folder is left
// unchanged for a few seconds before the lookups, as a learner's library mostly is.

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "Platform/services/PhotoLibrary.hpp"
#include "Platform/ui/images/Image.hpp"

namespace {

constexpr int assetCount = 5000;
constexpr int lookupsPerRound = 20;

std::string benchFolder() {
    const char* chosen = std::getenv("ZOVA_BENCH_FOLDER");
    std::string base = chosen && *chosen ? chosen : std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string pattern = base + "/zova-bench-photos-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        std::perror("bench_ar: mkdtemp");
        std::abort();
    }
    return pattern;
}

// 5 000 small JPEGs, each a second newer than the one before; the last written after a pause so
// that its birth time is the newest too, whichever of the two the library reads.
std::string fillFolder() {
    std::string folder = benchFolder();
    auto image = platform::Image::withPixels(8, 8, platform::Data(8 * 8 * 4, 0x80));
    platform::Data jpeg = *image->jpegData(0.8);
    for (int i = 0; i < assetCount; ++i) {
        if (i == assetCount - 1) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        char name[32];
        std::snprintf(name, sizeof name, "IMG_%05d.jpg", (i * 7919) % assetCount);
        std::string path = folder + "/" + name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));
        const timespec times[2] = {{1'700'000'000 + i, 0}, {1'700'000'000 + i, 0}};
        ::utimensat(AT_FDCWD, path.c_str(), times, 0);
    }
    return folder;
}

// What an app without the index does: every entry of the folder stated, the newest modification kept.
std::string newestByStat(const std::string& folder) {
    std::string newest;
    timespec best{0, 0};
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return newest;
    int fd = ::dirfd(dir);
    while (dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        struct stat info {};
        if (::fstatat(fd, entry->d_name, &info, 0) != 0 || !S_ISREG(info.st_mode)) continue;
        if (info.st_mtim.tv_sec > best.tv_sec || (info.st_mtim.tv_sec == best.tv_sec && info.st_mtim.tv_nsec > best.tv_nsec)) {
            best = info.st_mtim;
            newest = entry->d_name;
        }
    }
    ::closedir(dir);
    return newest;
}

void BM_NewestPhotoIndexAgainstFolderScan(benchmark::State& state) {
    using platform::PhotoLibraryAuthorization;
    PhotoLibraryAuthorization::setAuthorizationStatus(PhotoLibraryAuthorization::AccessLevel::ReadWrite,
                                                      PhotoLibraryAuthorization::Status::Authorized);
    const std::string folder = fillFolder();
    platform::PhotoLibrary& library = platform::PhotoLibrary::sharedPhotoLibrary();
    library.setFolder(folder);
    platform::PhotoFetchOptions newest;
    newest.mediaType = platform::PhotoAsset::MediaType::Image;
    newest.sort = platform::PhotoFetchOptions::Sort::CreationDateDescending;
    newest.fetchLimit = 1;
    // The first fetch reads every file into the index; that is the library's start, not a lookup.
    // The library trusts a folder's time only once it is seconds old before it skips listing it, as
    // a learner's library mostly is.
    const std::size_t indexed = library.fetchAssets().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(3100));
    (void)library.fetchAssets(newest);

    double throughIndex = 0, throughStat = 0;
    bool same = true;
    for (auto _ : state) {
        std::string fromIndex, fromStat;
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < lookupsPerRound; ++i) {
            auto found = library.fetchAssets(newest);
            fromIndex = found.empty() ? std::string() : found.front().filename;
        }
        auto t1 = std::chrono::steady_clock::now();
        for (int i = 0; i < lookupsPerRound; ++i) fromStat = newestByStat(folder);
        auto t2 = std::chrono::steady_clock::now();
        same = same && !fromIndex.empty() && fromIndex == fromStat;
        throughIndex += std::chrono::duration<double, std::milli>(t1 - t0).count();
        throughStat += std::chrono::duration<double, std::milli>(t2 - t1).count();
    }
    double lookups = double(state.iterations()) * lookupsPerRound;
    state.counters["index_ms"] = throughIndex / lookups;
    state.counters["stat_ms"] = throughStat / lookups;
    // Above 1: the index is that many times faster.
    state.counters["stat_over_index"] = throughIndex > 0 ? throughStat / throughIndex : 0;
    state.counters["same_pick"] = same ? 1 : 0;
    state.counters["indexed"] = double(indexed);
    std::printf("newest photo: the index %.1f times as fast as stating the folder\n",
                throughIndex > 0 ? throughStat / throughIndex : 0);
    library.setFolder(folder + "-gone");
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_NewestPhotoIndexAgainstFolderScan)->Unit(benchmark::kMillisecond)->Iterations(25);

}  // namespace
