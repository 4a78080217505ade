// Metrics capture and upload: 100 000 events captured from 8 threads with the manager not
// watching, until every record is stored (one save per event), then one run that uploads them in
// batches of 50 to the local back end over loopback. Beside it, in the same run, the same rows
// inserted straight into SQLite with one transaction per row and the store's journal mode
// (DELETE). Counters: stored events per second on both sides and their ratio (ratio_x: raw
// events/s over captured events/s, i.e. capture time / raw time), the upload's time, and the
// capture call's own time on the calling threads.
//
// The files go to ZOVA_BENCH_FOLDER, else /dev/shm when there is one: on the shared machines'
// disk every committed transaction waits ~18 ms for the disk, which would swamp both sides.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Platform/foundation/UUID.hpp"
#include "Platform/net/NetworkReachabilityManager.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/store/PersistentContainer.hpp"
#include "Zova/api/NUVReachabilityController.hpp"
#include "Zova/foundation/NUVCommon.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/telemetry/data/NUVEventUserData.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"
#include "Zova/telemetry/data/NUVMetricsEventHelper.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"
#include "tools/backend/MetricsEndpoint.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int Threads = 8;
constexpr int EventsPerThread = 12500;
// 8 × 12 500 = 100 000. The wait for storage, both checks and the raw rows all use this count, so
// changing either factor keeps them in step.
constexpr int Events = Threads * EventsPerThread;
constexpr std::int64_t Learner = 1001;

double seconds(Clock::duration elapsed) { return std::chrono::duration<double>(elapsed).count(); }

// Ends the whole process rather than skipping the benchmark, so no counters are reported from a
// run that lost events.
[[noreturn]] void fail(const char* why) {
    std::fprintf(stderr, "bench_telemetry: %s\n", why);
    std::abort();
}

// An empty variable counts as unset. Without /dev/shm either, TMPDIR is left as it was.
void useBenchFolder() {
    const char* chosen = std::getenv("ZOVA_BENCH_FOLDER");
    std::string folder = chosen && *chosen ? chosen : std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "";
    if (!folder.empty()) ::setenv("TMPDIR", folder.c_str(), 1);
}

// The surroundings of a capture: files in the bench folder, a back end that takes metrics, a
// reachable network and a signed-in learner. The container is a pointer because it may only be
// made once TMPDIR is set; a plain member would be built before the constructor's body runs.
struct Setting {
    std::unique_ptr<platform::TemporaryContainer> container;
    zova::backend::LocalBackend backend;
    zova::backend::MetricsEndpoint metrics;
    Setting() {
        useBenchFolder();
        container = std::make_unique<platform::TemporaryContainer>();
        platform::UserDefaults::standard().reload();
        ::setenv(zova::NUVCommon::LocalBackendPortSetting, std::to_string(backend.port()).c_str(), 1);
        metrics.install(backend);
        // Called for its effect, not its result: the controller exists before the status is set.
        zova::NUVReachabilityController::sharedController();
        platform::NetworkReachabilityManager::sharedManager().setStatusForTesting(
            platform::NetworkReachabilityManager::Status::ReachableViaWiFi);
        auto details = std::make_shared<zova::NUVLearnerDetails>();
        // The raw rows carry the same learner ID, so both sides store the same value.
        details->learnerID = Learner;
        details->authToken = "auth-1001";
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
    }
};

// Built on first use, inside the benchmark, rather than during static initialization, and then
// shared by every iteration.
Setting& setting() {
    static Setting made;
    return made;
}

// The rows a capture stores, made beforehand so that the raw side only inserts.
struct Row {
    // The raw insert binds these strings without copying them, so the rows have to stay in place
    // and unchanged while it runs.
    std::string uuid;
    std::string checksum;
    std::int64_t timestamp;
};

// The integer primary key is SQLite's own row key, so the table needs no second index and each
// insert writes one tree.
const char* RawSchema =
    "CREATE TABLE EventUserData (Z_PK INTEGER PRIMARY KEY, Z_ENT TEXT NOT NULL, name TEXT, timestamp INTEGER, "
    "attributes BLOB, learnerID INTEGER, sessionID TEXT, isTrainingMode INTEGER, uuid TEXT, checksum TEXT)";

