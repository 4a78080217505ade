/*
 * Keeps one permission decision for the whole process, which the status, request and test methods
 * share. A request settles it on the caller's thread and then reports on a global queue, so the
 * status is already final when the completion runs.
 */
#include "Platform/calendar/CalendarAuthorization.hpp"

#include <cstdlib>
#include <utility>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/ScriptedDecision.hpp"

namespace platform {

namespace {

// An unset variable and an unknown word both end as Denied; case counts, so "Granted" is unknown.
CalendarAuthorization::Status settingAnswer() {
    const char* setting = std::getenv(CalendarAuthorization::AccessSetting);
    auto named = setting ? CalendarAuthorization::statusNamed(setting) : std::nullopt;
    return named.value_or(CalendarAuthorization::Status::Denied);
}

// Made on the first call, which C++ guards across threads, and never deleted, so late calls during
// shutdown still find it.
ScriptedDecision<CalendarAuthorization::Status>& calendarDecision() {
    static auto* decision = new ScriptedDecision<CalendarAuthorization::Status>(
        CalendarAuthorization::Status::NotDetermined, settingAnswer);  // lives for the process
    return *decision;
}

}  // namespace

std::optional<CalendarAuthorization::Status> CalendarAuthorization::statusNamed(std::string_view name) {
    if (name == "granted") return Status::FullAccess;
    if (name == "denied") return Status::Denied;
    if (name == "restricted") return Status::Restricted;
    if (name == "write-only") return Status::WriteOnly;
    return std::nullopt;
}

CalendarAuthorization::Status CalendarAuthorization::authorizationStatusForEvents() { return calendarDecision().status(); }

void CalendarAuthorization::requestFullAccessToEvents(std::function<void(bool, std::optional<Error>)> completion) {
    // The request is made even without a completion. WriteOnly reports false here.
    bool granted = calendarDecision().request() == Status::FullAccess;
    if (completion)
        DispatchQueue::global()->async([completion = std::move(completion), granted] { completion(granted, std::nullopt); });
}

void CalendarAuthorization::setPromptAnswer(Status answer) { calendarDecision().setPromptAnswer(answer); }

void CalendarAuthorization::setAuthorizationStatus(Status status) { calendarDecision().setStatus(status); }

int CalendarAuthorization::promptsShown() { return calendarDecision().prompts(); }

void CalendarAuthorization::reset() { calendarDecision().reset(); }

}  // namespace platform
