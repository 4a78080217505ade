#pragma once
// Whether the application is in the active state, as the request-side controllers ask it. Reads the
// platform's one application state, which the application object writes on its lifecycle changes;
// active while no application object drives it.

#include "Platform/runtime/ApplicationState.hpp"

namespace zova {

class NUVApplicationState {
public:
    using State = platform::ApplicationState::State;
    static constexpr const char* DidBecomeActiveNotification = platform::ApplicationState::DidBecomeActiveNotification;

    static State applicationState() { return platform::ApplicationState::current(); }
    static bool isActive() { return platform::ApplicationState::isActive(); }
    // Writes the platform's state: for tests and runs without an application object.
    static void setApplicationState(State newState) { platform::ApplicationState::set(newState); }
};

}  // namespace zova
