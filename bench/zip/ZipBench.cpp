// Zip 32 log files of 2 MiB (stored, then deflated) and unzip them, with Trackline's ZIP code
// and with libzip in the same run. The heap counters show that memory does not grow with the
// size of the files.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <zip.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>

#include "Trackline/zip/FileManagerHelpers.hpp"

namespace fs = std::filesystem;
using trackline::CompressionMethod;
using trackline::FileManagerHelpers;

// Live and peak bytes of C++ heap, to show that buffers stay per chunk.
static std::atomic<std::size_t> gLive{0};
// Only operator new raises it, and each benchmark sets it back to the live count just before its
// loop.
static std::atomic<std::size_t> gPeak{0};

// Puts a header of sizeof(std::max_align_t) bytes in front of the block and keeps the requested
// size there, for operator delete to subtract. The header is that wide, not just a size_t, so that
// the returned address keeps malloc's alignment. If it is 32 bytes, a request for 100 takes 132
// from malloc and returns the address 32 bytes in; only the 100 are counted.
void* operator new(std::size_t size) {
    auto* block = static_cast<std::size_t*>(std::malloc(size + sizeof(std::max_align_t)));
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    *block = size;
    const auto live = gLive.fetch_add(size) + size;
    auto peak = gPeak.load();
    // A failed exchange loads the current peak into the local variable, so the loop ends once
    // another thread has stored a peak at least as high.
    while (live > peak && !gPeak.compare_exchange_weak(peak, live)) {
    }
    return reinterpret_cast<char*>(block) + sizeof(std::max_align_t);
}
// g++ 12 pairs the inlined replacement new with this free as a mismatch; both are ours, and the
// block was made by malloc in operator new above.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* pointer) noexcept {
    if (pointer != nullptr) {
        // Steps back over the header to the address malloc gave, the only one free accepts. The
        // size must be read before the block is freed.
        auto* block = reinterpret_cast<std::size_t*>(static_cast<char*>(pointer) - sizeof(std::max_align_t));
        gLive.fetch_sub(*block);
        std::free(block);
    }
}
#pragma GCC diagnostic pop
void operator delete(void* pointer, std::size_t) noexcept { operator delete(pointer); }

namespace {

constexpr int kFiles = 32;

const fs::path& workFolder() {
    static const fs::path folder = [] {
        // mkdtemp replaces the X characters in place, so it needs a writable string. The static
        // runs this once, and later calls get the same folder.
        std::string pattern = (fs::temp_directory_path() / "zova-zip-bench-XXXXXX").string();
        return fs::path(::mkdtemp(pattern.data()));
    }();
    return folder;
}

// folder/logs-<MiB> with 32 log files of that many MiB each.
fs::path logsOf(int mebibytes) {
    const fs::path logs = workFolder() / ("logs-" + std::to_string(mebibytes));
    if (fs::exists(logs)) {
        return logs;
    }
    fs::create_directories(logs);
    std::string text;
    for (std::size_t line = 0; text.size() < static_cast<std::size_t>(mebibytes) << 20; ++line) {
        text += "{\"type\":\"screen\",\"index\":" + std::to_string(line) + ",\"title\":\"Catalogue " +
                std::to_string(line % 311) + "\",\"duration\":" + std::to_string((line * 7919) % 10007) + "}\n";
    }
    // Cuts the last line where needed, so that each file has exactly the size report multiplies
    // by.
    text.resize(static_cast<std::size_t>(mebibytes) << 20);
    for (int i = 0; i < kFiles; ++i) {
        std::ofstream(logs / ("log-" + std::to_string(i) + ".log"), std::ios::binary) << text;
    }
    return logs;
}

void zipWithLibzip(const fs::path& logs, const fs::path& target, bool deflate) {
    int error = 0;
    zip_t* archive = zip_open(target.c_str(), ZIP_CREATE | ZIP_EXCL, &error);
    for (const auto& item : fs::directory_iterator(logs)) {
        zip_source_t* source = zip_source_file(archive, item.path().c_str(), 0, -1);
        const auto name = "logs/" + item.path().filename().string();
        const auto index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE,
                                 6);
    }
    // libzip reads, compresses and writes the added files here, not in the loop above, so the
    // close has to stay inside the timed part.
    zip_close(archive);
}

