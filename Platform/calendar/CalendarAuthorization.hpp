#pragma once
// The device's permission to use the learner's calendar for events. Linux shows no prompt: as with
// the camera, a request for full access while undetermined counts as a prompt shown and takes the
// prompt's answer (Denied unless set), kept as the decision; later requests answer with the
// decision at once. Write-only is a decision of its own that a request for full access does not
// change (the learner would have to go to the settings). The answer comes on a global queue,
// granted only for full access, never with an error. The process's first prompt answer is the
// setting ZOVA_CALENDAR_ACCESS ("granted", "denied", "restricted", "write-only"), which the demo
// sets; reset() reads it again. Any thread.

#include <functional>
#include <optional>
#include <string_view>

#include "Platform/foundation/Error.hpp"

namespace platform {

class CalendarAuthorization {
public:
    enum class Status { NotDetermined, Restricted, Denied, FullAccess, WriteOnly };
    static constexpr const char* AccessSetting = "ZOVA_CALENDAR_ACCESS";
    static constexpr const char* className() { return "CalendarAuthorization"; }

    static Status authorizationStatusForEvents();
    static void requestFullAccessToEvents(std::function<void(bool granted, std::optional<Error> error)> completion);

    // The stand-in learner: the answer at the next prompt (NotDetermined leaves it undecided).
    static void setPromptAnswer(Status answer);
    // A decision made before (Restricted: not the learner's to make).
    static void setAuthorizationStatus(Status status);
    static int promptsShown();
    // Undetermined, the setting's prompt answer (else refused), none shown.
    static void reset();

    // The setting's words; nothing for any other text.
    [[nodiscard]] static std::optional<Status> statusNamed(std::string_view name);
};

}  // namespace platform
