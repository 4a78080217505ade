// The facade holds one recorder for the life of the process, so each scenario runs in a fresh
// child process of this program, on a container of the test's, against the test's endpoint.

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <future>
#include <map>
#include <thread>

#include "Platform/foundation/JSON.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Trackline/capture/ITLClass.hpp"
#include "Trackline/facade/ObjectRuntime.hpp"
#include "Trackline/facade/Trackline.hpp"
#include "Trackline/files/UploadConfiguration.hpp"
#include "Trackline/recorder/EventCountMonitor.hpp"
#include "RecorderSupport.hpp"

namespace trackline::test {
namespace {

// ---- The child's side: runs before the test program's main when the environment asks. ----

int reportFd = -1;
int controlFd = -1;

void report(const std::string& text) {
    const auto line = text + "\n";
    (void)!::write(reportFd, line.data(), line.size());
}

// Blocks until the parent says go on (or is gone).
void waitForParent() {
    char byte;
    (void)!::read(controlFd, &byte, 1);
}

std::string env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::shared_ptr<ApplicationInfo> appNamed(const std::string& name, const std::string& id = "id") {
    return std::make_shared<ApplicationInfo>(name, id, "area", "7");
}

void configure(const std::vector<std::string>& ignore = {}) {
    auto configuration = std::make_shared<UploadConfiguration>(1800, 10);
    configuration->setUploadPath(env("TRACKLINE_TEST_ENDPOINT"));
    Trackline::configure(configuration, ignore, [] { return Authentication("u1", "token-u1", std::nullopt); });
}

void logLabel(const std::string& label, const std::string& category = "Label") {
    Trackline::log(EventType::action, {{LogAttribute::evtLabel, label}, {LogAttribute::evtCategory, category}});
}

// Waits until the application's Upload and Backup hold nothing (false after 60 s: a loaded
// machine running the sanitizer builds side by side is many times slower than an idle one).
bool sentEverything(const std::string& appName) {
    const auto folder = AppFolder::rootFolder() + "/" + appName;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        if (namesIn(folder + "/Upload").empty() && namesIn(folder + "/Backup").empty()) return true;
        ::usleep(2000);
    }
    return false;
}

void runScenario(const std::string& scenario, const std::string& argument) {
    Trackline::setShowOutput(false);
    if (scenario == "order") {
        // argument: which of appInfo and configure come, in order.
        for (const char step : argument) {
            if (step == 'i') Trackline::setAppInfo(appNamed("Shop"));
            if (step == 'c') configure();
        }
        for (int i = 1; i <= 3; ++i) logLabel("L" + std::to_string(i));
        report("done");
    } else if (scenario == "count") {
        // argument: how many events to log; the process then stops without tidying up.
        Trackline::setAppInfo(appNamed("Shop"));
        configure();
        for (int i = 1; i <= std::atoi(argument.c_str()); ++i) logLabel("C" + std::to_string(i));
        report("done");
    } else if (scenario == "ignore") {
        const TextAttributes titles{{"Button", "Knopf"}};
        const std::vector<std::string> ignore{"Button", "NoSuchKind"};
        if (argument == "by-name") {
            // As a host that sends messages by name does it.
            auto configuration = std::make_shared<UploadConfiguration>(1800, 10);
            configuration->setUploadPath(env("TRACKLINE_TEST_ENDPOINT"));
            const Trackline::AuthenticationHandler handler = [] { return Authentication("u1", "t", std::nullopt); };
            if (!ObjectRuntime::send("Trackline", "categoryCustomTitles:", {titles}) ||
                !ObjectRuntime::send("Trackline", "configure:ignoreClasses:authenticationClosure:",
                                     {configuration, ignore, handler}))
                report("not answered");
        } else {
            Trackline::categoryCustomTitles(titles);
            configure(ignore);
        }
        Trackline::setAppInfo(appNamed("Shop"));
        logLabel("titled", "Knopf");
        logLabel("raw", "Button");
        logLabel("other", "Slider");
        report("done");
    } else if (scenario == "same-name") {
        Trackline::setAppInfo(appNamed("Shop"));
        configure();
        logLabel("S1");
        Trackline::setAppInfo(appNamed("Shop", "another-id"));
        logLabel("S2");
        report("same");
        waitForParent();
        Trackline::setAppInfo(appNamed("Other"));
        logLabel("O1");
        report(sentEverything("Shop") ? "switched" : "not sent");
    } else if (scenario == "unsafe") {
        configure();
        for (const char* name : {"..", ".", "a/b", "/"}) {
            Trackline::setAppInfo(appNamed(name));
            logLabel(name);
        }
        report(Trackline::shared().recorder() ? "recorder" : "none");
        Trackline::setAppInfo(appNamed("Shop"));
        logLabel("safe");
        report(Trackline::shared().recorder() ? "recorder" : "none");
    } else if (scenario == "until-killed") {
        Trackline::setAppInfo(appNamed("Shop"));
        configure();
        for (int i = std::atoi(argument.c_str());; ++i) {
            logLabel("K" + std::to_string(i));
            report(std::to_string(i));  // the logging call has returned
        }
    } else if (scenario == "logging-handler") {
        // A host whose authentication handler logs: at creation and when the credentials are
        // refused. It must run on the host's thread at creation and never on the recorder's queue.
        static std::atomic<int> asked{0};
        static std::atomic<bool> onHostFirst{false}, onRecorderQueue{false};
        static const auto host = std::this_thread::get_id();
        auto configuration = std::make_shared<UploadConfiguration>(1800, 10);
        configuration->setUploadPath(env("TRACKLINE_TEST_ENDPOINT"));
        Trackline::setAppInfo(appNamed("Shop"));
        Trackline::configure(configuration, {}, [] {
            const int call = asked + 1;
            if (call == 1) onHostFirst = std::this_thread::get_id() == host;
            const auto recorder = Trackline::shared().recorder();
            if (recorder && recorder->queue()->isCurrent()) onRecorderQueue = true;
            logLabel("asked " + std::to_string(call));
            asked = call;  // once its log call has returned
            return Authentication("u1", "token-u1", std::nullopt);
        });
        for (int i = 0; i < 11; ++i) logLabel("A" + std::to_string(i));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (asked < 2 && std::chrono::steady_clock::now() < deadline) ::usleep(2000);
        report("asked " + std::to_string(asked.load()) + (onHostFirst ? ", first on the host's thread" : "") +
               (onRecorderQueue ? ", on the recorder's queue" : ""));
    } else if (scenario == "send-rest") {
        Trackline::setAppInfo(appNamed("Shop"));
        configure();
        for (int i = 0; i < 11; ++i) logLabel("R" + std::to_string(i));
        report(sentEverything("Shop") ? "done" : "not sent");
    }
    waitForParent();
}

const bool childRan = [] {
    const auto scenario = env("TRACKLINE_TEST_SCENARIO");
    if (scenario.empty()) return false;
    reportFd = std::atoi(env("TRACKLINE_TEST_REPORT_FD").c_str());
    controlFd = std::atoi(env("TRACKLINE_TEST_CONTROL_FD").c_str());
    platform::AppContainer::setRoot(env("TRACKLINE_TEST_CONTAINER"));
    platform::UserDefaults::standard().reload();
    runScenario(scenario, env("TRACKLINE_TEST_ARGUMENT"));
    std::_Exit(0);
}();

// ---- The parent's side. ----

class Child {
public:
    Child(const std::string& scenario, const std::string& argument, const std::string& container,
          const std::string& endpoint) {
        int reportPipe[2], controlPipe[2];
        if (::pipe(reportPipe) != 0 || ::pipe(controlPipe) != 0) return;
        std::vector<std::string> settings{"TRACKLINE_TEST_SCENARIO=" + scenario,
                                          "TRACKLINE_TEST_ARGUMENT=" + argument,
                                          "TRACKLINE_TEST_CONTAINER=" + container,
                                          "TRACKLINE_TEST_ENDPOINT=" + endpoint,
                                          "TRACKLINE_TEST_REPORT_FD=" + std::to_string(reportPipe[1]),
                                          "TRACKLINE_TEST_CONTROL_FD=" + std::to_string(controlPipe[0])};
        for (char** entry = environ; *entry; ++entry)
            if (std::strncmp(*entry, "TRACKLINE_TEST_", 15) != 0) settings.emplace_back(*entry);
        std::vector<char*> envp;
        for (auto& setting : settings) envp.push_back(setting.data());
        envp.push_back(nullptr);
        char self[] = "/proc/self/exe";
        char* argv[] = {self, nullptr};
        pid_ = ::fork();
        if (pid_ == 0) {
            const int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, 1);  // the upload client's dumps
            ::execve(self, argv, envp.data());
            ::_exit(127);
        }
        ::close(reportPipe[1]);
        ::close(controlPipe[0]);
        report_ = reportPipe[0];
        control_ = controlPipe[1];
    }
    ~Child() {
        kill();
        if (report_ >= 0) ::close(report_);
        if (control_ >= 0) ::close(control_);
    }
    // The child's next line; empty when it ended or said nothing for 90 s (longer than any wait
    // of the child's own).
    std::string next() {
        std::string line;
        for (;;) {
            pollfd ready{report_, POLLIN, 0};
            if (::poll(&ready, 1, 90000) != 1) return {};
            char byte;
            if (::read(report_, &byte, 1) != 1) return {};
            if (byte == '\n') return line;
            line += byte;
        }
    }
    void goOn() { (void)!::write(control_, "g", 1); }
    // Ends it at once, wherever it is.
    void kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }
    // Lets it finish; true when it ended normally.
    bool finish() {
        goOn();
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    pid_t pid_ = -1;
    int report_ = -1;
    int control_ = -1;
};

