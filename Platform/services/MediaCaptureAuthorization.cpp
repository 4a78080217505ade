/*
 * Answers camera permission requests from one process-wide scripted decision, which the setters
 * and reset change and the status and prompt count are read from.
 */
#include "Platform/services/MediaCaptureAuthorization.hpp"

#include <utility>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/ScriptedDecision.hpp"

namespace platform {

namespace {

using Status = MediaCaptureAuthorization::Status;

ScriptedDecision<Status>& cameraDecision() {
    static auto* decision = new ScriptedDecision<Status>(Status::NotDetermined, [] { return Status::Denied; });  // lives for the process
    return *decision;
}

}  // namespace

MediaCaptureAuthorization::Status MediaCaptureAuthorization::authorizationStatusForVideo() { return cameraDecision().status(); }

void MediaCaptureAuthorization::requestAccessForVideo(std::function<void(bool granted)> completion) {
    // Decided on the caller's thread, with only the answer queued: a status set before the
    // completion runs does not change what it is told. Any status other than Authorized,
    // Restricted included, answers false.
    bool granted = cameraDecision().request() == Status::Authorized;
    if (completion)
        DispatchQueue::global()->async([completion = std::move(completion), granted] { completion(granted); });
}

void MediaCaptureAuthorization::setPromptAnswer(bool grant) {
    cameraDecision().setPromptAnswer(grant ? Status::Authorized : Status::Denied);
}

void MediaCaptureAuthorization::setAuthorizationStatus(Status status) { cameraDecision().setStatus(status); }

int MediaCaptureAuthorization::promptsShown() { return cameraDecision().prompts(); }

void MediaCaptureAuthorization::reset() { cameraDecision().reset(); }

}  // namespace platform
