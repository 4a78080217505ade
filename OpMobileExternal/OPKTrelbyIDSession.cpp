/*
 * Adapts the platform's account session to the account context of a URL session and makes the
 * adapter archivable. Status codes and header requests go straight to the wrapped session; its
 * answer returns through a lambda that adds the device headers and then calls the caller's
 * completion. An archive holds the wrapped session under one key, and decoding builds a new
 * wrapper around it.
 */
#include "OpMobileExternal/OPKTrelbyIDSession.hpp"

#include "Platform/maker/KlDevice.hpp"
#include "Platform/maker/KlRequestAdditions.hpp"
#include "Platform/maker/KlTrelbyIDSession.hpp"

namespace opmobile {

OPKTrelbyIDSession::OPKTrelbyIDSession() : session_(std::make_shared<platform::KlTrelbyIDSession>()) {}

OPKTrelbyIDSession::OPKTrelbyIDSession(std::shared_ptr<platform::KlTrelbyIDSession> session)
    : session_(std::move(session)) {}

std::shared_ptr<OPKTrelbyIDSession> OPKTrelbyIDSession::copy() const {
    // session_ is the wrapper's whole state, so copying it is enough to give the new wrapper an
    // account session object of its own.
    return std::make_shared<OPKTrelbyIDSession>(session_->copy());
}

std::set<int> OPKTrelbyIDSession::relevantHTTPStatusCodes() const { return session_->relevantHTTPStatusCodes(); }

void OPKTrelbyIDSession::getTrelbyIDHeadersForResponse(const std::shared_ptr<platform::URLSession>& session,
                                                       const std::shared_ptr<platform::URLSessionTask>& task,
                                                       const platform::HTTPURLResponse& response,
                                                       HeadersCompletion completion) {
    session_->getTrelbyIDHeadersForResponse(
        session, task, response,
        [completion = std::move(completion)](bool retry, std::optional<platform::HTTPHeaderFields> headers) {
            // An answer without headers stays without them: device values join an existing set but
            // never create one. The completion runs either way, with retry unchanged.
            if (headers) {
                auto& device = platform::KlDevice::currentDevice();
                if (auto identifier = device.uniqueDeviceIdentifier())
                    platform::setHeaderValue(*headers, platform::KlDeviceIdHeader, *identifier);
                if (auto description = device.serverFriendlyDescription())
                    platform::setHeaderValue(*headers, platform::KlClientInfoHeader, *description);
            }
            completion(retry, std::move(headers));
        });
}

void OPKTrelbyIDSession::encodeWithCoder(platform::KeyedArchiver& coder) const {
    coder.encodeObject(SessionKey, *session_);
}

std::shared_ptr<platform::Archivable> OPKTrelbyIDSession::initWithCoder(platform::KeyedUnarchiver& coder) {
    auto session = coder.decodeObject<platform::KlTrelbyIDSession>(SessionKey);
    // The forwarding methods dereference session_ unchecked, so a wrapper around null must not be
    // made here.
    if (!session) return nullptr;
    return std::make_shared<OPKTrelbyIDSession>(std::move(session));
}

void OPKTrelbyIDSession::registerArchiveClasses() {
    // The account session is nested in this class's archive, so both classes are registered.
    platform::KlTrelbyIDSession::registerArchiveClass();
    platform::KeyedArchive::registerClass(ArchiveClassName,
                                          [](platform::KeyedUnarchiver& coder) { return initWithCoder(coder); });
}

}  // namespace opmobile
