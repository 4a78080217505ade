/*
 * Holds one process-wide decision for adding pictures and a separate one for reading and writing,
 * and forwards status, request and scripting calls to the one the level picks. Both start
 * undetermined and carry a callback that reads the demo's environment setting. Asking for one
 * level leaves the other as it was.
 */
#include "Platform/services/PhotoLibraryAuthorization.hpp"

#include <cstdlib>
#include <string>
#include <utility>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/ScriptedDecision.hpp"

namespace platform {

namespace {

// The demo's answer when no test scripted one: "granted" or "limited" (adding is then granted).
PhotoLibraryAuthorization::Status demoAnswer(PhotoLibraryAuthorization::AccessLevel level) {
    using Status = PhotoLibraryAuthorization::Status;
    const char* setting = std::getenv(PhotoLibraryAuthorization::DemoAnswerSetting);
    const std::string answer = setting ? setting : "";
    if (answer == "granted") return Status::Authorized;
    if (answer == "limited")
        return level == PhotoLibraryAuthorization::AccessLevel::ReadWrite ? Status::Limited : Status::Authorized;
    // The match is exact, so other text, such as "Granted", ends here as Denied.
    return Status::Denied;
}

using Status = PhotoLibraryAuthorization::Status;
using AccessLevel = PhotoLibraryAuthorization::AccessLevel;

// One decision per access level.
ScriptedDecision<Status>& photoDecision(AccessLevel level) {
    // Local statics are built once even when two threads make the first call, and nothing deletes
    // them, so work still running at process exit can use them.
    static auto* addOnly = new ScriptedDecision<Status>(Status::NotDetermined, [] { return demoAnswer(AccessLevel::AddOnly); });
    static auto* readWrite = new ScriptedDecision<Status>(Status::NotDetermined, [] { return demoAnswer(AccessLevel::ReadWrite); });
    return level == AccessLevel::AddOnly ? *addOnly : *readWrite;  // live for the process
}

}  // namespace

PhotoLibraryAuthorization::Status PhotoLibraryAuthorization::authorizationStatus(AccessLevel level) {
    return photoDecision(level).status();
}

void PhotoLibraryAuthorization::requestAuthorization(AccessLevel level, std::function<void(Status status)> completion) {
    // The decision is taken here on the caller's thread, even without a completion; only the
    // answer is put off. The status is captured by value, so a later reset does not alter what the
    // completion hears.
    Status status = photoDecision(level).request();
    if (completion)
        DispatchQueue::global()->async([completion = std::move(completion), status] { completion(status); });
}

void PhotoLibraryAuthorization::setPromptAnswer(AccessLevel level, Status answer) { photoDecision(level).setPromptAnswer(answer); }

void PhotoLibraryAuthorization::setAuthorizationStatus(AccessLevel level, Status status) { photoDecision(level).setStatus(status); }

int PhotoLibraryAuthorization::promptsShown() {
    return photoDecision(AccessLevel::AddOnly).prompts() + photoDecision(AccessLevel::ReadWrite).prompts();
}

void PhotoLibraryAuthorization::reset() {
    for (auto level : {AccessLevel::AddOnly, AccessLevel::ReadWrite}) photoDecision(level).reset();
}

}  // namespace platform
