#pragma once
// Whether the application is in the active state, as the request-side controllers ask it. The app
// shell sets it on its lifecycle changes; active from the start.

#include <atomic>

namespace zova {

class NUVApplicationState {
public:
    enum class State { Active, Inactive, Background };

    static State applicationState() { return state().load(); }
    static bool isActive() { return applicationState() == State::Active; }
    static void setApplicationState(State newState) { state().store(newState); }

private:
    static std::atomic<State>& state() {
        static std::atomic<State> current{State::Active};
        return current;
    }
};

}  // namespace zova