class FacadeScenarioTest : public ::testing::Test {
protected:
    void SetUp() override { platform::UserDefaults::standard().reload(); }
    void TearDown() override { platform::UserDefaults::standard().reload(); }
    std::unique_ptr<Child> start(const std::string& scenario, const std::string& argument = {}) {
        return std::make_unique<Child>(scenario, argument, container_.path(), endpoint_.url());
    }
    std::string folder(const std::string& app, const char* name) { return AppFolder::rootFolder() + "/" + app + "/" + name; }
    // The labels of the records of every log file of the folder, in file then record order.
    std::vector<std::string> labelsIn(const std::string& path) {
        std::vector<std::string> labels;
        for (const auto& name : namesIn(path))
            for (const auto& record : recordsOf(readText(path + "/" + name))) labels.push_back(labelOf(record));
        return labels;
    }
    static std::string labelOf(const std::string& record) {
        const auto json = platform::JSON::parse(platform::Data(record.begin(), record.end()));
        const auto* object = json ? json->dictionary() : nullptr;
        const auto* label = object ? object->find("evtLabel") : nullptr;
        return label && label->isText() ? *label->text() : "<not a record: " + record + ">";
    }

    platform::TemporaryContainer container_;
    CollectionEndpoint endpoint_;
};

TEST_F(FacadeScenarioTest, EitherOrderOfAppInfoAndConfigureRecords) {
    const std::pair<const char*, bool> cases[] = {{"ic", true}, {"ci", true}, {"i", false}, {"c", false}, {"ici", true}};
    for (const auto& [order, records] : cases) {
        SCOPED_TRACE(order);
        platform::TemporaryContainer container;
        auto child = std::make_unique<Child>("order", order, container.path(), endpoint_.url());
        ASSERT_EQ(child->next(), "done");
        ASSERT_TRUE(child->finish());
        if (records) {
            const auto names = namesIn(folder("Shop", "Events"));
            ASSERT_EQ(names.size(), 1u);
            const auto text = readText(folder("Shop", "Events") + "/" + names[0]);
            EXPECT_TRUE(text.ends_with("}jsonsplit")) << text;
            EXPECT_EQ(labelsIn(folder("Shop", "Events")), (std::vector<std::string>{"L1", "L2", "L3"}));
        } else {
            EXPECT_FALSE(fs::exists(AppFolder::rootFolder()));
        }
    }
}

