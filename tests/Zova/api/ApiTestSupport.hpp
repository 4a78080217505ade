#pragma once
// One app container, one test bundle and one local back end for the whole test process (the app
// reads its environment once per process), and a signed-out session for each test. The test
// bundle names different hosts for the learner kinds and staging, all on the one loopback server:
// host and hostStaging-corp are 127.0.0.1, host-corp and hostStaging are localhost.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/runtime/RunLoop.hpp"
#include "Platform/runtime/testing/LogCapture.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/storage/Device.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Zova/api/NUVNetworkService.hpp"
#include "Zova/foundation/NUVCommon.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "tools/backend/core/LocalBackend.hpp"
#include "tests/support/SourceTree.hpp"

namespace apitest {

using zova::backend::BackendReply;
using zova::backend::LocalBackend;
using zova::backend::RecordedRequest;

struct World {
    platform::TemporaryContainer container;
    LocalBackend backend;
    World() {
        platform::Bundle::setMainPath(zovatest::sourcePath("tests/Zova/api/data/bundle"));
        ::setenv(zova::NUVCommon::LocalBackendPortSetting, std::to_string(backend.port()).c_str(), 1);
    }
};

inline World& world() {
    static World instance;
    return instance;
}

// The console's category of the log (what the request log prints).
inline constexpr const char* ConsoleCategory = "console";

inline void resetSession() {
    zova::NUVAppSession& session = zova::NUVAppSession::sharedSession();
    session.setLearnerDetails(nullptr);
    session.setViewAsSelection(nullptr);
    session.setUserSelectedAudiences(nullptr);
    session.setCorpUser(false);
    session.setPdToken(std::nullopt);
    session.setTrackingSessionID(std::nullopt);
    session.setShouldShowAnswers(false);
    session.setUserLogOutInProgress(false);
    session.setIsFirstTimeLogin(false);
    (void)platform::UserDefaults::standard().remove(zova::NUVAppSession::TrainingModeKey);
    zova::NUVAppSession::productAnalyticsHook().reset();
}

inline std::shared_ptr<zova::NUVLearnerDetails> learner(std::int64_t learnerID, std::string authToken) {
    auto details = std::make_shared<zova::NUVLearnerDetails>();
    details->learnerID = learnerID;
    details->authToken = std::move(authToken);
    return details;
}

// Runs the main loop (reachability and delayed work arrive there) until done holds.
inline bool waitFor(const std::function<bool()>& done, double seconds = 10) {
    return platform::RunLoop::main().runUntil(done, seconds);
}

class ApiTest : public ::testing::Test {
protected:
    void SetUp() override {
        world();
        resetSession();
        platform::Device::current().reset();
        backend().clearRequests();
    }
    void TearDown() override {
        // Nothing of this test may reach the next one.
        zova::NUVNetworkService::cancelAllRunningServices();
        waitFor([] { return zova::NUVNetworkService::runningServicesCount() == 0; }, 5);
        resetSession();
        // Every service answered its caller (an outcome dropped unanswered reports it).
        EXPECT_EQ(console.countContaining("", "callback"), 0u);
    }

    LocalBackend& backend() { return world().backend; }
    std::string path(const std::string& endpoint) { return zova::NUVNetworkService::appendBaseName(endpoint); }
    // The requests that reached one path.
    std::vector<RecordedRequest> requestsTo(const std::string& requestPath) {
        std::vector<RecordedRequest> found;
        for (auto& request : backend().requests())
            if (request.path == requestPath) found.push_back(request);
        return found;
    }

    platform::LogCapture console;
};

// Counts the calls of a callback, to show that every outcome arrives exactly once. A call counts
// itself after letting go of the lock: a reader that sees the count may drop the object.
struct Outcome {
    std::atomic<int> successes{0};
    std::atomic<int> failures{0};
    std::mutex mutex;
    std::optional<platform::Error> error;
    std::optional<platform::Value> reply;
    std::shared_ptr<const platform::HTTPURLResponse> response;

    int total() const { return successes + failures; }
    bool arrived() const { return total() > 0; }

    zova::NUVNetworkService::Success success() {
        return [this](const zova::NUVNetworkService::TaskPointer& task, const std::optional<platform::Value>& value) {
            {
                std::lock_guard lock(mutex);
                reply = value;
                if (task) response = task->response();
            }
            ++successes;
        };
    }
    zova::NUVNetworkService::Failure failure() {
        return [this](const zova::NUVNetworkService::TaskPointer& task, const platform::Error& value) {
            {
                std::lock_guard lock(mutex);
                error = value;
                if (task) response = task->response();
            }
            ++failures;
        };
    }
};

}  // namespace apitest
