#include "Platform/calendar/CalendarAuthorization.hpp"

#include <cstdlib>
#include <mutex>
#include <utility>

#include "Platform/runtime/DispatchQueue.hpp"

namespace platform {

namespace {

CalendarAuthorization::Status settingAnswer() {
    const char* setting = std::getenv(CalendarAuthorization::AccessSetting);
    auto named = setting ? CalendarAuthorization::statusNamed(setting) : std::nullopt;
    return named.value_or(CalendarAuthorization::Status::Denied);
}

struct CalendarDecision {
    std::mutex mutex;
    CalendarAuthorization::Status status = CalendarAuthorization::Status::NotDetermined;
    CalendarAuthorization::Status promptAnswer = settingAnswer();
    int prompts = 0;
};

CalendarDecision& calendarDecision() {
    static CalendarDecision* state = new CalendarDecision();  // lives for the process
    return *state;
}

}  // namespace

std::optional<CalendarAuthorization::Status> CalendarAuthorization::statusNamed(std::string_view name) {
    if (name == "granted") return Status::FullAccess;
    if (name == "denied") return Status::Denied;
    if (name == "restricted") return Status::Restricted;
    if (name == "write-only") return Status::WriteOnly;
    return std::nullopt;
}

CalendarAuthorization::Status CalendarAuthorization::authorizationStatusForEvents() {
    std::lock_guard lock(calendarDecision().mutex);
    return calendarDecision().status;
}

void CalendarAuthorization::requestFullAccessToEvents(std::function<void(bool, std::optional<Error>)> completion) {
    bool granted;
    {
        auto& state = calendarDecision();
        std::lock_guard lock(state.mutex);
        if (state.status == Status::NotDetermined) {
            ++state.prompts;
            state.status = state.promptAnswer;
        }
        granted = state.status == Status::FullAccess;
    }
    if (completion)
        DispatchQueue::global()->async([completion = std::move(completion), granted] { completion(granted, std::nullopt); });
}

void CalendarAuthorization::setPromptAnswer(Status answer) {
    std::lock_guard lock(calendarDecision().mutex);
    calendarDecision().promptAnswer = answer;
}

void CalendarAuthorization::setAuthorizationStatus(Status status) {
    std::lock_guard lock(calendarDecision().mutex);
    calendarDecision().status = status;
}

int CalendarAuthorization::promptsShown() {
    std::lock_guard lock(calendarDecision().mutex);
    return calendarDecision().prompts;
}

void CalendarAuthorization::reset() {
    auto& state = calendarDecision();
    std::lock_guard lock(state.mutex);
    state.status = Status::NotDetermined;
    state.promptAnswer = settingAnswer();
    state.prompts = 0;
}

}  // namespace platform