// Returns the seconds spent in the insert loop alone; opening, creating the table, preparing and
// closing fall outside the clock. It expects a file that does not exist yet, as it creates the
// table itself.
double insertRaw(const std::filesystem::path& file, const std::vector<Row>& rows, const std::string& session) {
    sqlite3* db = nullptr;
    if (sqlite3_open(file.string().c_str(), &db) != SQLITE_OK) fail("cannot open the raw database");
    sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    sqlite3_exec(db, RawSchema, nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO EventUserData (Z_PK, Z_ENT, name, timestamp, attributes, learnerID, sessionID, "
                       "isTrainingMode, uuid, checksum) VALUES (?1, 'NUVEventUserData', ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
                       -1, &insert, nullptr);
    const std::string attributes = R"({"assetID":7})";
    const auto start = Clock::now();
    for (std::size_t n = 0; n < rows.size(); ++n) {
        // Takes the write lock at once. The explicit BEGIN and COMMIT around a single row make
        // each insert pay for its own journal and commit, 100 000 times in all, as one save per
        // event does on the captured side.
        if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) fail("raw BEGIN");
        // Keys run from 1 to 100 000, as n starts at 0.
        sqlite3_bind_int64(insert, 1, static_cast<std::int64_t>(n + 1));
        // SQLITE_STATIC tells SQLite not to copy, which is allowed because the literal, the
        // attributes, the session and the rows all outlive the step. It also keeps copying out of
        // the raw time.
        sqlite3_bind_text(insert, 2, "ContentViewedEvent", -1, SQLITE_STATIC);
        sqlite3_bind_int64(insert, 3, rows[n].timestamp);
        sqlite3_bind_blob(insert, 4, attributes.data(), static_cast<int>(attributes.size()), SQLITE_STATIC);
        sqlite3_bind_int64(insert, 5, Learner);
        sqlite3_bind_text(insert, 6, session.data(), static_cast<int>(session.size()), SQLITE_STATIC);
        sqlite3_bind_int(insert, 7, 0);
        sqlite3_bind_text(insert, 8, rows[n].uuid.data(), static_cast<int>(rows[n].uuid.size()), SQLITE_STATIC);
        sqlite3_bind_text(insert, 9, rows[n].checksum.data(), static_cast<int>(rows[n].checksum.size()), SQLITE_STATIC);
        if (sqlite3_step(insert) != SQLITE_DONE) fail("raw INSERT");
        // Makes the statement ready to step again. A reset keeps the bindings, which does no harm
        // here since the next turn binds all nine anew.
        sqlite3_reset(insert);
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) fail("raw COMMIT");
    }
    const double elapsed = seconds(Clock::now() - start);
    // The statement goes first, because sqlite3_close refuses to close a connection that still has
    // one.
    sqlite3_finalize(insert);
    sqlite3_close(db);
    return elapsed;
}

