#include "Platform/services/PhotoLibraryAuthorization.hpp"

#include <cstdlib>
#include <map>
#include <string>
#include <mutex>
#include <utility>

#include "Platform/runtime/DispatchQueue.hpp"

namespace platform {

namespace {

struct PhotoDecisions {
    std::mutex mutex;
    std::map<PhotoLibraryAuthorization::AccessLevel, PhotoLibraryAuthorization::Status> decided;
    std::map<PhotoLibraryAuthorization::AccessLevel, PhotoLibraryAuthorization::Status> promptAnswers;
    int prompts = 0;
};

PhotoDecisions& photoDecisions() {
    static PhotoDecisions* state = new PhotoDecisions();  // lives for the process
    return *state;
}

// The demo's answer when no test scripted one: "granted" or "limited" (adding is then granted).
PhotoLibraryAuthorization::Status demoAnswer(PhotoLibraryAuthorization::AccessLevel level) {
    using Status = PhotoLibraryAuthorization::Status;
    const char* setting = std::getenv(PhotoLibraryAuthorization::DemoAnswerSetting);
    const std::string answer = setting ? setting : "";
    if (answer == "granted") return Status::Authorized;
    if (answer == "limited")
        return level == PhotoLibraryAuthorization::AccessLevel::ReadWrite ? Status::Limited : Status::Authorized;
    return Status::Denied;
}

}  // namespace

PhotoLibraryAuthorization::Status PhotoLibraryAuthorization::authorizationStatus(AccessLevel level) {
    auto& state = photoDecisions();
    std::lock_guard lock(state.mutex);
    auto found = state.decided.find(level);
    return found == state.decided.end() ? Status::NotDetermined : found->second;
}

void PhotoLibraryAuthorization::requestAuthorization(AccessLevel level, std::function<void(Status status)> completion) {
    Status status;
    {
        auto& state = photoDecisions();
        std::lock_guard lock(state.mutex);
        auto& decided = state.decided.try_emplace(level, Status::NotDetermined).first->second;
        if (decided == Status::NotDetermined) {
            ++state.prompts;
            auto answer = state.promptAnswers.find(level);
            decided = answer == state.promptAnswers.end() ? demoAnswer(level) : answer->second;
        }
        status = decided;
    }
    if (completion)
        DispatchQueue::global()->async([completion = std::move(completion), status] { completion(status); });
}

void PhotoLibraryAuthorization::setPromptAnswer(AccessLevel level, Status answer) {
    std::lock_guard lock(photoDecisions().mutex);
    photoDecisions().promptAnswers[level] = answer;
}

void PhotoLibraryAuthorization::setAuthorizationStatus(AccessLevel level, Status status) {
    std::lock_guard lock(photoDecisions().mutex);
    photoDecisions().decided[level] = status;
}

int PhotoLibraryAuthorization::promptsShown() {
    std::lock_guard lock(photoDecisions().mutex);
    return photoDecisions().prompts;
}

void PhotoLibraryAuthorization::reset() {
    auto& state = photoDecisions();
    std::lock_guard lock(state.mutex);
    state.decided.clear();
    state.promptAnswers.clear();
    state.prompts = 0;
}

}  // namespace platform
