/*
 * Holds the application's state, Active at first, and its icon badge number, 0 at first, in two
 * process-wide atomics that may be read and set from different threads.
 */
#include "Platform/runtime/ApplicationState.hpp"

#include <atomic>

namespace platform {

namespace {

std::atomic<ApplicationState::State>& slot() {
    static std::atomic<ApplicationState::State> state{ApplicationState::State::Active};
    return state;
}

std::atomic<int>& badgeSlot() {
    static std::atomic<int> badge{0};
    return badge;
}

}  // namespace

ApplicationState::State ApplicationState::current() { return slot().load(std::memory_order_acquire); }

void ApplicationState::set(State state) { slot().store(state, std::memory_order_release); }

int ApplicationState::iconBadgeNumber() { return badgeSlot().load(std::memory_order_acquire); }

// A negative number is stored as 0, so setting -3 reads back as 0.
void ApplicationState::setIconBadgeNumber(int number) { badgeSlot().store(number < 0 ? 0 : number, std::memory_order_release); }

}  // namespace platform
