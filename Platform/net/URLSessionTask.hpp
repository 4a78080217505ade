#pragma once
// The tasks of a session: data, upload and download. A task is made suspended; resume() starts
// it. Its completion runs exactly once on the session's delegate queue, also after cancel()
// (then with URLError::Cancelled).

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Platform/foundation/Error.hpp"
#include "Platform/net/HTTPURLResponse.hpp"
#include "Platform/net/URLRequest.hpp"

namespace platform {

class URLSession;
namespace net {
struct TransferResult;
}

class URLSessionTask : public std::enable_shared_from_this<URLSessionTask> {
public:
    enum class State { Running, Suspended, Canceling, Completed };
    // completed and total units (bytes); total is -1 while unknown. Runs on the delegate queue.
    using ProgressHandler = std::function<void(std::int64_t completed, std::int64_t total)>;

    virtual ~URLSessionTask();
    URLSessionTask(const URLSessionTask&) = delete;
    URLSessionTask& operator=(const URLSessionTask&) = delete;

    std::uint64_t taskIdentifier() const { return identifier_; }
    const URLRequest& originalRequest() const { return originalRequest_; }
    // The request as last sent (with the headers an account context added).
    URLRequest currentRequest() const;
    // Set once the final header block has arrived.
    [[nodiscard]] std::shared_ptr<const HTTPURLResponse> response() const;
    State state() const;
    [[nodiscard]] std::optional<Error> error() const;
    std::int64_t countOfBytesSent() const { return bytesSent_; }
    std::int64_t countOfBytesExpectedToSend() const { return bytesToSend_; }
    std::int64_t countOfBytesReceived() const { return bytesReceived_; }
    std::int64_t countOfBytesExpectedToReceive() const { return bytesToReceive_; }

    // Set before resume().
    void setUploadProgressHandler(ProgressHandler handler) { uploadProgress_ = std::move(handler); }
    void setDownloadProgressHandler(ProgressHandler handler) { downloadProgress_ = std::move(handler); }

    void resume();
    void cancel();

    // How urgently the transfer is wanted, 0 (least) to 1 (most), 0.5 by default; clamped. Sent
    // as the HTTP/2 stream weight, so it orders transfers sharing one connection. Set before resume().
    void setPriority(float priority);
    float priority() const { return priority_; }

protected:
    URLSessionTask(std::shared_ptr<URLSession> session, URLRequest request);

    // Runs once on the delegate queue, with the result as it ends the task.
    virtual void deliver(net::TransferResult& result) = 0;
    // Where a download writes; nothing for tasks that keep the body in memory.
    [[nodiscard]] virtual std::optional<std::string> downloadPath() const { return std::nullopt; }
    virtual std::int64_t resumeOffset() const { return 0; }
    // A task that cannot start ends with this error when resumed.
    [[nodiscard]] virtual std::optional<Error> startError() const { return std::nullopt; }
    void setBodyFile(std::string path) { bodyFile_ = std::move(path); }

private:
    void start();
    void startAdmitted();
    std::string hostSlot() const;
    void finished(net::TransferResult result);
    void complete(net::TransferResult result);

    const std::shared_ptr<URLSession> session_;
    std::uint64_t identifier_;
    URLRequest originalRequest_;
    std::optional<std::string> bodyFile_;
    ProgressHandler uploadProgress_;
    ProgressHandler downloadProgress_;

    mutable std::mutex mutex_;
    // Set once an account context adds headers; until then the current request is the original.
    std::optional<URLRequest> changedRequest_;
    std::shared_ptr<const HTTPURLResponse> response_;
    std::optional<Error> error_;
    State state_ = State::Suspended;
    std::uint64_t transfer_ = 0;
    bool retried_ = false;
    bool admitted_ = false;  // holds one of the session's per-host slots
    std::atomic<float> priority_{0.5f};
    std::atomic<std::int64_t> bytesSent_{0}, bytesToSend_{0}, bytesReceived_{0}, bytesToReceive_{-1};

    friend class URLSession;
};

class URLSessionDataTask : public URLSessionTask {
public:
    // The body as received (empty on failure before a reply), the response when one came.
    using Completion = std::function<void(const Data& data, const std::shared_ptr<const HTTPURLResponse>& response,
                                          const std::optional<Error>& error)>;

protected:
    URLSessionDataTask(std::shared_ptr<URLSession> session, URLRequest request, Completion completion)
        : URLSessionTask(std::move(session), std::move(request)), completion_(std::move(completion)) {}
    void deliver(net::TransferResult& result) override;

private:
    Completion completion_;
    friend class URLSession;
};

class URLSessionUploadTask : public URLSessionDataTask {
    using URLSessionDataTask::URLSessionDataTask;
    friend class URLSession;
};

class URLSessionDownloadTask : public URLSessionTask {
public:
    // location: the temporary file, removed when the completion returns (move it away first).
    using Completion = std::function<void(const std::optional<std::string>& location,
                                          const std::shared_ptr<const HTTPURLResponse>& response,
                                          const std::optional<Error>& error)>;
    using ResumeDataHandler = std::function<void(const std::optional<Data>& resumeData)>;

    // Cancels; the handler gets data to resume from (nothing when nothing can be resumed) on the
    // delegate queue, before the completion.
    void cancelByProducingResumeData(ResumeDataHandler handler);

protected:
    URLSessionDownloadTask(std::shared_ptr<URLSession> session, URLRequest request, Completion completion,
                           std::string path, std::int64_t offset)
        : URLSessionTask(std::move(session), std::move(request)), completion_(std::move(completion)),
          path_(std::move(path)), offset_(offset) {}
    void deliver(net::TransferResult& result) override;
    [[nodiscard]] std::optional<std::string> downloadPath() const override { return path_; }
    std::int64_t resumeOffset() const override { return offset_; }
    [[nodiscard]] std::optional<Error> startError() const override { return startError_; }

private:
    [[nodiscard]] std::optional<Data> resumeData(const net::TransferResult& result) const;

    Completion completion_;
    std::string path_;
    std::int64_t offset_;
    std::optional<Error> startError_;
    std::mutex resumeMutex_;
    ResumeDataHandler resumeHandler_;
    friend class URLSession;
};

}  // namespace platform
