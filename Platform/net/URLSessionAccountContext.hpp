#pragma once
// An object a session configuration carries so that replies of certain statuses are answered with
// the account's headers: the request is sent once more with the headers it supplies.

#include <functional>
#include <memory>
#include <optional>
#include <set>

#include "Platform/net/HTTPURLResponse.hpp"

namespace platform {

class URLSession;
class URLSessionTask;

class URLSessionAccountContext {
public:
    // retry true with headers: the request goes again once, with those headers added.
    // Anything else: the reply stands as it came.
    using HeadersCompletion = std::function<void(bool retry, std::optional<HTTPHeaderFields> headers)>;

    virtual ~URLSessionAccountContext() = default;

    virtual std::set<int> relevantHTTPStatusCodes() const = 0;
    // Called on the session's delegate queue with the session, the task and the reply that asks;
    // the completion may be called from any thread, once.
    virtual void getTrelbyIDHeadersForResponse(const std::shared_ptr<URLSession>& session,
                                               const std::shared_ptr<URLSessionTask>& task,
                                               const HTTPURLResponse& response, HeadersCompletion completion) = 0;
};

}  // namespace platform
