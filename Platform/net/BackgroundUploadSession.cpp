/*
 * Runs uploads from files over a URLSession and mirrors the running ones in a JSON journal that a
 * later process can read back. makeTask builds each task, new or journaled, and its completion
 * handler reports the last bytes, drops the task and then tells the delegate. A task that starts,
 * ends or is renamed while running has the whole journal rewritten. Locks go in one order, the
 * journal's mutex or timerMutex_ before a session's mutex_, so neither writeJournal nor
 * updateProgressTimer may be called with mutex_ held.
 */
#include "Platform/net/BackgroundUploadSession.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>
#include <utility>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/JSON.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/runtime/TimerSource.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Platform/storage/FileManager.hpp"

namespace platform {

namespace {

constexpr const char* JournalLog = "net";

// The sessions of one journal (an identifier in a container) in this process.
struct Journal {
    std::mutex mutex;  // taken before any session's own
    // Set by the first session to get here and never cleared, even when the file is missing or
    // unreadable.
    bool takenUp = false;
    std::vector<std::weak_ptr<BackgroundUploadSession>> sessions;
};

// Entries are never erased, so the reference stays valid after the registry's lock is released.
Journal& journalOf(const std::string& path) {
    static std::mutex registryMutex;
    static auto* journals = new std::map<std::string, std::unique_ptr<Journal>>();  // lives for the process
    std::lock_guard lock(registryMutex);
    auto& journal = (*journals)[path];
    if (!journal) journal = std::make_unique<Journal>();
    return *journal;
}

Value journalEntry(const BackgroundUploadTask& task, const std::string& filePath) {
    const URLRequest& request = task.originalRequest();
    Array headers;
    // Name and value pairs in an array keep the headers' order and any repeated names.
    for (const auto& [name, value] : request.allHTTPHeaderFields) headers.push_back(Array{name, value});
    Dictionary entry{{"identifier", static_cast<std::int64_t>(task.taskIdentifier())},
                     {"url", request.url.absoluteString()},
                     {"method", request.httpMethod},
                     {"headers", std::move(headers)},
                     {"file", filePath}};
    if (auto description = task.taskDescription()) entry.set("description", *description);
    if (request.timeoutInterval) entry.set("timeout", *request.timeoutInterval);
    return Value(std::move(entry));
}

// The request of a journal entry; none for an entry that does not make one.
std::optional<URLRequest> journaledRequest(const Value& entry) {
    auto text = entry["url"].textValue();
    auto url = text ? URL::parse(*text) : std::nullopt;
    auto method = entry["method"].textValue();
    if (!url || !method) return std::nullopt;
    URLRequest request(*url);
    request.httpMethod = *method;
    // A malformed header is passed over and the rest of the request kept; only a missing URL or
    // method rejects the entry.
    if (const Array* headers = entry["headers"].array())
        for (const Value& header : *headers)
            if (const Array* pair = header.array(); pair && pair->size() == 2 && (*pair)[0].isText() && (*pair)[1].isText())
                request.allHTTPHeaderFields.emplace_back(*(*pair)[0].text(), *(*pair)[1].text());
    request.timeoutInterval = entry["timeout"].numberValue();
    return request;
}

}  // namespace

std::string BackgroundUploadSession::journalPath(const std::string& identifier) {
    std::string name;
    // Replacing '/' keeps the name a single file in the folder: "app/up 1" becomes "app_up_1". The
    // unsigned char matters, as isalnum is undefined for negative values.
    for (unsigned char c : identifier) name += std::isalnum(c) || c == '.' || c == '-' ? static_cast<char>(c) : '_';
    return AppContainer::applicationSupportPath() + "/BackgroundUploads/" + name + ".json";
}

void BackgroundUploadTask::resume() {
    // Started first, because the journal picks tasks by their state and would otherwise leave this
    // one out.
    task_->resume();
    if (auto session = session_.lock()) session->writeJournal();
}

std::optional<std::string> BackgroundUploadTask::taskDescription() const {
    std::lock_guard lock(mutex_);
    return description_;
}

void BackgroundUploadTask::setTaskDescription(std::optional<std::string> description) {
    {
        std::lock_guard lock(mutex_);
        description_ = std::move(description);
    }
    // The lock is released by now, since writing the journal reads the description through
    // taskDescription(), which takes it again. A suspended task's description is written when it
    // is resumed.
    if (state() == State::Running)
        if (auto session = session_.lock()) session->writeJournal();
}

double BackgroundUploadTask::fractionCompleted() const {
    // The size is 0 for an empty file and also for one whose size could not be read, so the
    // outcome decides instead of a division by zero.
    if (expected_ <= 0) return state() == State::Completed && !error() ? 1.0 : 0.0;
    double fraction = static_cast<double>(task_->countOfBytesSent()) / static_cast<double>(expected_);
    return std::clamp(fraction, 0.0, 1.0);
}

std::shared_ptr<BackgroundUploadSession> BackgroundUploadSession::sessionWithConfiguration(
    URLSessionConfiguration configuration, std::weak_ptr<BackgroundUploadSessionDelegate> delegate,
    std::shared_ptr<DispatchQueue> delegateQueue) {
    // The setup is done here and not in the constructor because weak_from_this() yields nothing
    // until a shared_ptr owns the session.
    std::shared_ptr<BackgroundUploadSession> session(new BackgroundUploadSession());
    session->session_ = URLSession::sessionWithConfiguration(std::move(configuration), std::move(delegateQueue));
    session->delegate_ = std::move(delegate);
    session->progressTimer_ = TimerSource::create(session->delegateQueue());
    session->progressTimer_->schedule(ProgressInterval, ProgressInterval);
    std::weak_ptr<BackgroundUploadSession> weak = session;
    // A strong capture would be a cycle: the session owns the timer, which holds this handler.
    session->progressTimer_->setEventHandler([weak] {
        if (auto self = weak.lock()) self->reportProgress();
    });
    if (session->configuration().identifier) session->takeUpJournal();
    return session;
}

BackgroundUploadTaskPointer BackgroundUploadSession::uploadTaskWithRequestFromFile(URLRequest request,
                                                                                   const std::string& filePath) {
    std::uint64_t identifier;
    {
        // Released before makeTask, which locks the same mutex.
        std::lock_guard lock(mutex_);
        identifier = nextIdentifier_++;
    }
    return makeTask(std::move(request), filePath, identifier);
}

BackgroundUploadTaskPointer BackgroundUploadSession::makeTask(URLRequest request, const std::string& filePath,
                                                              std::uint64_t identifier) {
    BackgroundUploadTaskPointer task(new BackgroundUploadTask());
    task->session_ = weak_from_this();
    task->identifier_ = identifier;
    task->filePath_ = filePath;
    std::error_code failure;
    auto size = std::filesystem::file_size(filePath, failure);
    // A file that cannot be measured does not stop the task from being made; it just has no known
    // size.
    task->expected_ = failure ? 0 : static_cast<std::int64_t>(size);
    // The handler belongs to the transfer that the task owns, so it refers back weakly. The entry
    // in tasks_ keeps the task alive until it ends.
    std::weak_ptr<BackgroundUploadTask> weakTask = task;
    std::weak_ptr<BackgroundUploadSession> weakSession = weak_from_this();
    task->task_ = session_->uploadTaskWithRequestFromFile(
        std::move(request), filePath,
        [weakTask, weakSession](const Data&, const std::shared_ptr<const HTTPURLResponse>&, const std::optional<Error>& error) {
            auto self = weakSession.lock();
            auto ended = weakTask.lock();
            if (!self || !ended) return;
            // The order counts: the last bytes are reported before the completion, and the task
            // has left the list and the journal by the time the delegate hears of it.
            self->reportProgress(ended);
            self->ended(ended);
            if (auto delegate = self->delegate()) delegate->didCompleteWithError(ended, error);
            bool idle;
            {
                // Looked at after didCompleteWithError, so a delegate that makes its next upload
                // in that call keeps the session from being reported idle.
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
        // Copied so that the delegate is called without the lock, which delegate() itself takes.
        std::lock_guard lock(mutex_);
        tasks = tasks_;
    }
    for (const auto& task : tasks) reportProgress(task);
}

void BackgroundUploadSession::reportProgress(const BackgroundUploadTaskPointer& task) {
    std::int64_t sent = task->task_->countOfBytesSent();
    // Nothing new means no call. With 400 bytes reported and 1000 sent, the step is 600 and the
    // next report counts from 1000.
    if (sent <= task->reported_) return;
    std::int64_t step = sent - task->reported_;
    task->reported_ = sent;
    std::int64_t total = task->task_->countOfBytesExpectedToSend();
    if (auto delegate = this->delegate()) delegate->didSendBodyData(task, step, sent, total > 0 ? total : task->expected_);
}

void BackgroundUploadSession::updateProgressTimer() {
    // Held over both the look at tasks_ and the switch, so that two threads cannot apply their
    // findings in the wrong order and leave the timer stopped with a task running. The comparison
    // below makes resume and suspend strictly alternate.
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

// Gives a strong reference, so the delegate lives through the call made on it after the lock is
// released.
std::shared_ptr<BackgroundUploadSessionDelegate> BackgroundUploadSession::delegate() {
    std::lock_guard lock(mutex_);
    return delegate_.lock();
}

void BackgroundUploadSession::ended(const BackgroundUploadTaskPointer& task) {
    {
        std::lock_guard lock(mutex_);
        std::erase(tasks_, task);
        std::erase(takenUp_, task);
    }
    // Both calls lock mutex_ again, hence the block above.
    updateProgressTimer();
    writeJournal();
}

void BackgroundUploadSession::getTasksWithCompletionHandler(TasksCompletion completion) {
    // The captured reference keeps the session alive until the listing is answered.
    delegateQueue()->async([self = shared_from_this(), completion = std::move(completion)] {
        std::vector<BackgroundUploadTaskPointer> tasks, takenUp;
        {
            std::lock_guard lock(self->mutex_);
            tasks = self->tasks_;
            takenUp = self->takenUp_;
        }
        if (completion) completion(tasks);
        // Sent again from the start: a body cannot go on where another process left it.
        for (const auto& task : takenUp) task->resume();
        // Removed only after all were resumed: each resume rewrites the journal, and with three
        // tasks waiting the first write would otherwise lose the two not yet started. Only the
        // tasks copied above are removed.
        std::lock_guard lock(self->mutex_);
        std::erase_if(self->takenUp_, [&](const auto& task) {
            return std::find(takenUp.begin(), takenUp.end(), task) != takenUp.end();
        });
    });
}

// A task made but never resumed is in neither group, so it does not reach the journal.
std::vector<BackgroundUploadTaskPointer> BackgroundUploadSession::journaledTasks() {
    std::lock_guard lock(mutex_);
    std::vector<BackgroundUploadTaskPointer> running;
    // Those waiting for the first listing still count: this process may end before it.
    for (const auto& task : tasks_)
        if (task->state() == BackgroundUploadTask::State::Running ||
            std::find(takenUp_.begin(), takenUp_.end(), task) != takenUp_.end())
            running.push_back(task);
    return running;
}

void BackgroundUploadSession::writeJournal() {
    if (!journalPath_) return;
    const std::string& path = *journalPath_;
    Journal& journal = journalOf(path);
    // Held from collecting the tasks to writing the file, so an older list cannot overwrite a
    // newer one. Sessions of one identifier share the file, so each write gathers the tasks of
    // them all.
    std::lock_guard lock(journal.mutex);
    Array entries;
    std::erase_if(journal.sessions, [](const auto& weak) { return weak.expired(); });
    for (const auto& weak : journal.sessions)
        if (auto session = weak.lock())
            for (const auto& task : session->journaledTasks()) entries.push_back(journalEntry(*task, task->filePath_));
    const auto& files = FileManager::defaultManager();
    // With nothing running the file goes away, and a later process finds nothing to take up.
    if (entries.empty()) {
        (void)files.removeItem(path);
        return;
    }
    std::string folder = path.substr(0, path.rfind('/'));
    Error error;
    auto text = JSON::write(Value(std::move(entries)));
    // Each step runs only if the one before succeeded. A failure is logged and the uploads go on.
    if (!text || !(files.fileExists(folder) || files.createDirectory(folder, true, &error)) ||
        !writeFileAtomically(path, Data(text->begin(), text->end()), 0600, &error))
        Log::error(JournalLog, "the upload journal was not written: " + error.localizedDescription());
}

void BackgroundUploadSession::takeUpJournal() {
    journalPath_ = journalPath(*configuration().identifier);
    const std::string& path = *journalPath_;
    Journal& journal = journalOf(path);
    std::lock_guard lock(journal.mutex);
    // Registered before the early return, so that a later session's tasks are also written. The
    // mutex stays held to the end, which works because makeTask does not write the journal.
    journal.sessions.push_back(weak_from_this());
    // Later sessions of this journal in this process would find only this process's own tasks.
    if (std::exchange(journal.takenUp, true)) return;
    std::error_code failure;
    auto size = std::filesystem::file_size(path, failure);
    if (failure) return;
    std::optional<Value> entries;
    // Checked before reading, so an oversized file is never loaded; it leaves entries empty and
    // ends in the error below.
    if (size <= JournalByteLimit)
        if (auto bytes = readFile(path)) entries = JSON::parse(*bytes);
    const Array* list = entries ? entries->array() : nullptr;
    if (!list || list->size() > JournalTaskLimit) {
        Log::error(JournalLog, "the upload journal " + path + " cannot be read; its tasks are not taken up");
        return;
    }
    std::uint64_t highest = 0;
    std::set<std::uint64_t> taken;
    for (const Value& entry : *list) {
        auto identifierValue = entry["identifier"].integerValue();
        auto file = entry["file"].textValue();
        auto request = journaledRequest(entry);
        // An unusable entry is skipped without losing the others. Identifiers must be positive: -1
        // cast to unsigned would be the largest value, and highest + 1 would wrap to 0.
        if (!identifierValue || *identifierValue <= 0 || !file || !request) continue;
        auto taskIdentifier = static_cast<std::uint64_t>(*identifierValue);
        // One identifier is one task: a second entry would send the file again and end the task twice.
        if (!taken.insert(taskIdentifier).second) {
            Log::error(JournalLog, "the upload journal " + path + " names task " + std::to_string(taskIdentifier) +
                                       " again; that entry is skipped");
            continue;
        }
        highest = std::max(highest, taskIdentifier);
        // Made directly, not through the public method, so that the task keeps its journaled
        // identifier.
        auto task = makeTask(std::move(*request), *file, taskIdentifier);
        {
            std::lock_guard taskLock(task->mutex_);
            task->description_ = entry["description"].textValue();
        }
        std::lock_guard sessionLock(mutex_);
        takenUp_.push_back(task);
    }
    std::lock_guard sessionLock(mutex_);
    // New tasks number on from the journal's: after 3 and 7 the next is 8, and after an empty list
    // it stays 1.
    nextIdentifier_ = std::max(nextIdentifier_, highest + 1);
}

}  // namespace platform
