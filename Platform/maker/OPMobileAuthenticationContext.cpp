/*
 * Turns each sign-on request into one answer from the shared KlSignOnProvider, which holds the
 * state that decides the outcome. A request is recorded first, then an answer is taken for its
 * user name, and the completion is queued instead of being called directly.
 */
#include "Platform/maker/OPMobileAuthenticationContext.hpp"

#include <atomic>

#include "Platform/maker/KlSignOnProvider.hpp"
#include "Platform/runtime/DispatchQueue.hpp"

namespace platform {
namespace {

// Counts runs of the constructor below; copies do not add to it, and nothing lowers it.
std::atomic<std::int64_t> contextCount{0};

}  // namespace

OPMobileAuthenticationContext::OPMobileAuthenticationContext(std::shared_ptr<ViewController> hostViewController)
    : host_(std::move(hostViewController)) {
    ++contextCount;
}

double OPMobileAuthenticationContext::version() const {
    return KlSignOnProvider::shared().signOnClientInstalled() ? InstalledVersion : 0;
}

void OPMobileAuthenticationContext::authenticateWithRequest(const OPAuthenticationRequest& request,
                                                            Completion completion) {
    auto& provider = KlSignOnProvider::shared();
    provider.recordClientRequest(request);
    KlSignOnProvider::Answer answer = provider.takeAnswer(request.userName);
    OPAuthenticationResponse response;
    if (answer.errorCode) {
        response.error = Error(ErrorDomain, *answer.errorCode);
        if (answer.errorDescription)
            response.error->userInfo.set(Error::LocalizedDescriptionKey, *answer.errorDescription);
    }
    // The name and ticket are copied whether or not an error was set, so callers check error
    // first.
    response.userName = answer.userName;
    response.serviceTicket = answer.token;
    // The block owns the completion and a copy of the response, so it does not need the context to
    // live on.
    provider.answerQueue()->async([completion = std::move(completion), response] {
        if (completion) completion(response);
    });
}

std::int64_t OPMobileAuthenticationContext::contextsMade() { return contextCount.load(); }

}  // namespace platform
