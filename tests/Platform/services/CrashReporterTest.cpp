/*
 * Checks crash reporting by letting a child process really crash and reading what it left behind.
 * The fixture's crash() starts the disabled child test with a folder and a mode in its
 * environment; the child enables a reporter and ends in the way the mode names. The parent then
 * judges the exit code or signal, and pending() loads and parses the record from the same folder
 * through a reporter that is never enabled. The last test parses records written out by hand and
 * needs no child.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/services/CrashReport.hpp"
#include "Platform/services/CrashReporter.hpp"
#include "tests/support/ChildProcess.hpp"

namespace crashreportertest {

using platform::CrashReport;
using platform::CrashReporter;

constexpr const char* DirectorySetting = "ZOVA_CRASH_CHILD_DIRECTORY";
constexpr const char* ModeSetting = "ZOVA_CRASH_CHILD_MODE";
// Differs from the other exit codes of the child (0, 1, 3 and 9), so seeing 42 proves that
// earlierSegvHandler ran.
constexpr int EarlierHandlerExit = 42;

// The line break in Model is deliberate: records hold one entry per line, so an unaltered value
// would break its entry in two.
CrashReporter::Configuration configuration(const std::string& directory) {
    return {directory, {{"AppName", "Zova"}, {"AppVersion", "4.2"}, {"BuildVersion", "120"}, {"Model", "phone\nkind"}}};
}

// Uses _exit because it may be called inside a signal handler, whereas exit would run exit
// handlers and flush streams in the middle of a crash.
void earlierSegvHandler(int) { ::_exit(EarlierHandlerExit); }

// The page is mapped but allows no access, so the write faults with SEGV_ACCERR, the code the
// chained test looks for, and not with SEGV_MAPERR as an unmapped address would. The volatile
// store keeps the compiler from dropping the write.
void faultOnAGuardPage() {
    void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<volatile int*>(page) = 1;
}

// Run by the tests below in a process of its own: enables a reporter over the folder and ends as
// the mode says. Skipped in an ordinary run.
TEST(CrashReporterChild, DISABLED_EnablesAndEnds) {
    const char* directory = std::getenv(DirectorySetting);
    const char* mode = std::getenv(ModeSetting);
    if (!directory || !mode) GTEST_SKIP() << "runs only as the child of the crash tests";
    const std::string how = mode;
    // Must come before enable(), so that the reporter finds this handler in place and can pass the
    // signal on to it.
    if (how == "chained") ::signal(SIGSEGV, earlierSegvHandler);
    CrashReporter reporter(configuration(directory));
    platform::Error error;
    // Exit code 3 tells a reporter that could not be enabled from the endings the tests expect.
    if (!reporter.enable(&error)) std::_Exit(3);
    if (how == "segv" || how == "chained") faultOnAGuardPage();
    if (how == "abort") std::abort();
    if (how == "pipe") ::raise(SIGPIPE);
    // Thrown on a separate thread because the test framework may catch what a test body throws. An
    // exception that leaves a thread function ends in std::terminate and so in SIGABRT.
    if (how == "exception") std::thread([] { throw std::runtime_error("the\nboom"); }).join();
    if (how == "twice") {
        // The first reporter is still enabled here. The child exits with 0 only if the second is
        // refused with AlreadyEnabled, and with 1 otherwise.
        CrashReporter second(configuration(directory));
        std::_Exit(!second.enable(&error) && error.code == CrashReporter::AlreadyEnabled ? 0 : 1);
    }
    // Reached by a mode that does not end the process above, such as "none". _Exit skips
    // destructors and exit handlers, so the reporter is not torn down first.
    std::_Exit(9);
}

class CrashReporterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable array.
        // The reports folder below it is only named here, which lets a test check the permissions
        // it is created with.
        char pattern[] = "/tmp/zova-crash-XXXXXX";
        ASSERT_TRUE(::mkdtemp(pattern));
        base_ = pattern;
        directory_ = base_ + "/reports";
    }
    void TearDown() override { (void)std::system(("rm -rf '" + base_ + "'").c_str()); }

    zovatest::ChildEnding crash(const std::string& mode) {
        return zovatest::runChildCase("CrashReporterChild.DISABLED_EnablesAndEnds",
                                      {{DirectorySetting, directory_}, {ModeSetting, mode}});
    }
    // Gives nothing both when no data can be loaded and when the data does not parse; the caller's
    // error is handed to whichever step runs.
    std::optional<CrashReport> pending(platform::Error* error = nullptr) {
        CrashReporter reporter(configuration(directory_));
        auto bytes = reporter.loadPendingCrashReportData(error);
        if (!bytes) return std::nullopt;
        return CrashReport::parse(*bytes, error);
    }

    std::string base_;
    std::string directory_;
};

TEST_F(CrashReporterTest, ACrashSignalLeavesARecordTheNextProcessLoadsAndRenders) {
    struct Case {
        const char* mode;
        int signal;
    };
    for (const Case& c : {Case{"segv", SIGSEGV}, Case{"abort", SIGABRT}}) {
        SCOPED_TRACE(c.mode);
        auto ending = crash(c.mode);
        ASSERT_TRUE(ending.started);
        // The child must die of the signal itself, not turn it into an exit code, so that whoever
        // started the process still sees a crash.
        EXPECT_EQ(ending.signal, c.signal) << "re-raised with the default action; exit " << ending.exitCode;
        CrashReporter reporter(configuration(directory_));
        ASSERT_TRUE(reporter.hasPendingCrashReport());
        struct stat file {};
        ASSERT_EQ(::stat(reporter.pendingReportPath().c_str(), &file), 0);
        // The mask drops the file type bits and leaves the permissions: the owner alone may read
        // the record or enter its folder.
        EXPECT_EQ(file.st_mode & 0777, 0600u);
        ASSERT_EQ(::stat(directory_.c_str(), &file), 0);
        EXPECT_EQ(file.st_mode & 0777, 0700u);

        platform::Error error;
        auto report = pending(&error);
        ASSERT_TRUE(report) << error.localizedDescription();
        EXPECT_EQ(report->signal, c.signal);
        EXPECT_EQ(report->fact("AppVersion"), "4.2");
        EXPECT_EQ(report->fact("Model"), "phone kind") << "a line break in a fact becomes a space";
        EXPECT_GT(report->processID, 0);
        EXPECT_GT(report->frames.size(), 3u);
        ASSERT_FALSE(report->modules.empty());
        // Every frame of the test program itself lies in a listed module.
        std::size_t inModules = 0;
        // A module covers its start address but not its end. The check below leaves room for two
        // frames that lie in no listed module.
        for (auto frame : report->frames)
            for (const auto& module : report->modules)
                if (frame >= module.start && frame < module.end) ++inModules;
        EXPECT_GE(inModules, report->frames.size() - 2);
        auto text = report->textFormat();
        EXPECT_NE(text.find("Process:         Zova [" + std::to_string(report->processID) + "]"), std::string::npos);
        EXPECT_NE(text.find("Version:         4.2 (120)"), std::string::npos);
        EXPECT_NE(text.find("Exception Type:  " + CrashReport::signalName(c.signal)), std::string::npos);
        EXPECT_NE(text.find("test_platform"), std::string::npos) << text;
        EXPECT_NE(text.find("Binary Images:"), std::string::npos);
        // That section belongs to uncaught exceptions, and neither of these modes throws one.
        EXPECT_EQ(text.find("Application Specific Information"), std::string::npos);
        // Also clears the folder for the next case, whose report must come from its own crash.
        ASSERT_TRUE(reporter.purgePendingCrashReport());
        EXPECT_FALSE(reporter.hasPendingCrashReport());
    }
}

TEST_F(CrashReporterTest, AnUncaughtExceptionIsRecordedWithItsTypeAndReason) {
    auto ending = crash("exception");
    EXPECT_EQ(ending.signal, SIGABRT);
    auto report = pending();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->signal, SIGABRT);
    EXPECT_EQ(report->exceptionName, "std::runtime_error");
    // The child threw "the\nboom"; as with facts, the line break becomes a space.
    EXPECT_EQ(report->exceptionReason, "the boom");
    EXPECT_NE(report->textFormat().find("*** Terminating app due to uncaught exception 'std::runtime_error', "
                                        "reason: 'the boom'"),
              std::string::npos);
}

TEST_F(CrashReporterTest, TheEarlierHandlerRunsAfterTheRecordIsWritten) {
    auto ending = crash("chained");
    EXPECT_EQ(ending.exitCode, EarlierHandlerExit);
    auto report = pending();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->signal, SIGSEGV);
    EXPECT_EQ(report->signalCode, SEGV_ACCERR);
}

TEST_F(CrashReporterTest, SigpipeLeavesNoReportAndANewCrashReplacesAPendingOne) {
    auto ending = crash("pipe");
    EXPECT_EQ(ending.signal, SIGPIPE);
    EXPECT_FALSE(CrashReporter(configuration(directory_)).hasPendingCrashReport());

    ASSERT_EQ(crash("segv").signal, SIGSEGV);
    auto first = pending();
    ASSERT_TRUE(first);
    // Nothing purged the first report, so this crash has to overwrite it. The signal and the
    // process ID below show which of the two is kept.
    ASSERT_EQ(crash("abort").signal, SIGABRT);
    auto second = pending();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->signal, SIGABRT);
    EXPECT_NE(second->processID, first->processID);
    // A process that ends without crashing leaves the pending one as it is.
    EXPECT_EQ(crash("none").exitCode, 9);
    EXPECT_EQ(pending()->processID, second->processID);
}

TEST_F(CrashReporterTest, EnablingFailsWithAnErrorOnABadFolderOrASecondTime) {
    // A plain file stands where a parent folder would be needed, so the reports folder cannot be
    // created.
    std::ofstream(base_ + "/file") << "x";
    CrashReporter reporter(configuration(base_ + "/file/reports"));
    platform::Error error;
    EXPECT_FALSE(reporter.enable(&error));
    EXPECT_EQ(error.code, CrashReporter::CannotWrite);
    EXPECT_FALSE(reporter.isEnabled());
    EXPECT_FALSE(reporter.hasPendingCrashReport());
    // Exit code 0 is the child's word that its second reporter was refused with AlreadyEnabled.
    EXPECT_EQ(crash("twice").exitCode, 0);
}

TEST(CrashReportTest, DamagedRecordsDoNotParse) {
    // A complete record with an unknown "newer kind" line, which the parser has to pass over. The
    // frame 0x1004 lies 4 bytes into the module starting at 0x1000, hence the "0x1000 + 4"
    // expected in the text.
    const std::string whole =
        "ZovaCrashRecord 1\nsignal 11\ncode 1\naddress 0x10\ntime 1765000000.250000\nframe 0x1004\n"
        "pid 77\nfact AppName=Zova\nmodule 0x1000 0x2000 /opt/zova/Zova\nnewer kind\nend\n";
    auto bytes = [](const std::string& text) { return platform::Data(text.begin(), text.end()); };
    auto report = CrashReport::parse(bytes(whole));
    ASSERT_TRUE(report);
    EXPECT_EQ(report->faultAddress, 0x10u);
    EXPECT_DOUBLE_EQ(report->time.timeIntervalSince1970, 1765000000.25);
    EXPECT_NE(report->textFormat().find("Zova                           0x0000000000001004 0x1000 + 4"),
              std::string::npos)
        << report->textFormat();

    struct Case {
        const char* name;
        std::string text;
    };
    // Each text breaks one rule. Dropping the last 4 characters removes exactly the closing "end"
    // line, and 40 characters stop inside the word "address". The bad module ends before it
    // starts, and the last case has a line after the end mark.
    for (const Case& c : {Case{"empty", ""}, Case{"another file", "<html>\n"},
                          Case{"cut short", whole.substr(0, whole.size() - 4)},
                          Case{"cut inside a line", whole.substr(0, 40)},
                          Case{"no signal", "ZovaCrashRecord 1\npid 3\nend\n"},
                          Case{"bad frame", "ZovaCrashRecord 1\nsignal 11\nframe 12zz\nend\n"},
                          Case{"bad module", "ZovaCrashRecord 1\nsignal 11\nmodule 0x2000 0x1000 x\nend\n"},
                          Case{"after the end", whole + "signal 6\n"}}) {
        platform::Error error;
        EXPECT_FALSE(CrashReport::parse(bytes(c.text), &error)) << c.name;
        EXPECT_EQ(error.code, CrashReport::DamagedRecord) << c.name;
    }
}

}  // namespace crashreportertest
