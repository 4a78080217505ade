/*
 * Uploads a file through a background session to a local storage server and checks the reports to
 * the delegate, the errors and the bytes that arrive. The session keeps a journal of its running
 * tasks on disk, named by its identifier, and a new session with the same identifier takes those
 * tasks up again. One test proves this with a real process: it starts the disabled case at the end
 * of the file as a child, lets it kill itself in mid-upload, and then opens the journal it left.
 * Delegate calls come on the session's queue, so the recorder guards its fields with a mutex and
 * the tests wait on its atomic counters.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/JSON.hpp"
#include "Platform/net/BackgroundUploadSession.hpp"
#include "Platform/net/URLError.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/runtime/testing/LogCapture.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "tests/Platform/net/NetTestSupport.hpp"
#include "tests/support/ChildProcess.hpp"
#include "tests/support/backend/UploadRoutes.hpp"

namespace backgrounduploadtest {
namespace {

using Behaviour = zovatest::StorageServer::Behaviour;

// Used by the parent test and by its child process, which have to agree on it to reach the same
// journal.
constexpr const char* JournalIdentifier = "test.upload.journal";

// Records what the session reports, and on which queue.
class Recorder : public platform::BackgroundUploadSessionDelegate {
public:
    void didSendBodyData(const platform::BackgroundUploadTaskPointer&, std::int64_t step, std::int64_t total,
                         std::int64_t expected) override {
        // Called on the delegate queue while a test may be reading the same fields.
        std::lock_guard lock(mutex);
        steps += step;
        lastTotal = total;
        lastExpected = expected;
        queues.push_back(platform::DispatchQueue::currentLabel());
    }
    void didCompleteWithError(const platform::BackgroundUploadTaskPointer& task, const std::optional<platform::Error>& error) override {
        std::lock_guard lock(mutex);
        errors.push_back(error);
        descriptions.push_back(task->taskDescription().value_or(""));
        fractions.push_back(task->fractionCompleted());
        queues.push_back(platform::DispatchQueue::currentLabel());
        // Raised last, after the entries of this completion are stored. A test that has seen the
        // count reach n can therefore rely on the first n errors, descriptions and fractions being
        // there.
        ++completions;
    }
    void didFinishEventsForBackgroundSession() override { ++finished; }

    std::mutex mutex;
    std::int64_t steps = 0, lastTotal = 0, lastExpected = 0;
    std::vector<std::optional<platform::Error>> errors;
    std::vector<std::string> descriptions;
    std::vector<double> fractions;
    std::vector<std::string> queues;
    std::atomic<int> completions{0};
    std::atomic<int> finished{0};
};

class BackgroundUploadSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        file_ = platform::AppContainer::temporaryPath() + "/background-upload.bin";
        body_.assign(200 * 1024, 'q');
        // 204800 bytes in a pattern that repeats every 251 bytes. As 251 is prime, the pattern
        // does not line up with power-of-two block sizes, so a block lost, doubled or moved
        // changes the hash.
        for (std::size_t i = 0; i < body_.size(); ++i) body_[i] = static_cast<char>(i % 251);
        ASSERT_TRUE(platform::writeFileAtomically(file_, platform::Data(body_.begin(), body_.end())));
        auto configuration = platform::URLSessionConfiguration::backgroundSessionConfiguration("test.upload");
        // Made after the file is written, with the recorder as its delegate.
        session_ = platform::BackgroundUploadSession::sessionWithConfiguration(configuration, recorder_);
    }
    // Stops the server while the session and the recorder still exist, before the fields are
    // destroyed.
    void TearDown() override { storage_.stop(); }

    // Declared first among the fields and so destroyed last, after the session that keeps its
    // files in it.
    platform::TemporaryContainer container_;  // the journals of the sessions' identifiers too

    // The description is made from the path without its slash, so "/a" gives "7_a". The tests use
    // it to tell the tasks apart.
    platform::BackgroundUploadTaskPointer start(const std::string& path, std::optional<double> timeout = std::nullopt) {
        platform::URLRequest request(*platform::URL::parse(storage_.url(path)));
        request.httpMethod = "PUT";
        request.timeoutInterval = timeout;
        auto task = session_->uploadTaskWithRequestFromFile(std::move(request), file_);
        task->setTaskDescription("7_" + path.substr(1));
        task->resume();
        return task;
    }
    std::vector<platform::BackgroundUploadTaskPointer> listed() { return listed(*session_); }
    // Turns the asynchronous query into a plain call. The list is stored before the flag is set,
    // so once the wait sees the flag the list is complete.
    static std::vector<platform::BackgroundUploadTaskPointer> listed(platform::BackgroundUploadSession& session) {
        std::vector<platform::BackgroundUploadTaskPointer> tasks;
        std::atomic<bool> answered{false};
        session.getTasksWithCompletionHandler([&](const auto& running) {
            tasks = running;
            answered = true;
        });
        EXPECT_TRUE(nettest::waitFor([&] { return answered.load(); }));
        return tasks;
    }

    zovatest::StorageServer storage_;
    std::shared_ptr<Recorder> recorder_ = std::make_shared<Recorder>();
    std::shared_ptr<platform::BackgroundUploadSession> session_;
    std::string file_;
    std::string body_;
};

TEST_F(BackgroundUploadSessionTest, TheFileGoesWholeAndEveryReportComesOnTheDelegateQueue) {
    auto task = start("/a");
    ASSERT_TRUE(nettest::waitFor([&] { return recorder_->completions == 1; }));
    EXPECT_FALSE(recorder_->errors[0]);
    EXPECT_EQ(task->response()->statusCode, 200);
    EXPECT_EQ(recorder_->descriptions[0], "7_a");
    EXPECT_EQ(recorder_->fractions[0], 1.0);
    // The steps have to add up to exactly the file's 204800 bytes, so no part is reported twice or
    // left out.
    EXPECT_EQ(recorder_->steps, static_cast<std::int64_t>(body_.size()));
    EXPECT_EQ(recorder_->lastExpected, static_cast<std::int64_t>(body_.size()));
    // Progress and completion calls both note their queue, so this covers each of them.
    for (const auto& queue : recorder_->queues) EXPECT_EQ(queue, session_->delegateQueue()->label());
    auto got = storage_.receivedAt("/a");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].sha256, zovatest::StorageServer::sha256Hex(body_));
    // Only what the request itself carries: no header of the session's own.
    for (const auto& name : got[0].headerNames) EXPECT_NE(name, "Cookie");
    // A task that has ended is no longer listed, and the session reports once that nothing is left
    // to do.
    EXPECT_TRUE(listed().empty());
    EXPECT_EQ(recorder_->finished, 1);
}

TEST_F(BackgroundUploadSessionTest, RunningTasksAreListedAndEndWithTheirErrors) {
    // One path holds the upload up after the first byte and the other cuts the connection after
    // 4096 of the 204800 bytes, so both tasks meet their end with most of the body unsent.
    storage_.setBehaviour("/stall", {Behaviour::Kind::StallAfter, 200, 1});
    storage_.setBehaviour("/drop", {Behaviour::Kind::DropAfter, 200, 4096});
    auto stalled = start("/stall");
    // Makes sure that the transfer is really under way before it is listed and cancelled.
    ASSERT_TRUE(storage_.waitForStalls(1));
    // What was sent before the server held the body up is reported while the task still runs.
    ASSERT_TRUE(nettest::waitFor([&] {
        std::lock_guard lock(recorder_->mutex);
        return recorder_->steps > 0;
    }));
    EXPECT_EQ(recorder_->completions, 0);
    auto running = listed();
    ASSERT_EQ(running.size(), 1u);
    // The same task object that was started, not a copy, so it can be cancelled or observed
    // through the list.
    EXPECT_EQ(running[0], stalled);
    EXPECT_EQ(running[0]->taskDescription(), "7_stall");
    stalled->cancel();
    ASSERT_TRUE(nettest::waitFor([&] { return recorder_->completions == 1; }));
    ASSERT_TRUE(recorder_->errors[0]);
    EXPECT_EQ(recorder_->errors[0]->code, platform::URLError::Cancelled);

    // Each task ends before the next one starts, which is why the errors can be read by index.
    start("/drop");
    ASSERT_TRUE(nettest::waitFor([&] { return recorder_->completions == 2; }));
    ASSERT_TRUE(recorder_->errors[1]);
    EXPECT_EQ(recorder_->errors[1]->code, platform::URLError::NetworkConnectionLost);

    storage_.setBehaviour("/slow", {Behaviour::Kind::StallAfter, 200, 1});
    // The server never goes on, so only the request's own limit of one second can end this task.
    // The wait is much longer than that limit to allow for a slow machine.
    start("/slow", 1.0);
    ASSERT_TRUE(nettest::waitFor([&] { return recorder_->completions == 3; }, 20));
    ASSERT_TRUE(recorder_->errors[2]);
    EXPECT_EQ(recorder_->errors[2]->code, platform::URLError::TimedOut);
    EXPECT_TRUE(listed().empty());
}

TEST_F(BackgroundUploadSessionTest, AKilledProcessesTransferIsTakenUpByTheNextAndArrivesWhole) {
    storage_.setBehaviour("/journal", {Behaviour::Kind::StallAfter, 200, 1});
    // The child gets the container, the address and the file through its environment. It works in
    // this test's container, so its journal lands where this process looks for it.
    auto ending = zovatest::runChildCase("BackgroundUploadJournalChild.DISABLED_StartsAnUploadAndIsKilled",
                                         {{"ZOVA_TEST_JOURNAL_CONTAINER", platform::AppContainer::root()},
                                          {"ZOVA_TEST_JOURNAL_URL", storage_.url("/journal")},
                                          {"ZOVA_TEST_JOURNAL_FILE", file_}});
    ASSERT_TRUE(ending.started);
    // The signal proves that the child reached its last line. A failed assertion there would end
    // it with an exit code instead.
    ASSERT_EQ(ending.signal, SIGKILL) << "exit code " << ending.exitCode;
    std::string journal = platform::BackgroundUploadSession::journalPath(JournalIdentifier);
    struct stat file {}, folder{};
    ASSERT_EQ(::stat(journal.c_str(), &file), 0);
    ASSERT_EQ(::stat(journal.substr(0, journal.rfind('/')).c_str(), &folder), 0);
    // The journal holds the requests with their addresses and headers, so only the owner may read
    // the file or enter its folder.
    EXPECT_EQ(file.st_mode & 0777, 0600u);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    auto written = platform::readFile(journal);
    ASSERT_TRUE(written);
    auto entries = platform::JSON::parse(*written);
    // One upload was running when the child died, so there is one entry.
    ASSERT_TRUE(entries && entries->array() && entries->array()->size() == 1);
    auto identifier = (*entries->array())[0]["identifier"].integerValue();
    ASSERT_TRUE(identifier);

    // Has to come before the session is made, because the session starts the journaled upload
    // again on its own and would run into the stall.
    storage_.setBehaviour("/journal", {});
    auto next = platform::BackgroundUploadSession::sessionWithConfiguration(
        platform::URLSessionConfiguration::backgroundSessionConfiguration(JournalIdentifier), recorder_);
    auto taken = listed(*next);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0]->taskDescription(), "7_journal");
    // The identifier from the journal is kept, so whoever noted it in the earlier process still
    // finds the task.
    EXPECT_EQ(taken[0]->taskIdentifier(), static_cast<std::uint64_t>(*identifier));
    EXPECT_EQ(taken[0]->originalRequest().httpMethod, "PUT");
    ASSERT_TRUE(nettest::waitFor([&] { return recorder_->completions == 1; }));
    EXPECT_FALSE(recorder_->errors[0]) << "sent again, never cancelled";
    ASSERT_TRUE(taken[0]->response());
    EXPECT_EQ(taken[0]->response()->statusCode, 200);
    // The server answers before it records what it read.
    ASSERT_TRUE(nettest::waitFor([&] { return !storage_.receivedAt("/journal").empty(); }));
    auto got = storage_.receivedAt("/journal");
    // Looks at the last record and does not count them, so a record of the killed attempt would
    // not matter. The hash of the whole file shows that the body was sent from its start.
    EXPECT_TRUE(got.back().complete);
    EXPECT_EQ(got.back().sha256, zovatest::StorageServer::sha256Hex(body_));
    // This task is made but never resumed, so it sends nothing and does not keep the journal alive
    // for the check below.
    EXPECT_NE(next->uploadTaskWithRequestFromFile(platform::URLRequest(*platform::URL::parse(storage_.url("/n"))), file_)
                  ->taskIdentifier(),
              taken[0]->taskIdentifier())
        << "a new task never takes a taken-up identifier";
    EXPECT_TRUE(nettest::waitFor([&] { return !platform::FileManager::defaultManager().fileExists(journal); }))
        << "nothing runs, so nothing is journaled";
}

TEST_F(BackgroundUploadSessionTest, AJournalNamingATaskTwiceStartsItOnce) {
    const char* identifier = "test.upload.twice";
    // Builds one journal entry by hand, with the fields a session needs to start the upload again.
    auto entry = [&](std::int64_t task, const std::string& path, const std::string& description) {
        return platform::Value(platform::Dictionary{{"identifier", task},
                                                    {"url", storage_.url(path)},
                                                    {"method", "PUT"},
                                                    {"headers", platform::Array{}},
                                                    {"file", file_},
                                                    {"description", description}});
    };
    const std::string journal = platform::BackgroundUploadSession::journalPath(identifier);
    // No session with this identifier has run in the container, so the folder may not exist yet.
    ASSERT_TRUE(platform::FileManager::defaultManager().createDirectory(journal.substr(0, journal.rfind('/')), true));
    // Task 4 appears twice with the same address and differs only in its description, which shows
    // later which of the two entries was taken.
    auto text = platform::JSON::write(platform::Value(
        platform::Array{entry(4, "/twice", "first"), entry(4, "/twice", "second"), entry(5, "/other", "other")}));
    ASSERT_TRUE(text);
    ASSERT_TRUE(platform::writeFileAtomically(journal, platform::Data(text->begin(), text->end())));

    // Has to be in place before the session is made, since the repeated entry is logged while the
    // journal is read.
    platform::LogCapture log;
    auto next = platform::BackgroundUploadSession::sessionWithConfiguration(
        platform::URLSessionConfiguration::backgroundSessionConfiguration(identifier), recorder_);
    auto taken = listed(*next);
    // Of the entries 4, 4 and 5, the first 4 and the 5 become tasks, in the order of the journal.
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0]->taskIdentifier(), 4u);
    EXPECT_EQ(taken[0]->taskDescription(), "first");
    EXPECT_EQ(taken[1]->taskIdentifier(), 5u);
    EXPECT_EQ(log.countContaining("names task 4 again", "net"), 1u);
    // The session is idle only once every task it took up has ended.
    ASSERT_TRUE(nettest::waitFor([&] { return recorder_->finished == 1; }));
    // Two completions, so the second entry of task 4 was not sent either.
    EXPECT_EQ(recorder_->completions, 2);
    std::lock_guard lock(recorder_->mutex);
    auto descriptions = recorder_->descriptions;
    // The two uploads may end in either order, so the descriptions are sorted before they are
    // compared.
    std::sort(descriptions.begin(), descriptions.end());
    EXPECT_EQ(descriptions, (std::vector<std::string>{"first", "other"}));
}

// The DISABLED_ prefix keeps gtest from running this in a normal run, where it would kill the
// whole test process. The journal test above starts it by name in a process of its own.
TEST(BackgroundUploadJournalChild, DISABLED_StartsAnUploadAndIsKilled) {
    const char* container = std::getenv("ZOVA_TEST_JOURNAL_CONTAINER");
    const char* url = std::getenv("ZOVA_TEST_JOURNAL_URL");
    const char* path = std::getenv("ZOVA_TEST_JOURNAL_FILE");
    ASSERT_TRUE(container && url && path);
    // Has to come before the session is made, since the journal's place depends on the container's
    // root.
    platform::AppContainer::setRoot(container);
    auto recorder = std::make_shared<Recorder>();
    auto session = platform::BackgroundUploadSession::sessionWithConfiguration(
        platform::URLSessionConfiguration::backgroundSessionConfiguration(JournalIdentifier), recorder);
    platform::URLRequest request(*platform::URL::parse(url));
    request.httpMethod = "PUT";
    auto task = session->uploadTaskWithRequestFromFile(std::move(request), path);
    task->setTaskDescription("7_journal");
    task->resume();
    std::string journal = platform::BackgroundUploadSession::journalPath(JournalIdentifier);
    // Killed mid-body: the server holds the body up after its first byte.
    ASSERT_TRUE(nettest::waitFor([&] {
        // Both conditions are needed: bytes sent mean that the upload is in progress, and the file
        // means that there is something to take up. SIGKILL cannot be caught, so no destructor or
        // clean-up runs afterwards, and the journal stays as it was at that moment.
        return task->countOfBytesSent() > 0 && platform::FileManager::defaultManager().fileExists(journal);
    }));
    ::kill(::getpid(), SIGKILL);
}

}  // namespace
}  // namespace backgrounduploadtest
