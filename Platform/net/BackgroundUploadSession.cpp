#include "Platform/net/BackgroundUploadSession.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "Platform/runtime/DispatchQueue.hpp"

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
            self->ended(ended);
            if (auto delegate = self->delegate()) delegate->didCompleteWithError(ended, error);
            bool idle;
            {
                std::lock_guard lock(self->mutex_);
                idle = self->tasks_.empty();
            }
            if (auto delegate = self->delegate(); delegate && idle) delegate->didFinishEventsForBackgroundSession();
        });
    // Runs on the delegate queue only, so the last count needs no lock.
    auto lastSent = std::make_shared<std::int64_t>(0);
    task->task_->setUploadProgressHandler([weakTask, weakSession, lastSent](std::int64_t sent, std::int64_t total) {
        auto self = weakSession.lock();
        auto moving = weakTask.lock();
        if (!self || !moving) return;
        std::int64_t step = sent - *lastSent;
        *lastSent = sent;
        if (auto delegate = self->delegate())
            delegate->didSendBodyData(moving, step, sent, total > 0 ? total : moving->expected_);
    });
    std::lock_guard lock(mutex_);
    tasks_.push_back(task);
    return task;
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
    std::lock_guard lock(mutex_);
    std::erase(tasks_, task);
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
