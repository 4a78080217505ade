#pragma once
// The account framework's session object: asked for the account's headers when a reply comes back
// with one of its relevant statuses. It answers with the signed-in account's token (set by the
// sign-on provider when a sign-in succeeds), or with no headers while no account is signed in.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "Platform/foundation/KeyedArchive.hpp"
#include "Platform/net/HTTPURLResponse.hpp"

namespace platform {

class URLSession;
class URLSessionTask;

class KlTrelbyIDSession : public Archivable {
public:
    static constexpr const char* ArchiveClassName = "KlTrelbyIDSession";
    static constexpr const char* AccountTokenHeader = "X-Trelby-Vx-Token";

    using HeadersCompletion = std::function<void(bool retry, std::optional<HTTPHeaderFields> headers)>;

    // Takes the signed-in account's headers at this moment; relevant status: 401.
    KlTrelbyIDSession();
    [[nodiscard]] std::shared_ptr<KlTrelbyIDSession> copy() const;

    // The account the sessions made from now on sign for; nothing signs none.
    static void setSignedInAccountToken(std::optional<std::string> token);
    [[nodiscard]] static std::optional<std::string> signedInAccountToken();

    std::set<int> relevantHTTPStatusCodes() const;
    void setRelevantHTTPStatusCodes(std::set<int> codes);
    [[nodiscard]] std::optional<HTTPHeaderFields> accountHeaders() const;
    void setAccountHeaders(std::optional<HTTPHeaderFields> headers);

    // Asked with the session, the task and the reply that want the account's headers. retry is
    // true exactly when there are headers to send the request again with. Calls completion before
    // returning.
    virtual void getTrelbyIDHeadersForResponse(const std::shared_ptr<URLSession>& session,
                                               const std::shared_ptr<URLSessionTask>& task,
                                               const HTTPURLResponse& response, HeadersCompletion completion) const;

    std::string archiveClassName() const override { return ArchiveClassName; }
    void encodeWithCoder(KeyedArchiver& coder) const override;
    [[nodiscard]] static std::shared_ptr<Archivable> initWithCoder(KeyedUnarchiver& coder);
    // Once per process, before archives holding the class are read.
    static void registerArchiveClass();

private:
    mutable std::mutex mutex_;
    std::set<int> relevantStatusCodes_{401};
    std::optional<HTTPHeaderFields> accountHeaders_;
};

}  // namespace platform
