#pragma once
// The account context a URL session carries so that the account framework's headers, plus two
// device headers, answer replies of the statuses the account session cares about.

#include <memory>

#include "Platform/foundation/KeyedArchive.hpp"
#include "Platform/net/URLSessionAccountContext.hpp"

namespace platform {
class KlTrelbyIDSession;
}

namespace opmobile {

class OPKTrelbyIDSession : public platform::URLSessionAccountContext, public platform::Archivable {
public:
    static constexpr const char* ArchiveClassName = "OPKTrelbyIDSession";
    static constexpr const char* SessionKey = "_session";

    // Wraps a new account session.
    OPKTrelbyIDSession();
    explicit OPKTrelbyIDSession(std::shared_ptr<platform::KlTrelbyIDSession> session);

    const std::shared_ptr<platform::KlTrelbyIDSession>& session() const { return session_; }
    // A new object wrapping a copy of the account session.
    [[nodiscard]] std::shared_ptr<OPKTrelbyIDSession> copy() const;

    std::set<int> relevantHTTPStatusCodes() const override;
    // Asks the wrapped account session with the same session, task and reply; headers it answers
    // with gain the device's two headers, where the device has them.
    void getTrelbyIDHeadersForResponse(const std::shared_ptr<platform::URLSession>& session,
                                       const std::shared_ptr<platform::URLSessionTask>& task,
                                       const platform::HTTPURLResponse& response, HeadersCompletion completion) override;

    std::string archiveClassName() const override { return ArchiveClassName; }
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    // Nothing when the archive holds no account session.
    [[nodiscard]] static std::shared_ptr<platform::Archivable> initWithCoder(platform::KeyedUnarchiver& coder);
    // Registers this class and the account session's, once per process.
    static void registerArchiveClasses();

private:
    std::shared_ptr<platform::KlTrelbyIDSession> session_;
};

}  // namespace opmobile
