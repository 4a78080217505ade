/*
 * Supplies the fixture for tests that run a real reporter against a local telemetry service. SetUp
 * creates the shared world on first use and resets the service's settings; a test then makes a
 * reporter, enables it with a configuration pointing at the local host and pumps the main loop
 * until it reports itself enabled. Reporters are listed in the fixture as they are made, so
 * TearDown can disable each one before letting it go. TestDelegate records what a reporter calls,
 * and its switches decide which operations it offers.
 */
#pragma once
// One local back end with the telemetry service for the whole test process (the app reads its
// environment's port once), a fresh container for each test, a delegate that keeps the reporter's
// log lines, and helpers to make, enable and wait for a reporter of its own.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Zova/foundation/NUVCommon.hpp"
#include "Zova/telemetry/reporter/TarvishAuthToken.hpp"
#include "Zova/telemetry/reporter/TarvishEventService.hpp"
#include "Zova/telemetry/reporter/TarvishReporter.hpp"
#include "Zova/telemetry/reporter/TarvishReporterConfig.hpp"
#include "Zova/telemetry/reporter/TarvishReporterDelegate.hpp"
#include "Zova/telemetry/reporter/TarvishReporterLocationManager.hpp"
#include "tests/support/SourceTree.hpp"
#include "tools/backend/TarvishEndpoint.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace reportertest {

using zova::backend::BackendReply;
using zova::backend::LocalBackend;
using zova::backend::RecordedRequest;
using zova::backend::TarvishEndpoint;
using Kind = zova::backend::TarvishEndpoint::Kind;

struct World {
    // Declared before the endpoint, so it has its port when the constructor body runs and the
    // routes are installed.
    LocalBackend backend;
    TarvishEndpoint tarvish;
    World() {
        platform::Bundle::setMainPath(zovatest::sourcePath("tests/Zova/telemetry/reporter/data/bundle"));
        ::setenv(zova::NUVCommon::LocalBackendPortSetting, std::to_string(backend.port()).c_str(), 1);
        tarvish.install(backend);
    }
};

// Built on first use by SetUp and kept for the rest of the process, so the port never changes
// under the app.
inline World& world() {
    static World instance;
    return instance;
}

inline bool waitFor(const std::function<bool()>& done, double seconds = 10) {
    return platform::RunLoop::main().runUntil(done, seconds);
}

// Keeps every log line; answers token requests from `tokens` when set (app-ID mode).
class TestDelegate final : public zova::TarvishReporterDelegate {
public:
    // The switches and counters are atomic because the reporter may use them off the test's
    // thread.
    std::atomic<bool> suppliesTokens{false};
    std::atomic<bool> watchesEvents{false};
    std::atomic<bool> uploadsItself{false};
    std::atomic<int> tokenRequests{0};
    std::atomic<int> recordedEvents{0};
    std::atomic<int> delegatedBatches{0};
    std::atomic<int> uploadedBatches{0};
    // The default lifetime of 3,600,000 is one hour in milliseconds.
    std::function<std::shared_ptr<zova::TarvishAuthToken>()> token = [] {
        return std::make_shared<zova::TarvishAuthToken>("t9-secret", 3'600'000);
    };
    // Neither this nor token is guarded by a lock, so set them before the reporter is enabled.
    std::optional<std::string> crashReport;

