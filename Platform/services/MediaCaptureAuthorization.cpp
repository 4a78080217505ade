#include "Platform/services/MediaCaptureAuthorization.hpp"

#include <mutex>
#include <utility>

#include "Platform/runtime/DispatchQueue.hpp"

namespace platform {

namespace {

struct CameraDecision {
    std::mutex mutex;
    MediaCaptureAuthorization::Status status = MediaCaptureAuthorization::Status::NotDetermined;
    bool promptAnswer = false;
    int prompts = 0;
};

CameraDecision& cameraDecision() {
    static CameraDecision* state = new CameraDecision();  // lives for the process
    return *state;
}

}  // namespace

MediaCaptureAuthorization::Status MediaCaptureAuthorization::authorizationStatusForVideo() {
    std::lock_guard lock(cameraDecision().mutex);
    return cameraDecision().status;
}

void MediaCaptureAuthorization::requestAccessForVideo(std::function<void(bool granted)> completion) {
    bool granted;
    {
        auto& state = cameraDecision();
        std::lock_guard lock(state.mutex);
        if (state.status == Status::NotDetermined) {
            ++state.prompts;
            state.status = state.promptAnswer ? Status::Authorized : Status::Denied;
        }
        granted = state.status == Status::Authorized;
    }
    if (completion)
        DispatchQueue::global()->async([completion = std::move(completion), granted] { completion(granted); });
}

void MediaCaptureAuthorization::setPromptAnswer(bool grant) {
    std::lock_guard lock(cameraDecision().mutex);
    cameraDecision().promptAnswer = grant;
}

void MediaCaptureAuthorization::setAuthorizationStatus(Status status) {
    std::lock_guard lock(cameraDecision().mutex);
    cameraDecision().status = status;
}

int MediaCaptureAuthorization::promptsShown() {
    std::lock_guard lock(cameraDecision().mutex);
    return cameraDecision().prompts;
}

void MediaCaptureAuthorization::reset() {
    auto& state = cameraDecision();
    std::lock_guard lock(state.mutex);
    state.status = Status::NotDetermined;
    state.promptAnswer = false;
    state.prompts = 0;
}

}  // namespace platform
