#pragma once
// What a chapter of an interactivity asks of the player that shows it: to close, with or without
// asking the learner first. Main thread only.

#include <optional>
#include <string>

namespace zova {

class NUVInteractivityDelegate {
public:
    virtual ~NUVInteractivityDelegate() = default;
    // confirmation false closes at once; true asks first with the message (none: the default
    // close text).
    virtual void closeInteractivityWithConfirmation(bool confirmation, const std::optional<std::string>& message) = 0;
};

}  // namespace zova