void BM_CaptureAndUploadBesideRawInserts(benchmark::State& state) {
    auto& here = setting();
    auto& manager = zova::NUVMetricsEventManager::sharedInstance();
    // Read once and passed to the raw rows too.
    const std::string session = zova::NUVAppSession::sharedSession().trackingSessionID();
    for (auto _ : state) {
        // A fresh store in the container for each iteration, its context the manager's.
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        // Both sets of entities go into one new model, and a failure of either ends the run.
        if (!zova::registerStoreEntities(builder) || !zova::registerTelemetryEntities(builder)) fail("model");
        auto store = std::make_unique<zova::NUVPersistentStore>(builder);
        auto context = store->persistentContainer()->newBackgroundContext();
        manager.setMetricsEventObjectContext(context);
        // An upload deletes what was accepted, so one running during the capture would make the
        // count below fall short.
        manager.stopMonitoringEventCreation();
        // Forgets the UUIDs accepted earlier, so the check after the upload sees this iteration's
        // alone.
        here.metrics.reset();

        // Counts one notification per stored event. Relaxed order is enough, as the number only
        // ends the wait; the records themselves are read through the context.
        std::atomic<int> stored{0};
        auto observation = platform::NotificationCenter::defaultCenter().observe(
            zova::NUVMetricsEventManager::NewMetricsEventsCreatedNotification, nullptr, nullptr,
            [&stored](const platform::Notification&) { stored.fetch_add(1, std::memory_order_relaxed); });

        // Capture: each thread calls as a screen would; the call only schedules the work.
        std::vector<double> callSeconds(Threads, 0);
        const platform::Dictionary attributes{{"assetID", 7}};
        const auto captureStart = Clock::now();
        {
            std::vector<std::thread> callers;
            for (int t = 0; t < Threads; ++t)
                callers.emplace_back([&, t] {
                    // Each thread times its own loop and writes only its own element, so no lock
                    // is needed; the join makes the values visible here. The thread's number is
                    // captured by value because the loop goes on changing it.
                    const auto begin = Clock::now();
                    for (int i = 0; i < EventsPerThread; ++i)
                        zova::NUVMetricsEvent::captureEvent(zova::NUVMetricsEvent::ContentViewedEvent, attributes);
                    callSeconds[t] = seconds(Clock::now() - begin);
                });
            for (auto& caller : callers) caller.join();
        }
        while (stored.load() < Events) std::this_thread::sleep_for(std::chrono::microseconds(200));
        // Runs from before the threads start until the last notification has been seen, so it
        // includes the work left over after the calls returned. The polling adds a fraction of a
        // millisecond or so.
        const double captureSeconds = seconds(Clock::now() - captureStart);
        std::size_t count = 0;
        // The context's work belongs on its own queue, so the count is made there while this
        // thread waits. A failed fetch counts as 0 and ends the run at the check.
        context->performAndWait([&] { count = context->count(platform::Fetch<zova::NUVEventUserData>()).value_or(0); });
        if (count != Events) fail("not every captured event was stored");

        // Upload: one run, batches of 50 over loopback, each deleted once accepted.
        std::atomic<bool> uploaded{false};
        const auto uploadStart = Clock::now();
        // 100 000 events in batches of 50 make 2000 requests. The main run loop turns meanwhile,
        // for at most 1800 seconds.
        manager.dispatchAllEventsWithCompletionBlock([&uploaded] { uploaded = true; });
        if (!platform::RunLoop::main().runUntil([&uploaded] { return uploaded.load(); }, 1800)) fail("upload time-out");
        const double uploadSeconds = seconds(Clock::now() - uploadStart);
        context->performAndWait([&] { count = context->count(platform::Fetch<zova::NUVEventUserData>()).value_or(0); });
        // An empty store alone would not prove delivery, as records could be deleted without being
        // sent; the endpoint must also have accepted 100 000 UUIDs.
        if (count != 0 || here.metrics.acceptedUUIDs().size() != static_cast<std::size_t>(Events))
            fail("the upload did not take every event");
        manager.stopMonitoringEventCreation();
        // The observer's block refers to the counter of this iteration, so it must not outlive it.
        observation.reset();

        // The raw side: the same rows, one transaction each.
        std::vector<Row> rows;
        rows.reserve(Events);
        for (int n = 0; n < Events; ++n) {
            // Timestamps step by one, from 1765000000000 to 1765000099999, so no two rows share
            // one.
            Row row{platform::UUID().uuidString(), {}, 1765000000000 + n};
            // The checksum is made from the row's own UUID and timestamp, so those are filled in
            // first.
            row.checksum = zova::NUVMetricsEventHelper::saltedChecksumForEvent(std::string("ContentViewedEvent"), row.uuid,
                                                                             std::to_string(row.timestamp))
                               .value_or("");
            rows.push_back(std::move(row));
        }
        const auto rawFile = std::filesystem::path(here.container->path()) / "Raw.sqlite";
        // A file left by an earlier iteration would already hold the table and the keys from 1 on.
        std::filesystem::remove(rawFile);
        const double rawSeconds = insertRaw(rawFile, rows, session);

        double callTotal = 0, callMax = 0;
        // The total adds up the threads' own times: eight threads at 0.125 s each give 1 s, a mean
        // of 10 µs per call, and a maximum of 125 ms.
        for (double s : callSeconds) callTotal += s, callMax = std::max(callMax, s);
        // Only the capture becomes the benchmark's time; the upload and the raw inserts appear
        // just as counters.
        state.SetIterationTime(captureSeconds);
        state.counters["capture_s"] = captureSeconds;
        state.counters["capture_events_per_s"] = Events / captureSeconds;
        state.counters["raw_s"] = rawSeconds;
        state.counters["raw_events_per_s"] = Events / rawSeconds;
        // Above 1 the capture is the slower side: 20 s against 5 s gives 4, the same as 20 000
        // over 5000 events per second.
        state.counters["ratio_x"] = captureSeconds / rawSeconds;
        state.counters["upload_s"] = uploadSeconds;
        state.counters["call_mean_us"] = callTotal / Events * 1e6;
        state.counters["call_thread_max_ms"] = callMax * 1000;

        // The manager lets go of the context before the context and then the store are released,
        // so it is not left holding one whose store is gone.
        manager.setMetricsEventObjectContext(nullptr);
        context.reset();
        store.reset();
    }
}
// Manual time goes with the SetIterationTime call above. The counters are assigned, not added up,
// so with more iterations they would show only the last.
BENCHMARK(BM_CaptureAndUploadBesideRawInserts)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