    // Stands in for optional delegate methods. The switches are read at each call, so by default
    // only log lines and finished uploads are offered.
    bool provides(Operation operation) const override {
        switch (operation) {
            case Operation::LogMessage: return true;
            case Operation::NeedsAuthToken: return suppliesTokens;
            case Operation::RecordedEvent: return watchesEvents;
            case Operation::UploadRecordedData: return uploadsItself;
            case Operation::DidUploadData: return true;
            case Operation::CrashReportForPreviousSession: return crashReport.has_value();
        }
        return false;
    }
    void needsAuthTokenByCompleting(zova::TarvishReporter&, TokenCompletion completion) override {
        ++tokenRequests;
        // Answers before returning, on the caller's thread. If token() gives null, the reporter
        // gets neither a token nor an error.
        completion(token(), std::nullopt);
    }
    void recordedEvent(zova::TarvishReporter&, const zova::TarvishReporterEvent&) override { ++recordedEvents; }
    void logMessage(zova::TarvishReporter&, const std::string& line, unsigned) override {
        std::lock_guard lock(mutex_);
        lines_.push_back(line);
    }
    std::optional<std::string> crashReportForPreviousSessionWithID(zova::TarvishReporter&, const std::string&) override {
        return crashReport;
    }
    // Only counts the batch; nothing is sent.
    void uploadRecordedData(zova::TarvishReporter&, const platform::Data&) override { ++delegatedBatches; }
    void didUploadData(zova::TarvishReporter&, const platform::Data&) override { ++uploadedBatches; }

    // Returns a copy made under the lock, so logged() and joinedLines() can go through it while
    // new lines arrive.
    std::vector<std::string> lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    bool logged(const std::string& part) const {
        for (const auto& line : lines())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

class ReporterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The container is a member and so already exists here, which lets the reload below read
        // from it.
        world();
        platform::UserDefaults::standard().reload();
        // The endpoint is shared by all tests, so its requests and settings go back to known
        // values. A test that needs others sets them in its body.
        endpoint().clear();
        endpoint().setAllowEvents(true);
        endpoint().setConfiguration("{}");
        endpoint().setJWT("jwt-1");
        delegate_ = std::make_shared<TestDelegate>();
    }
    void TearDown() override {
        // All reporters are disabled first, then the loop runs briefly so work still queued can
        // finish while they are alive.
        for (auto& reporter : reporters_) reporter->disableTarvishReporter();
        (void)waitFor([] { return false; }, 0.05);
        reporters_.clear();
        platform::Clock::shared().useSystemTime();
        platform::UserDefaults::standard().reload();
    }

    const TarvishEndpoint& endpoint() { return world().tarvish; }
    LocalBackend& backend() { return world().backend; }
    std::string host() { return world().tarvish.host(world().backend); }

    std::shared_ptr<zova::TarvishReporterConfig> config() {
        auto made = std::make_shared<zova::TarvishReporterConfig>();
        made->setCustomVIP(host());
        // High enough that a test with a few events does not upload by itself: below 20 entries
        // and 300 seconds the events stay in the reporter's current data.
        made->setNumberOfEntriesThresholdForUpload(20);
        made->setSecondsThresholdForUploadingEntries(300);
        return made;
    }
    std::shared_ptr<zova::TarvishReporter> makeReporter() {
        auto reporter = zova::TarvishReporter::make(zova::TarvishEventService::make(),
                                                    std::make_shared<zova::TarvishReporterLocationManager>());
        // Listed here so TearDown disables it; a reporter made another way would have to be
        // stopped by the test.
        reporters_.push_back(reporter);
        return reporter;
    }
    // Identifier mode, enabled once the service took the session's metadata.
    std::shared_ptr<zova::TarvishReporter> enabledReporter(std::shared_ptr<zova::TarvishReporterConfig> configuration = nullptr) {
        auto reporter = makeReporter();
        reporter->enableTarvishReporterWithTarvishID("tid-1", configuration ? configuration : config(), delegate_);
        // An expectation rather than an assertion, because the function returns a value. On a
        // time-out it prints the delegate's log and still returns the reporter.
        EXPECT_TRUE(waitFor([&] { return reporter->enabled(); })) << joinedLines();
        return reporter;
    }
    std::string joinedLines() const {
        std::string text;
        for (const auto& line : delegate_->lines()) text += line + "\n";
        return text;
    }

    platform::TemporaryContainer container_;
    std::shared_ptr<TestDelegate> delegate_;
    std::vector<std::shared_ptr<zova::TarvishReporter>> reporters_;
};

}  // namespace reportertest
