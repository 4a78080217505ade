/*
 * Tests crash reporting with real crashes: a child process enables reporting over the parent's
 * container and dies, and the parent then collects the report, uploads it and checks that it is
 * purged. Both sides meet in one reports folder, which the fixture reads through a reporter of its
 * own, while uploads go to the shared test back end. collect() starts a collection and waits for
 * its answer; uploads(), crashEvents() and the captured console show what it did. Further cases
 * cover a refused upload, unreadable reports, the key line, enabling that fails or is repeated,
 * and the demo tenant as receiver.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "Platform/foundation/JSON.hpp"
#include "Platform/services/CrashReporter.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Platform/runtime/testing/LogCapture.hpp"
#include "Platform/storage/Device.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Zova/foundation/NUVSystem.hpp"
#include "Zova/telemetry/crash/NUVCrashReportGenerator.hpp"
#include "Zova/telemetry/crash/NUVCrashReportNetworkService.hpp"
#include "tests/Zova/telemetry/data/TelemetryTestSupport.hpp"
#include "tests/support/ChildProcess.hpp"

namespace crashreporttest {

using telemetrytest::BackendReply;
using zova::NUVCrashReportGenerator;

// The parent sets these in the child's environment and the child reads them back; without them the
// child cases skip instead of crashing the test program.
constexpr const char* HomeSetting = "ZOVA_CRASH_REPORT_CHILD_HOME";
constexpr const char* ModeSetting = "ZOVA_CRASH_REPORT_CHILD_MODE";
constexpr const char* CrashBundle = "tests/Zova/telemetry/crash/bundle";

// Run in a process of its own by the tests below: the app's launch step over the parent's
// container, then a crash. Skipped in an ordinary run.
TEST(NUVCrashReportChild, DISABLED_LaunchesAndCrashes) {
    const char* home = std::getenv(HomeSetting);
    const char* mode = std::getenv(ModeSetting);
    if (!home || !mode) GTEST_SKIP() << "runs only as the child of the crash report tests";
    // Root and bundle are set before enabling, so the report lands in the folder the parent looks
    // in and carries the version facts of the crash bundle.
    platform::AppContainer::setRoot(home);
    platform::Bundle::setMainPath(zovatest::sourcePath(CrashBundle));
    NUVCrashReportGenerator::shared().enableCrashReporting();
    // The exit codes tell the parent where the child stopped: 3 means that no reporter came out of
    // enabling, 9 that the process survived its crash.
    if (!NUVCrashReportGenerator::shared().crashReporter()) std::_Exit(3);
    if (std::string(mode) == "segv") {
        // The page is mapped without any access rights, so the write below faults; volatile keeps
        // the compiler from dropping a store whose result nobody reads.
        void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        *static_cast<volatile int*>(page) = 1;
    } else {
        // An exception that leaves a thread's function ends in std::terminate, and so in SIGABRT.
        // Thrown on the test's own thread, gtest would catch it and report an ordinary failure.
        std::thread([] { throw std::logic_error("no such lesson"); }).join();
    }
    std::_Exit(9);
}

// What a collection answered.
struct Collected {
    // Two separate counts, so that a test can tell a wrong kind of answer from a repeated one;
    // either kind ends the wait in collect().
    std::atomic<int> successes{0};
    std::atomic<int> failures{0};
    int total() const { return successes + failures; }
};

class NUVCrashReportTest : public telemetrytest::TelemetryTest {
protected:
    void SetUp() override {
        TelemetryTest::SetUp();
        // Set after the base SetUp, in place of the bundle the other telemetry tests use; TearDown
        // puts that one back, because the main path is process-wide.
        platform::Bundle::setMainPath(zovatest::sourcePath(CrashBundle));
        platform::Device::current().reset();
        answerUploads(BackendReply::json("{}"));
        // Gives the shared generator a reporter over the folder the child writes to, so a
        // collection in this process finds the child's report.
        NUVCrashReportGenerator::shared().setCrashReporter(reporter());
    }
    void TearDown() override {
        NUVCrashReportGenerator::shared().setCrashReporter(nullptr);
        platform::Bundle::setMainPath(zovatest::sourcePath(telemetrytest::BundleFolder));
        platform::Device::current().reset();
        TelemetryTest::TearDown();
    }

    // Worked out from the current container root at each call, so it gives the right folder once
    // the base SetUp has run.
    static std::string reportsFolder() {
        return platform::AppContainer::applicationSupportPath() + "/" + NUVCrashReportGenerator::CrashReportsFolderName;
    }
    // A reporter over the container's folder that is not enabled in this process: the test
    // program's own crashes stay its own.
    static std::shared_ptr<platform::CrashReporter> reporter() {
        // Each call makes a new object over the same folder, so what a test asks of it does not
        // depend on anything the collecting reporter has kept in memory.
        return std::make_shared<platform::CrashReporter>(platform::CrashReporter::Configuration{reportsFolder(), {}});
    }
    // Calling it again within a test changes the answer for later uploads, which is how a refused
    // upload is followed by an accepted one. The reply is captured by value and so outlives this
    // call.
    void answerUploads(BackendReply reply) {
        telemetrytest::world().backend.setHandler("POST", crashPath(),
                                                  [reply](const zova::backend::RecordedRequest&) { return reply; });
    }
    static std::string crashPath() {
        return zova::NUVNetworkService::appendBaseName(zova::NUVCrashReportNetworkService::CrashLogPath);
    }
    std::vector<zova::backend::RecordedRequest> uploads() {
        std::vector<zova::backend::RecordedRequest> found;
        for (auto& request : telemetrytest::world().backend.requests())
            if (request.path == crashPath()) found.push_back(request);
        return found;
    }
    int crashEvents() {
        int count = 0;
        auto events = storedEvents();
        // The names are read inside the context's block because managed objects belong to the
        // queue of their context.
        context()->performAndWait([&] {
            for (const auto& event : events)
                if (event->name() == "AppCrashedEvent") ++count;
        });
        return count;
    }
    // Collects and waits for its one answer.
    void collect(Collected& collected) {
        NUVCrashReportGenerator::uploadByCollectingCrashReportSuccess([&collected] { ++collected.successes; },
                                                                       [&collected](const platform::Error&) {
                                                                           ++collected.failures;
                                                                       });
        ASSERT_TRUE(telemetrytest::waitFor([&] { return collected.total() > 0; }));
        // A second answer would come soon after the first.
        (void)telemetrytest::waitFor([] { return false; }, 0.05);
    }
    // As a member it is in place before SetUp runs, and since gtest builds a new fixture for each
    // test, one test's lines do not count in another.
    platform::LogCapture console;

    zovatest::ChildEnding crashChild(const char* mode) {
        // The parent's container becomes the child's home, so the report is written where
        // reporter() looks for it.
        return zovatest::runChildCase("NUVCrashReportChild.DISABLED_LaunchesAndCrashes",
                                      {{HomeSetting, containerPath()}, {ModeSetting, mode}});
    }
};

TEST_F(NUVCrashReportTest, TheLastCrashIsRecordedSentOnceAndPurged) {
    struct Case {
        const char* mode;
        int signal;
        const char* inText;
    };
    for (const Case& c : {Case{"segv", SIGSEGV, "Exception Type:  SIGSEGV"},
                          Case{"exception", SIGABRT, "uncaught exception 'std::logic_error', reason: 'no such lesson'"}}) {
        SCOPED_TRACE(c.mode);
        // Both rounds share one container and back end. Clearing the requests makes the upload
        // count start from 0 again, while events pile up and are compared with eventsBefore: 0 to
        // 1 in the first round, 1 to 2 in the second.
        telemetrytest::world().backend.clearRequests();
        int eventsBefore = crashEvents();
        auto ending = crashChild(c.mode);
        // Checking the signal shows that writing a report does not swallow the crash: the process
        // still dies of it. Had it exited instead, the code in the message tells at which step.
        ASSERT_EQ(ending.signal, c.signal) << "exit " << ending.exitCode;
        ASSERT_TRUE(reporter()->hasPendingCrashReport());

        // Read before the collection starts, because the event may be stored at another moment
        // than the success answer; the wait below looks for growth from this number.
        int stored = storedSoFar();
        Collected collected;
        collect(collected);
        EXPECT_EQ(collected.successes, 1);
        EXPECT_EQ(collected.failures, 0);
        ASSERT_TRUE(telemetrytest::waitFor([&] { return storedSoFar() > stored; }));
        EXPECT_EQ(crashEvents(), eventsBefore + 1);
        auto sent = uploads();
        ASSERT_EQ(sent.size(), 1u);
        auto body = platform::JSON::parse(sent[0].body);
        ASSERT_TRUE(body && body->dictionary());
        EXPECT_EQ(body->dictionary()->size(), 2u);
        auto log = (*body)["log"].textValue().value_or("");
        EXPECT_NE(log.find(c.inText), std::string::npos) << log;
        // Version 4.2 and build 120 come from the crash bundle, so this also shows that the child
        // reported under the bundle it was given.
        EXPECT_NE(log.find("Version:         4.2 (120)"), std::string::npos) << log;
        EXPECT_EQ((*body)["splunkKey"].textValue(), NUVCrashReportGenerator::splunkKeyGenerator());
        // The report may be purged a little after success is reported, so this waits instead of
        // checking at once.
        ASSERT_TRUE(telemetrytest::waitFor([] { return !reporter()->hasPendingCrashReport(); }));

        Collected again;
        // With the report gone, a collection still answers success, and the upload count stays at
        // 1.
        collect(again);
        EXPECT_EQ(again.successes, 1);
        EXPECT_EQ(uploads().size(), 1u) << "nothing left to send";
    }
}

TEST_F(NUVCrashReportTest, AFailedUploadCallsFailureAndKeepsTheReport) {
    ASSERT_EQ(crashChild("segv").signal, SIGSEGV);
    // Status 500 makes the upload fail although the body is the same as in an accepted answer, so
    // the status alone decides.
    answerUploads(BackendReply::json("{}", 500));
    Collected collected;
    collect(collected);
    EXPECT_EQ(collected.failures, 1);
    EXPECT_EQ(collected.successes, 0);
    EXPECT_TRUE(reporter()->hasPendingCrashReport());

    // The next collection records the event once more and sends the same report.
    answerUploads(BackendReply::json("{}"));
    Collected retried;
    collect(retried);
    EXPECT_EQ(retried.successes, 1);
    auto sent = uploads();
    // The back end keeps the refused request too, and nothing is cleared in between, hence 2
    // uploads; equal bodies show that the stored report was sent unchanged.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].body, sent[1].body);
    ASSERT_TRUE(telemetrytest::waitFor([&] { return crashEvents() == 2; }));
}

TEST_F(NUVCrashReportTest, WithoutAReadableReportSuccessComesAndNothingIsSent) {
    struct Case {
        const char* name;
        const char* content;  // nullptr: no pending report
    };
    for (const Case& c : {Case{"no report", nullptr}, Case{"a damaged report", "ZovaCrashRecord 1\nsignal 11\nfra"},
                          Case{"another file", "\x89PNG"}}) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so the warning count at the end belongs to this one alone.
        console.clear();
        if (c.content) {
            ASSERT_TRUE(platform::FileManager::defaultManager().createDirectory(reportsFolder(), true));
            // The stream is a temporary, closed at the end of the statement, so the content is on
            // disk before the collection reads it.
            std::ofstream(reporter()->pendingReportPath()) << c.content;
        }
        Collected collected;
        collect(collected);
        EXPECT_EQ(collected.successes, 1);
        EXPECT_EQ(collected.failures, 0);
        EXPECT_TRUE(uploads().empty());
        EXPECT_FALSE(reporter()->hasPendingCrashReport()) << "a damaged report is not found again";
        // A missing report is an ordinary state and logs nothing, while an unreadable one logs one
        // warning.
        EXPECT_EQ(console.countContaining("cannot be read", "crash"), c.content ? 1u : 0u);
    }
    // Let any capture finish before counting: none was made.
    capture(1);
    EXPECT_EQ(crashEvents(), 0);
}

TEST_F(NUVCrashReportTest, TheKeyLineHoldsThirteenFieldsInOrder) {
    auto& device = platform::Device::current();
    // The scale prints with six decimals, so 3 becomes "3.000000" in the line expected below.
    device.setMainScreenScale(3);
    const auto& system = zova::NUVSystem::sharedSystem();
    // BuildVersion and BuildNumber are both 120 in this bundle, so this line cannot show them
    // swapped; the second bundle, with "(null)" and 9911, can. The closing space after the last
    // field is part of the format.
    std::string expected = "AppName = \"Zova\" Type = \"ZOVA Crash\" AppVersion = \"4.2\" ServiceVersion = \"2.0\" "
                           "BuildVersion = \"120\" BuildNumber = \"120\" Model = \"" + system.model() +
                           "\" Machine = \"" + system.machine() + "\" SystemVersion = \"" + system.systemVersion() +
                           "\" SystemName = \"" + system.systemName() + "\" Scale = \"3.000000\" DeviceIdentifier = \"" +
                           system.deviceIdentifier().value_or("(null)") + "\" CrashReporterKey = \"TODO\" ";
    EXPECT_EQ(NUVCrashReportGenerator::splunkKeyGenerator(), expected);

    // Facts the app lacks (this bundle has no display name nor build version) print as in the
    // user agent; a screen without a scale counts as 1.
    platform::Bundle::setMainPath(zovatest::sourcePath(telemetrytest::BundleFolder));
    device.setMainScreenScale(0);
    auto line = NUVCrashReportGenerator::splunkKeyGenerator();
    // Searching backwards from position 0 can match only at the start, so this checks the
    // beginning of the line.
    EXPECT_EQ(line.rfind("AppName = \"(null)\" Type = \"ZOVA Crash\" AppVersion = \"4.2.1\"", 0), 0u) << line;
    EXPECT_NE(line.find("BuildVersion = \"(null)\" BuildNumber = \"9911\""), std::string::npos) << line;
    EXPECT_NE(line.find("Scale = \"1.000000\""), std::string::npos) << line;
}

TEST_F(NUVCrashReportTest, AFailedEnablingLogsTheWarningAndTheAppRunsOn) {
    // A file where the reports folder would go.
    std::ofstream(reportsFolder()) << "in the way";
    NUVCrashReportGenerator::shared().enableCrashReporting();
    EXPECT_EQ(console.countContaining("Warning: Could not enable crash reporter: ", "crash"), 1u);
    // SetUp had put a reporter in, so null here shows that failed enabling leaves none behind. The
    // collection below then answers success without sending anything.
    EXPECT_FALSE(NUVCrashReportGenerator::shared().crashReporter());
    Collected collected;
    collect(collected);
    EXPECT_EQ(collected.successes, 1);
    EXPECT_TRUE(uploads().empty());
}

}  // namespace crashreporttest

#include "tools/backend/DemoTenant.hpp"

namespace crashreporttest {
namespace {

TEST_F(NUVCrashReportTest, TheDemoTenantRecordsTheReportsItReceives) {
    zova::backend::DemoTenant tenant;
    // Takes over routes of the shared back end, among them the crash route that SetUp answered
    // with "{}", so the upload reaches the tenant's own handler.
    tenant.install(telemetrytest::world().backend);
    zova::NUVAppSession::sharedSession().setLearnerDetails(telemetrytest::learner(1001));
    // Changes a copy and sets it as a whole, which leaves the details object already in the
    // session untouched. The token is the tenant's own, so the request goes out with one that this
    // tenant issued.
    auto details = std::make_shared<zova::NUVLearnerDetails>(*zova::NUVAppSession::sharedSession().learnerDetails());
    details->authToken = tenant.authToken();
    zova::NUVAppSession::sharedSession().setLearnerDetails(details);
    std::atomic<int> answers = 0;
    // Calls the network service directly, with no stored report, so the two texts can be compared
    // word for word. The failure callback does nothing; a refused upload shows as the wait below
    // running out.
    zova::NUVCrashReportNetworkService::sendCrashReport(
        "Exception Type:  SIGBUS (7)", "AppName = \"Zova\" ", [&] { ++answers; }, [&](const platform::Error&) {});
    ASSERT_TRUE(telemetrytest::waitFor([&] { return answers > 0; }));
    auto received = tenant.appState().crashReports();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0]["log"], platform::Value("Exception Type:  SIGBUS (7)"));
    EXPECT_EQ(received[0]["splunkKey"], platform::Value("AppName = \"Zova\" "));
    // The metrics route of the tenant replaces the test's; put the test's back.
    telemetrytest::world().metrics->install(telemetrytest::world().backend);
}

}  // namespace
}  // namespace crashreporttest

namespace crashreporttest {
namespace {

// Run in a process of its own: a second enabling (the launch step after the program's start)
// keeps the reporter that is on.
TEST(NUVCrashReportChild, DISABLED_EnablesTwice) {
    const char* home = std::getenv(HomeSetting);
    if (!home) GTEST_SKIP() << "runs only as the child of the crash report tests";
    platform::AppContainer::setRoot(home);
    NUVCrashReportGenerator::shared().enableCrashReporting();
    auto first = NUVCrashReportGenerator::shared().crashReporter();
    NUVCrashReportGenerator::shared().enableCrashReporting();
    // The exit code is the whole answer: 0 if the first enabling gave a reporter, the second kept
    // that same object and it is enabled, otherwise 1.
    std::_Exit(first && first == NUVCrashReportGenerator::shared().crashReporter() && first->isEnabled() ? 0 : 1);
}

TEST_F(NUVCrashReportTest, EnablingAgainKeepsTheReporterThatIsOn) {
    // Enabling acts on the whole process, so it happens in a child. No mode is passed, because
    // this child case reads just the home setting.
    auto ending = zovatest::runChildCase("NUVCrashReportChild.DISABLED_EnablesTwice", {{HomeSetting, containerPath()}});
    EXPECT_EQ(ending.exitCode, 0);
}

}  // namespace
}  // namespace crashreporttest