TEST_F(FacadeScenarioTest, ARestartContinuesTheLogFileAndTheCount) {
    auto first = start("count", "4");
    ASSERT_EQ(first->next(), "done");
    first->kill();  // no chance to store anything on the way out
    const auto names = namesIn(folder("Shop", "Events"));
    ASSERT_EQ(names.size(), 1u);

    auto second = start("count", "6");
    ASSERT_EQ(second->next(), "done");
    EXPECT_EQ(namesIn(folder("Shop", "Events")), names);
    EXPECT_EQ(labelsIn(folder("Shop", "Events")), (std::vector<std::string>{"C1", "C2", "C3", "C4", "C1", "C2", "C3",
                                                                           "C4", "C5", "C6"}));
    EXPECT_TRUE(endpoint_.server().requests().empty());
    second->kill();

    // Ten counted so far: the first event of the next run is the eleventh.
    auto third = start("count", "1");
    ASSERT_EQ(third->next(), "done");
    EXPECT_TRUE(endpoint_.server().waitForRequests(1, 10));
    ASSERT_TRUE(third->finish());
    const auto uploads = endpoint_.uploads();
    ASSERT_EQ(uploads.size(), 1u);
    ASSERT_EQ(uploads[0].entries.size(), 1u);
    EXPECT_EQ(recordsOf(uploads[0].entries[0].bytes).size(), 11u);
    EXPECT_EQ(uploads[0].fields.at("appName"), "Shop");
    EXPECT_EQ(uploads[0].cookie, "token-u1");
}

