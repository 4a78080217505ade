#pragma once
// A background session for uploads from files: its tasks carry a description, a stable
// identifier and a progress fraction, its delegate hears of every task on the session's serial
// delegate queue (bytes sent, completion), and the session lists the tasks it still runs. The
// bytes sent are looked at every ProgressInterval while tasks run, not for each buffer the
// transfer sends: a report per buffer woke the delegate queue from the network loop thousands of
// times per large file.
//
// Transfers run in this process and end with it, so a session with an identifier keeps a journal
// of its running tasks (request, file, description, identifier) in the container, 0600 under a
// 0700 folder. The first session of that identifier over that container in a later process takes
// the journal's tasks up: it lists them with their descriptions and identifiers, and sends each
// again from the start once its tasks were first listed (so that their owner knows them before
// any of them ends).

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/net/URLSession.hpp"

namespace platform {

class BackgroundUploadSession;
class TimerSource;

class BackgroundUploadTask {
public:
    using State = URLSessionTask::State;

    // Unique in its session, and kept when a later process takes the task up.
    std::uint64_t taskIdentifier() const { return identifier_; }
    const URLRequest& originalRequest() const { return task_->originalRequest(); }
    State state() const { return task_->state(); }
    [[nodiscard]] std::shared_ptr<const HTTPURLResponse> response() const { return task_->response(); }
    [[nodiscard]] std::optional<Error> error() const { return task_->error(); }
    [[nodiscard]] std::optional<std::string> taskDescription() const;
    void setTaskDescription(std::optional<std::string> description);
    // Bytes sent over the file's size, 0 to 1; 1 for an empty file once it completed.
    double fractionCompleted() const;
    std::int64_t countOfBytesSent() const { return task_->countOfBytesSent(); }
    std::int64_t countOfBytesExpectedToSend() const { return expected_; }

    void resume();
    void cancel() { task_->cancel(); }

private:
    friend class BackgroundUploadSession;
    BackgroundUploadTask() = default;

    std::shared_ptr<URLSessionUploadTask> task_;
    std::weak_ptr<BackgroundUploadSession> session_;
    std::uint64_t identifier_ = 0;
    std::string filePath_;
    std::int64_t expected_ = 0;
    std::int64_t reported_ = 0;  // bytes sent as last reported; delegate queue only
    mutable std::mutex mutex_;
    std::optional<std::string> description_;
};

using BackgroundUploadTaskPointer = std::shared_ptr<BackgroundUploadTask>;

class BackgroundUploadSessionDelegate {
public:
    virtual ~BackgroundUploadSessionDelegate() = default;
    // The bytes sent since the last report: while the task runs, at most once per
    // ProgressInterval, and the last ones just before the task completes.
    virtual void didSendBodyData(const BackgroundUploadTaskPointer& task, std::int64_t bytesSent,
                                 std::int64_t totalBytesSent, std::int64_t totalBytesExpectedToSend) = 0;
    virtual void didCompleteWithError(const BackgroundUploadTaskPointer& task, const std::optional<Error>& error) = 0;
    // Every event kept for the session was delivered.
    virtual void didFinishEventsForBackgroundSession() {}
};

class BackgroundUploadSession : public std::enable_shared_from_this<BackgroundUploadSession> {
public:
    static constexpr double ProgressInterval = 0.1;
    // A journal larger than this, or with more tasks, is not read.
    static constexpr std::uintmax_t JournalByteLimit = 1 << 20;
    static constexpr std::size_t JournalTaskLimit = 1000;
    using TasksCompletion = std::function<void(const std::vector<BackgroundUploadTaskPointer>& uploadTasks)>;

    // The delegate is held weakly; delegateQueue empty: a serial queue of the session's own.
    [[nodiscard]] static std::shared_ptr<BackgroundUploadSession> sessionWithConfiguration(
        URLSessionConfiguration configuration, std::weak_ptr<BackgroundUploadSessionDelegate> delegate,
        std::shared_ptr<DispatchQueue> delegateQueue = {});

    const URLSessionConfiguration& configuration() const { return session_->configuration(); }
    // Who hears of the tasks from now on (a session taken over by a new owner).
    void setDelegate(std::weak_ptr<BackgroundUploadSessionDelegate> delegate);
    const std::shared_ptr<DispatchQueue>& delegateQueue() const { return session_->delegateQueue(); }

    // The request's body is the file, streamed from disk; no header is added. Made suspended.
    [[nodiscard]] BackgroundUploadTaskPointer uploadTaskWithRequestFromFile(URLRequest request, const std::string& filePath);
    // The tasks made and not yet completed, in the order made; answered on the delegate queue.
    void getTasksWithCompletionHandler(TasksCompletion completion);

    // Where the journal of sessions with this identifier is kept.
    [[nodiscard]] static std::string journalPath(const std::string& identifier);

private:
    friend class BackgroundUploadTask;
    BackgroundUploadSession() = default;
    BackgroundUploadTaskPointer makeTask(URLRequest request, const std::string& filePath, std::uint64_t identifier);
    void ended(const BackgroundUploadTaskPointer& task);
    [[nodiscard]] std::shared_ptr<BackgroundUploadSessionDelegate> delegate();
    // On the delegate queue: the bytes each task sent since its last report.
    void reportProgress();
    void reportProgress(const BackgroundUploadTaskPointer& task);
    // The progress timer runs while the session holds tasks.
    void updateProgressTimer();
    // The journal's tasks, made suspended; they start after the first listing.
    void takeUpJournal();
    // Rewrites the journal with the running tasks of every live session of the identifier.
    void writeJournal();
    // The running tasks and those waiting for the first listing.
    [[nodiscard]] std::vector<BackgroundUploadTaskPointer> journaledTasks();

    std::shared_ptr<URLSession> session_;
    std::mutex mutex_;
    std::weak_ptr<BackgroundUploadSessionDelegate> delegate_;
    std::vector<BackgroundUploadTaskPointer> tasks_;
    std::uint64_t nextIdentifier_ = 1;
    std::optional<std::string> journalPath_;  // set once, before the session is handed out
    std::vector<BackgroundUploadTaskPointer> takenUp_;  // waiting for the first listing
    std::mutex timerMutex_;  // taken before mutex_
    std::shared_ptr<TimerSource> progressTimer_;
    bool timerRunning_ = false;
};

}  // namespace platform