void unzipWithLibzip(const fs::path& source, const fs::path& destination) {
    int error = 0;
    zip_t* archive = zip_open(source.c_str(), ZIP_RDONLY, &error);
    static thread_local char buffer[16384];
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        const fs::path target = destination / zip_get_name(archive, static_cast<zip_uint64_t>(i), 0);
        fs::create_directories(target.parent_path());
        zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        std::FILE* out = std::fopen(target.c_str(), "wb");
        zip_int64_t n;
        // zip_fread gives 0 at the end of an entry and a negative number on an error, and both end
        // the loop. A 2 MiB entry takes at least 128 reads of 16384 bytes.
        while ((n = zip_fread(file, buffer, sizeof buffer)) > 0) {
            std::fwrite(buffer, 1, static_cast<std::size_t>(n), out);
        }
        std::fclose(out);
        zip_fclose(file);
    }
    zip_close(archive);
}

// The archive of a tree made once per method, for the unzip runs.
fs::path archiveOf(int mebibytes, bool deflate) {
    const fs::path target =
        workFolder() / ("input-" + std::to_string(mebibytes) + (deflate ? "-deflated.zip" : "-stored.zip"));
    // Trackline makes the archive for both unzip paths, so the two libraries read the same bytes.
    if (!fs::exists(target)) {
        FileManagerHelpers::zipItem(logsOf(mebibytes), target, false,
                                    deflate ? CompressionMethod::deflate : CompressionMethod::none);
    }
    return target;
}

void report(benchmark::State& state, int mebibytes) {
    // Counts the unpacked size, also for deflated archives, so that the rates compare. Ten
    // iterations over 32 files of 2 MiB give 671088640 bytes.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kFiles * (std::int64_t{mebibytes} << 20));
    state.counters["peak_heap_KiB"] = static_cast<double>(gPeak.load()) / 1024.0;
}

void zipBenchmark(benchmark::State& state, bool ours, bool deflate) {
    const int mebibytes = static_cast<int>(state.range(0));
    const fs::path logs = logsOf(mebibytes);
    const fs::path target = workFolder() / "out.zip";
    // Set only after logsOf has built its text, so that making the input does not count towards
    // the peak.
    gPeak = gLive.load();
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration must start without the archive, because zipWithLibzip opens it with
        // ZIP_EXCL, which refuses an existing file.
        fs::remove(target);
        state.ResumeTiming();
        if (ours) {
            FileManagerHelpers::zipItem(logs, target, true, deflate ? CompressionMethod::deflate : CompressionMethod::none);
        } else {
            zipWithLibzip(logs, target, deflate);
        }
    }
    report(state, mebibytes);
}

void unzipBenchmark(benchmark::State& state, bool ours, bool deflate) {
    const int mebibytes = static_cast<int>(state.range(0));
    const fs::path source = archiveOf(mebibytes, deflate);
    const fs::path destination = workFolder() / "unzipped";
    gPeak = gLive.load();
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(destination);
        state.ResumeTiming();
        if (ours) {
            FileManagerHelpers::unzipItem(source, destination);
        } else {
            unzipWithLibzip(source, destination);
        }
    }
    report(state, mebibytes);
}

void BM_ZipStored_Trackline(benchmark::State& s) { zipBenchmark(s, true, false); }
void BM_ZipStored_Libzip(benchmark::State& s) { zipBenchmark(s, false, false); }
void BM_ZipDeflated_Trackline(benchmark::State& s) { zipBenchmark(s, true, true); }
void BM_ZipDeflated_Libzip(benchmark::State& s) { zipBenchmark(s, false, true); }
void BM_UnzipStored_Trackline(benchmark::State& s) { unzipBenchmark(s, true, false); }
void BM_UnzipStored_Libzip(benchmark::State& s) { unzipBenchmark(s, false, false); }
void BM_UnzipDeflated_Trackline(benchmark::State& s) { unzipBenchmark(s, true, true); }
void BM_UnzipDeflated_Libzip(benchmark::State& s) { unzipBenchmark(s, false, true); }

// 2 MiB files as asked; 8 MiB files to show that the heap peak stays put.
#define ZIP_BENCH(name) BENCHMARK(name)->Arg(2)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()
// Each name runs with range(0) at 2 and at 8; the rates use wall time, so waiting for the disk
// counts too.
ZIP_BENCH(BM_ZipStored_Trackline);
ZIP_BENCH(BM_ZipStored_Libzip);
ZIP_BENCH(BM_ZipDeflated_Trackline);
ZIP_BENCH(BM_ZipDeflated_Libzip);
ZIP_BENCH(BM_UnzipStored_Trackline);
ZIP_BENCH(BM_UnzipStored_Libzip);
ZIP_BENCH(BM_UnzipDeflated_Trackline);
ZIP_BENCH(BM_UnzipDeflated_Libzip);

// Removes the generated files when the run ends.
struct CleanUp {
    ~CleanUp() {
        std::error_code ignored;
        fs::remove_all(workFolder(), ignored);
    }
} gCleanUp;

}  // namespace

BENCHMARK_MAIN();
