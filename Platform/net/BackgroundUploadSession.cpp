#include "Platform/net/BackgroundUploadSession.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/TimerSource.hpp"

namespace platform {

std::optional<std::string> BackgroundUploadTask::taskDescription() const {
    std::lock_guard lock(mutex_);
    return description_;
}

void BackgroundUploadTask::setTaskDescription(std::optional<std::string> description) {
    std::lock_guard lock(mutex_);
    description_ = std::move(description);
}

double BackgroundUploadTask::fractionCompleted() const {
    if (expected_ <= 0) return state() == State::Completed && !error() ? 1.0 : 0.0;
    double fraction = static_cast<double>(task_->countOfBytesSent()) / static_cast<double>(expected_);
    return std::clamp(fraction, 0.0, 1.0);
}

std::shared_ptr<BackgroundUploadSession> BackgroundUploadSession::sessionWithConfiguration(
    URLSessionConfiguration configuration, std::weak_ptr<BackgroundUploadSessionDelegate> delegate,
    std::shared_ptr<DispatchQueue> delegateQueue) {
    std::shared_ptr<BackgroundUploadSession> session(new BackgroundUploadSession());
    session->session_ = URLSession::sessionWithConfiguration(std::move(configuration), std::move(delegateQueue));
    session->delegate_ = std::move(delegate);
    session->progressTimer_ = TimerSource::create(session->delegateQueue());
    session->progressTimer_->schedule(ProgressInterval, ProgressInterval);
    std::weak_ptr<BackgroundUploadSession> weak = session;
    session->progressTimer_->setEventHandler([weak] {
        if (auto self = weak.lock()) self->reportProgress();
    });
    return session;
}

BackgroundUploadTaskPointer BackgroundUploadSession::uploadTaskWithRequestFromFile(URLRequest request,
                                                                                   const std::string& filePath) {
    BackgroundUploadTaskPointer task(new BackgroundUploadTask());
    std::error_code failure;
    auto size = std::filesystem::file_size(filePath, failure);
    task->expected_ = failure ? 0 : static_cast<std::int64_t>(size);
    std::weak_ptr<BackgroundUploadTask> weakTask = task;
    std::weak_ptr<BackgroundUploadSession> weakSession = weak_from_this();
    task->task_ = session_->uploadTaskWithRequestFromFile(
        std::move(request), filePath,
        [weakTask, weakSession](const Data&, const std::shared_ptr<const HTTPURLResponse>&, const std::optional<Error>& error) {
            auto self = weakSession.lock();
            auto ended = weakTask.lock();
            if (!self || !ended) return;
            self->reportProgress(ended);
            self->ended(ended);
            if (auto delegate = self->delegate()) delegate->didCompleteWithError(ended, error);
            bool idle;
            {
                std::lock_guard lock(self->mutex_);
                idle = self->tasks_.empty();
            }
            if (auto delegate = self->delegate(); delegate && idle) delegate->didFinishEventsForBackgroundSession();
        });
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(task);
    }
    updateProgressTimer();
    return task;
}

void BackgroundUploadSession::reportProgress() {
    std::vector<BackgroundUploadTaskPointer> tasks;
    {
        std::lock_guard lock(mutex_);
        tasks = tasks_;
    }
    for (const auto& task : tasks) reportProgress(task);
}

void BackgroundUploadSession::reportProgress(const BackgroundUploadTaskPointer& task) {
    std::int64_t sent = task->task_->countOfBytesSent();
    if (sent <= task->reported_) return;
    std::int64_t step = sent - task->reported_;
    task->reported_ = sent;
    std::int64_t total = task->task_->countOfBytesExpectedToSend();
    if (auto delegate = this->delegate()) delegate->didSendBodyData(task, step, sent, total > 0 ? total : task->expected_);
}

void BackgroundUploadSession::updateProgressTimer() {
    std::lock_guard timerLock(timerMutex_);
    bool busy;
    {
        std::lock_guard lock(mutex_);
        busy = !tasks_.empty();
    }
    if (busy == timerRunning_) return;
    timerRunning_ = busy;
    if (busy)
        progressTimer_->resume();
    else
        progressTimer_->suspend();
}

void BackgroundUploadSession::setDelegate(std::weak_ptr<BackgroundUploadSessionDelegate> delegate) {
    std::lock_guard lock(mutex_);
    delegate_ = std::move(delegate);
}

std::shared_ptr<BackgroundUploadSessionDelegate> BackgroundUploadSession::delegate() {
    std::lock_guard lock(mutex_);
    return delegate_.lock();
}

void BackgroundUploadSession::ended(const BackgroundUploadTaskPointer& task) {
    {
        std::lock_guard lock(mutex_);
        std::erase(tasks_, task);
    }
    updateProgressTimer();
}

void BackgroundUploadSession::getTasksWithCompletionHandler(TasksCompletion completion) {
    delegateQueue()->async([self = shared_from_this(), completion = std::move(completion)] {
        std::vector<BackgroundUploadTaskPointer> tasks;
        {
            std::lock_guard lock(self->mutex_);
            tasks = self->tasks_;
        }
        if (completion) completion(tasks);
    });
}

}  // namespace platform
