#pragma once
// The framework's one network client: sends one packed log file to the collection service as a
// multipart POST ("files" part, the form fields, the credentials' token as the whole "cookie"
// header) and decodes the answer. Every call is independent: uploads run side by side and answer
// in whatever order they finish.
//
// The token is never sent in the clear: an upload path that is not https is refused as an
// invalid upload path, unless its host is this machine's loopback. Neither the console lines nor
// the dumps show the "cookie" header or an "authtoken" field.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "Platform/net/URLSessionConfiguration.hpp"
#include "Trackline/upload/MultipartRequest.hpp"
#include "Trackline/upload/UploadResult.hpp"

namespace platform {
class DispatchQueue;
class URLSession;
class URL;
}  // namespace platform

namespace trackline {

class UploadManager : public std::enable_shared_from_this<UploadManager> {
public:
    using Completion = std::function<void(UploadOutcome outcome)>;
    // The token for each request's "cookie" header.
    using TokenSource = std::function<std::string()>;

    // Answers are handled on answerQueue (a serial queue of the session's own when none).
    // Without a token source the token is the facade's.
    [[nodiscard]] static std::shared_ptr<UploadManager> make(
        std::optional<std::string> uploadPath, std::shared_ptr<platform::DispatchQueue> answerQueue = {},
        platform::URLSessionConfiguration configuration = platform::URLSessionConfiguration::defaultSessionConfiguration(),
        TokenSource token = {});

    const std::optional<std::string>& uploadPath() const { return uploadPath_; }
    // File names whose upload has not completed.
    std::set<std::string> uploadsInProgress() const;
    bool isInProgress(const std::string& fileName) const;

    // Returns at once. The completion runs exactly once: on this thread when nothing could be
    // sent, else on the answer queue; never when the manager is gone before the answer.
    void upload(const std::string& file, const MultipartRequest::Parameters& parameters, Completion completion);

    // https anywhere, plain http only to this machine's loopback.
    static bool mayCarryToken(const platform::URL& url);

private:
    UploadManager(std::optional<std::string> uploadPath, std::shared_ptr<platform::URLSession> session,
                  TokenSource token)
        : uploadPath_(std::move(uploadPath)), session_(std::move(session)), token_(std::move(token)) {}
    void finished(const std::string& name);

    const std::optional<std::string> uploadPath_;
    const std::shared_ptr<platform::URLSession> session_;
    const TokenSource token_;
    mutable std::mutex mutex_;
    std::set<std::string> uploadsInProgress_;
};

}  // namespace trackline
