// A configured recorder, console off: 10,000 logging calls until the last record is in its log
// file, beside the raw JSON library writing the same completed attribute maps (made before the
// clock starts) as pretty JSON appended with buffered writes to one file (counter ratio_x:
// recorder time / library-and-append time). And one upload pass of 5 MiB of finished log files
// against the local back end: packing, sending over loopback and the accepted answer's deletion.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/foundation/UUID.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Trackline/facade/Trackline.hpp"
#include "Trackline/files/AppFolder.hpp"
#include "Trackline/files/Environment.hpp"
#include "Trackline/files/UploadConfiguration.hpp"
#include "Trackline/recorder/EventRecorder.hpp"
#include "Trackline/support/AttributeMaps.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int Events = 10000;

const trackline::Attributes callerAttributes{
    {trackline::LogAttribute::evtCategory, "Button"},
    {trackline::LogAttribute::evtAction, "touchUpInside"},
    {trackline::LogAttribute::evtLabel, "Start course"},
    {trackline::LogAttribute::userId, "U12345"},
};

const char* acceptedAnswer = R"({"datas":[{"response":[{"statusCode":"10000000"}]}]})";

struct Setting {
    platform::TemporaryContainer container;
    zova::backend::LocalBackend server;
    Setting() {
        platform::UserDefaults::standard().reload();
        server.setReply("POST", trackline::Environment::UploadFilesPath,
                        zova::backend::BackendReply::json(acceptedAnswer));
        trackline::Trackline::setShowOutput(false);
    }
    std::string url() const { return server.baseURL() + trackline::Environment::UploadFilesPath; }
};

Setting& setting() {
    static Setting made;
    return made;
}

double seconds(Clock::duration elapsed) { return std::chrono::duration<double>(elapsed).count(); }

// The rounds' fastest times of both sides: on these shared machines a round is slowed now and
// then by work beside it, and the fastest is the one least disturbed.
void BM_TenThousandConfiguredLogsBesideJSONAppend(benchmark::State& state) {
    auto& here = setting();
    // No count or timer trigger within a round.
    auto configuration = std::make_shared<trackline::UploadConfiguration>(86400, 100000000);
    configuration->setUploadPath(here.url());
    const auto baseline = here.container.path() + "/baseline.log";
    int round = 0;
    double fastestLog = 1e9, fastestJSON = 1e9;
    for (auto _ : state) {
        // Each round writes a fresh application's log file, so that 10,000 records stay below the
        // file-size limit; the last round's file is sent meanwhile, off the clock.
        const std::string previous = "BenchLog" + std::to_string(round);
        trackline::Trackline::setAppInfo(
            std::make_shared<trackline::ApplicationInfo>("BenchLog" + std::to_string(++round), "b", "area", "1"));
        if (round == 1)
            trackline::Trackline::configure(configuration, {},
                                            [] { return trackline::Authentication("u", "t", std::nullopt); });
        const auto folder = trackline::AppFolder::rootFolder() + "/" + previous;
        while (std::filesystem::exists(folder + "/Upload") &&
               !(std::filesystem::is_empty(folder + "/Upload") && std::filesystem::is_empty(folder + "/Backup")))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));

        const auto logStart = Clock::now();
        for (int i = 0; i < Events; ++i) trackline::Trackline::log(trackline::EventType::action, callerAttributes);
        const double logSeconds = seconds(Clock::now() - logStart);

        // The maps the logging calls made, each with its own identifier and time stamp.
        std::vector<std::map<std::string, std::string>> maps;
        maps.reserve(Events);
        for (int i = 0; i < Events; ++i) {
            auto completed = trackline::defaultEventAttributes();
            for (const auto& [key, value] : callerAttributes) completed.insert_or_assign(key, value);
            completed.insert_or_assign(trackline::LogAttribute::evtType, "action");
            std::map<std::string, std::string> map;
            for (const auto& [key, value] : trackline::textKeyed(completed)) map.emplace(key, value);
            maps.push_back(std::move(map));
        }
        const auto jsonStart = Clock::now();
        {
            std::ofstream out(baseline, std::ios::binary | std::ios::trunc);
            for (const auto& map : maps) {
                out << nlohmann::json(map).dump(2);
                out << "jsonsplit";
            }
        }
        const double jsonSeconds = seconds(Clock::now() - jsonStart);
        state.SetIterationTime(logSeconds);
        fastestLog = std::min(fastestLog, logSeconds);
        fastestJSON = std::min(fastestJSON, jsonSeconds);
    }
    state.counters["log_ms"] = fastestLog * 1000;
    state.counters["json_append_ms"] = fastestJSON * 1000;
    state.counters["ratio_x"] = fastestLog / fastestJSON;
}
BENCHMARK(BM_TenThousandConfiguredLogsBesideJSONAppend)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_UploadPassOfFiveMiB(benchmark::State& state) {
    auto& here = setting();
    auto configuration = std::make_shared<trackline::UploadConfiguration>(86400, 10);
    configuration->setUploadPath(here.url());
    const auto info = std::make_shared<trackline::ApplicationInfo>("BenchPass", "p", "area", "1");
    auto recorder = trackline::EventRecorder::make(configuration, info,
                                                   [] { return trackline::Authentication("u", "t", std::nullopt); });
    const trackline::AppFolder folder(info);
    const std::string record = std::string(1000, 'r') + "jsonsplit";
    int stamp = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int file = 0; file < 5; ++file) {
            std::ofstream out(folder.uploadFolder() + "/01-01-2024T10-00-" + std::to_string(10 + stamp % 50) + "-" +
                                  std::to_string(100 + file) + ".log",
                              std::ios::binary);
            for (std::size_t written = 0; written < 1048576; written += record.size()) out << record;
        }
        ++stamp;
        for (int i = 0; i < 10; ++i) recorder->queue()->sync([&] { recorder->record("{}"); });
        const auto before = here.server.requests().size();
        state.ResumeTiming();
        recorder->queue()->sync([&] { recorder->record("{}"); });  // the eleventh: the pass
        while (here.server.requests().size() == before || !std::filesystem::is_empty(folder.backupFolder()))
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    recorder->queue()->sync([] {});
}
BENCHMARK(BM_UploadPassOfFiveMiB)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