TEST_F(FacadeScenarioTest, IgnoredKindsUseTheTitlesSetBeforeConfigure) {
    for (const char* how : {"by-call", "by-name"}) {
        SCOPED_TRACE(how);
        platform::TemporaryContainer container;
        Child child("ignore", how, container.path(), endpoint_.url());
        ASSERT_EQ(child.next(), "done");
        ASSERT_TRUE(child.finish());
        EXPECT_EQ(labelsIn(folder("Shop", "Events")), (std::vector<std::string>{"raw", "other"}));
    }
}

TEST_F(FacadeScenarioTest, OnlyAnotherAppNameSwitchesTheRecorder) {
    auto child = start("same-name");
    ASSERT_EQ(child->next(), "same");
    EXPECT_EQ(labelsIn(folder("Shop", "Events")), (std::vector<std::string>{"S1", "S2"}));
    EXPECT_EQ(namesIn(folder("Shop", "Upload")), std::vector<std::string>{});
    child->goOn();
    ASSERT_EQ(child->next(), "switched");
    ASSERT_TRUE(child->finish());
    const auto uploads = endpoint_.uploads();
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].fields.at("appName"), "Shop");
    EXPECT_EQ(uploads[0].fields.at("appid"), "id");  // the stored application was left as first set
    EXPECT_EQ(labelsIn(folder("Other", "Events")), std::vector<std::string>{"O1"});
}

TEST_F(FacadeScenarioTest, AnAppNameThatIsNoFolderNameGetsNoRecorder) {
    auto child = start("unsafe");
    EXPECT_EQ(child->next(), "none");
    EXPECT_EQ(namesIn(AppFolder::rootFolder()), std::vector<std::string>{});
    EXPECT_EQ(child->next(), "recorder");
    ASSERT_TRUE(child->finish());
    EXPECT_EQ(namesIn(AppFolder::rootFolder()), std::vector<std::string>{"Shop"});
    EXPECT_EQ(labelsIn(folder("Shop", "Events")), std::vector<std::string>{"safe"});
}

TEST_F(FacadeScenarioTest, AnAuthenticationHandlerThatLogsIsNeverCalledOnTheRecordersQueue) {
    endpoint_.script(answer(R"([{"statusCode":"10000003"}])"));
    auto child = start("logging-handler");
    ASSERT_EQ(child->next(), "asked 2, first on the host's thread")
        << "at creation, then for fresh credentials after the refusal, never on the recorder's queue";
    ASSERT_TRUE(child->finish());
    ASSERT_TRUE(endpoint_.server().waitForRequests(1, 10));
    // What the handler logged was recorded like any other event.
    const auto labels = labelsIn(folder("Shop", "Events"));
    const auto upload = labelsIn(folder("Shop", "Upload"));
    std::vector<std::string> all(upload.begin(), upload.end());
    all.insert(all.end(), labels.begin(), labels.end());
    EXPECT_NE(std::find(all.begin(), all.end(), "asked 2"), all.end()) << ::testing::PrintToString(all);
}

