#include "Platform/runtime/ApplicationState.hpp"

#include <atomic>

namespace platform {

namespace {

std::atomic<ApplicationState::State>& slot() {
    static std::atomic<ApplicationState::State> state{ApplicationState::State::Active};
    return state;
}

}  // namespace

ApplicationState::State ApplicationState::current() { return slot().load(std::memory_order_acquire); }

void ApplicationState::set(State state) { slot().store(state, std::memory_order_release); }

}  // namespace platform
