/*
 * Holds replies back at a local server to see how a session shares out its connections to one
 * host. Four tasks go to that server under a limit of two, and the gate both counts the requests
 * that arrive and lets replies go, so each stage is settled before the next begins. Separate
 * recorders keep apart the tasks that should succeed, the one cancelled while waiting and the one
 * sent to another server.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "Platform/net/HTTPCookieStorage.hpp"
#include "Platform/net/URLError.hpp"
#include "Platform/net/URLSession.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "tests/Platform/net/NetTestSupport.hpp"
#include "tests/support/backend/HoldGate.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace connectionlimittest {
namespace {

using zova::backend::BackendReply;
using zova::backend::LocalBackend;
using zova::backend::RecordedRequest;

// The recorder captures this, so an Ends must outlive the tasks that report to it.
struct Ends {
    std::mutex mutex;
    std::vector<std::optional<platform::Error>> errors;
    std::atomic<int> count{0};
    platform::URLSessionDataTask::Completion recorder() {
        return [this](const platform::Data&, const std::shared_ptr<const platform::HTTPURLResponse>&,
                      const std::optional<platform::Error>& error) {
            {
                std::lock_guard lock(mutex);
                errors.push_back(error);
            }
            // Raised after the error is stored: a thread that sees count > 0 can read errors[0]
            // without the lock.
            ++count;
        };
    }
};

// Resumed tasks beyond the session's limit for a host wait in the session, in the order resumed;
// a waiting task that is cancelled ends without taking a slot, and other hosts do not count.
TEST(URLSessionConnectionLimitTest, TasksBeyondTheLimitOfAHostWaitForASlot) {
    platform::TemporaryContainer container;
    LocalBackend server, other;
    zovatest::HoldGate gate;
    server.setHandler("GET", "/held/*", gate.holding([](const RecordedRequest&) { return BackendReply::text("ok"); }));
    other.setReply("GET", "/free", BackendReply::text("free"));
    auto configuration = platform::URLSessionConfiguration::defaultSessionConfiguration();
    configuration.httpCookieStorage = std::make_shared<platform::HTTPCookieStorage>(std::nullopt);
    configuration.httpMaximumConnectionsPerHost = 2;
    auto session = platform::URLSession::sessionWithConfiguration(configuration);
    auto request = [](const LocalBackend& backend, const std::string& path) {
        return platform::URLRequest(*platform::URL::parse(backend.baseURL() + path));
    };

    Ends ends, cancelled, elsewhere;
    std::vector<std::shared_ptr<platform::URLSessionDataTask>> tasks;
    for (int i = 0; i < 4; ++i) {
        tasks.push_back(session->dataTaskWithRequest(request(server, "/held/" + std::to_string(i)),
                                                     i == 2 ? cancelled.recorder() : ends.recorder()));
        // Task 3 asks for 7.0, which must come back as 1.0.
        tasks.back()->setPriority(i == 3 ? 7.0f : 0.25f);
        tasks.back()->resume();
    }
    EXPECT_EQ(tasks[3]->priority(), 1.0f) << "clamped";
    ASSERT_TRUE(gate.waitForArrivals(2));
    // The third arrival should fail to come, so a passing run spends the full 0.1 s here.
    EXPECT_FALSE(gate.waitForArrivals(3, 0.1)) << "two at once to one host";

    // Both slots of the first server are still held, so this reply shows that they do not block
    // another one.
    auto free = session->dataTaskWithRequest(request(other, "/free"), elsewhere.recorder());
    free->resume();
    ASSERT_TRUE(nettest::waitFor([&] { return elsewhere.count > 0; }));

    tasks[2]->cancel();
    ASSERT_TRUE(nettest::waitFor([&] { return cancelled.count > 0; }));
    ASSERT_TRUE(cancelled.errors[0]);
    EXPECT_EQ(cancelled.errors[0]->code, platform::URLError::Cancelled);

    // One reply frees one slot. With task 2 gone from the queue, the third arrival has to be task
    // 3.
    gate.releaseOne();
    ASSERT_TRUE(gate.waitForArrivals(3)) << "the first end lets the next waiting one go";
    auto paths = server.requests();
    EXPECT_EQ(paths.back().path, "/held/3");
    gate.releaseAll();
    ASSERT_TRUE(nettest::waitFor([&] { return ends.count == 3; }));
    for (const auto& error : ends.errors) EXPECT_FALSE(error);
    EXPECT_EQ(server.requests().size(), 3u) << "the cancelled task never went out";
}

}  // namespace
}  // namespace connectionlimittest