// Killed while its archive waits for the answer: the next run sends those events again with its
// own, and nothing is left behind.
TEST_F(FacadeScenarioTest, AKillWhileAnArchiveIsUnderWayLosesNothing) {
    std::promise<void> release;
    endpoint_.holdAnswers(release.get_future().share());
    auto child = start("count", "11");
    ASSERT_EQ(child->next(), "done");
    ASSERT_TRUE(endpoint_.server().waitForRequests(1, 10));
    child->kill();
    release.set_value();  // the answer reaches nobody
    endpoint_.holdAnswers({});

    auto rest = start("send-rest");
    ASSERT_EQ(rest->next(), "done");
    ASSERT_TRUE(rest->finish());
    const auto uploads = endpoint_.uploads();
    ASSERT_EQ(uploads.size(), 2u);
    std::map<std::string, int> taken;
    for (const auto& upload : uploads) {
        ASSERT_TRUE(upload.readable);
        for (const auto& entry : upload.entries)
            for (const auto& record : recordsOf(entry.bytes)) ++taken[labelOf(record)];
    }
    for (int i = 1; i <= 11; ++i) EXPECT_EQ(taken["C" + std::to_string(i)], 2) << i;
    for (int i = 0; i < 11; ++i) EXPECT_EQ(taken["R" + std::to_string(i)], 1) << i;
    EXPECT_EQ(namesIn(folder("Shop", "Backup")), std::vector<std::string>{});
    EXPECT_EQ(namesIn(folder("Shop", "Upload")), std::vector<std::string>{});
}

// Killed at any moment of writing, triggering, packing, sending or restoring, then started
// again: every event whose logging call returned is in a file or was accepted.
TEST_F(FacadeScenarioTest, NothingReturnedIsLostWhenTheProcessIsKilled) {
    std::vector<int> returned;  // the events whose call returned, over all runs
    std::map<std::string, int> loggedInRun;  // label -> the run that logged it
    const std::vector<int> kills{3, 17, 40, 64, 95};
    int next = 0;
    BackendReply dropped;
    dropped.ending = BackendReply::Ending::Drop;
    for (std::size_t run = 0; run < kills.size(); ++run) {
        const int killAfter = kills[run];
        SCOPED_TRACE("killed after " + std::to_string(killAfter));
        // Every other answer keeps the files, so restores happen too.
        for (int i = 0; i < 20; ++i) endpoint_.script(i % 2 ? accepted() : answer("[]"), i % 2 == 1);
        auto child = start("until-killed", std::to_string(next));
        for (int i = 0; i < killAfter; ++i) {
            const auto line = child->next();
            ASSERT_FALSE(line.empty());
            returned.push_back(std::stoi(line));
            loggedInRun["K" + line] = static_cast<int>(run);
        }
        child->kill();
        next = returned.back() + 1;
    }
    // How many scripted answers the killed runs used depends on timing; the last run must not meet
    // a keeping answer with no trigger after it.
    endpoint_.clearScript();
    auto rest = start("send-rest");
    ASSERT_EQ(rest->next(), "done");
    ASSERT_TRUE(rest->finish());

    // What the server took, and what is still on the device.
    std::map<std::string, int> kept;
    for (const auto& upload : endpoint_.uploads()) {
        if (!upload.accepted) continue;
        EXPECT_TRUE(upload.readable);
        for (const auto& entry : upload.entries)
            for (const auto& record : recordsOf(entry.bytes)) ++kept[labelOf(record)];
    }
    for (const char* name : {"Events", "Upload"})
        for (const auto& label : labelsIn(folder("Shop", name))) ++kept[label];
    EXPECT_EQ(namesIn(folder("Shop", "Backup")), std::vector<std::string>{});
    for (const int i : returned) EXPECT_GE(kept["K" + std::to_string(i)], 1) << "K" << i << " was lost";
    for (int i = 0; i < 11; ++i) EXPECT_EQ(kept["R" + std::to_string(i)], 1);
    // A run sends an archive once; a run killed between the server's acceptance and the deletion
    // leaves it to be sent again by the next. So an event is taken at most once by each run from
    // its own on (the last run is the sixth), plus its copy still on the device.
    const int runs = static_cast<int>(kills.size()) + 1;
    for (const auto& [label, times] : kept) {
        const auto logged = loggedInRun.find(label);
        const int firstRun = logged == loggedInRun.end() ? runs - 1 : logged->second;
        EXPECT_LE(times, runs - firstRun + 1) << label;
    }
}

}  // namespace
}  // namespace trackline::test
