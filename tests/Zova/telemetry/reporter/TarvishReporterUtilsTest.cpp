/*
 * Exercises the reporter helpers through their static functions: building errors, sorting network
 * failures from other errors, handing work to the main queue, and creating the telemetry folder.
 * The queue test depends on its body running on the main thread, because it expects inline
 * execution there and then pumps the main run loop itself. The folder test works in a temporary
 * container and checks the real directory and its mode bits.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

#include "Platform/net/URLError.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Zova/telemetry/reporter/TarvishReporterUtils.hpp"

namespace reporterutilstest {
namespace {

using zova::TarvishReporterUtils;

TEST(TarvishReporterUtils, ErrorsCarryTheReporterDomainAndNeedAMessage) {
    EXPECT_FALSE(TarvishReporterUtils::errorWithMessage("", 5));
    auto error = TarvishReporterUtils::errorWithMessage("Delegate does not provide T9 token.", -1);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain, "com.trelby.qum.TarvishReporter");
    EXPECT_EQ(error->code, -1);
    EXPECT_EQ(error->localizedDescription(), "Delegate does not provide T9 token.");
}

TEST(TarvishReporterUtils, NetworkFailuresAreTheFiveURLLoadingCodes) {
    struct Case {
        const char* domain;
        std::int64_t code;
        bool failure;
    };
    // Domain and code must both match. Code -1001 counts as a failure under the URL loading domain
    // but not under the reporter's own domain, and -999 and -1202 are refused even in the right
    // domain.
    const Case cases[] = {
        {platform::URLError::Domain, -1009, true},  {platform::URLError::Domain, -1005, true},
        {platform::URLError::Domain, -1004, true},  {platform::URLError::Domain, -1003, true},
        {platform::URLError::Domain, -1001, true},  {platform::URLError::Domain, -999, false},
        {platform::URLError::Domain, -1202, false}, {TarvishReporterUtils::ErrorDomain, -1001, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TarvishReporterUtils::isNetworkFailureError(platform::Error(c.domain, c.code)), c.failure)
            << c.domain << " " << c.code;
    }
}

TEST(TarvishReporterUtils, MainQueueWorkRunsAtOnceOnMainAndInOrderFromElsewhere) {
    bool ranInline = false;
    TarvishReporterUtils::runOnMainQueue([&] { ranInline = true; });
    EXPECT_TRUE(ranInline);

    std::vector<int> order;
    std::atomic<bool> queued = false;
    std::thread other([&] {
        // The index is captured by value because the closure runs long after the loop has ended.
        for (int i = 0; i < 3; ++i) TarvishReporterUtils::runOnMainQueue([&order, i] { order.push_back(i); });
        queued = true;
    });
    // Joining first proves that all three closures were already queued when the vector is found
    // empty. They then run on the main thread during the pump below, so the vector needs no lock.
    other.join();
    EXPECT_TRUE(order.empty()) << "work from another thread waits for the main queue";
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return order.size() == 3; }, 5));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

TEST(TarvishReporterUtils, FoldersAreMadePrivateUnderApplicationSupport) {
    platform::TemporaryContainer container;
    const std::string telemetry = TarvishReporterUtils::applicationSupportTelemetryPath();
    const std::string name = TarvishReporterUtils::mainBundleName();
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(telemetry, TarvishReporterUtils::applicationSupportPath() + "/Tarvish");
    ASSERT_TRUE(std::filesystem::is_directory(telemetry));
    struct stat info {};
    ASSERT_EQ(::stat(telemetry.c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: full access for the owner,
    // none for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

}  // namespace
}  // namespace reporterutilstest
