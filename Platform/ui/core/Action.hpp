#pragma once
// A named action of target-action: the name the app gives it ("signinButtonTapped",
// "tarvishReporter:") and, optionally, a body that runs in place of looking the name up on the
// target. Usable as a value on any thread; delivered on the main thread.

#include <functional>
#include <string>

namespace platform {

class Object;
class Event;

// The sender and the event may both be absent.
using ActionBody = std::function<void(Object* sender, const Event* event)>;

struct Action {
    std::string name;
    ActionBody body;

    Action() = default;
    Action(std::string actionName) : name(std::move(actionName)) {}
    Action(const char* actionName) : name(actionName) {}
    Action(std::string actionName, ActionBody actionBody) : name(std::move(actionName)), body(std::move(actionBody)) {}
};

}  // namespace platform
