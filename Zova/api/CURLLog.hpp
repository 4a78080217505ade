#pragma once
// Prints every request the HTTP layer finishes to the device console: the request as a curl
// command line, the HTTP status, then the reply or the error, credentials masked. Success forms
// are written at the info level, error forms at the error level.

#include <memory>
#include <optional>
#include <string>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"

namespace platform {
class URLSessionTask;
struct URLRequest;
struct HTTPURLResponse;
}  // namespace platform

namespace zova {

class CURLLog {
public:
    static CURLLog& sharedInstance();

    // Chooses the text after the command line: 0 (the only type), an empty one. 0 at creation;
    // nothing changes it.
    int outputType() const { return outputType_; }

    // The reply form.
    void logCURLForTask(const std::shared_ptr<platform::URLSessionTask>& task, const std::optional<platform::Value>& payload);
    // The error form.
    void logCURLForTask(const std::shared_ptr<platform::URLSessionTask>& task, const platform::Error& error);
    // Prints nothing.
    void logCURLForTask(const std::shared_ptr<platform::URLSessionTask>& task);
    // The error form, also without an error.
    void logCURLRequest(const std::optional<platform::URLRequest>& request,
                        const std::shared_ptr<const platform::HTTPURLResponse>& response,
                        const std::optional<platform::Error>& error);

    // The texts the forms are made of, for the console and for tests.
    static std::string replyForm(const std::optional<platform::URLRequest>& request,
                                 const std::shared_ptr<const platform::HTTPURLResponse>& response,
                                 const std::optional<platform::Value>& payload);
    static std::string errorForm(const std::optional<platform::URLRequest>& request,
                                 const std::shared_ptr<const platform::HTTPURLResponse>& response,
                                 const std::optional<platform::Error>& error);
    // "Error Domain=<domain> Code=<code> \"<description>\" UserInfo=<user info>", masked.
    static std::string errorDescription(const platform::Error& error);
    static std::string responseDescription(const platform::HTTPURLResponse& response);

private:
    CURLLog() = default;

    const int outputType_ = 0;
};

}  // namespace zova
