#pragma once
// What the declarative state types tell the element being evaluated (callers never include it):
// the reads that make it depend on a source, and the members of a view value that an element
// adopts when it first stores the value. Main thread only; a dependency's change may come from
// any thread and reaches its element on the main queue.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "Platform/runtime/ObservableValue.hpp"

namespace platform::declarative {
struct EnvironmentValues;
}

namespace platform::declarative::detail {

// A member of a stored view value that takes its value from the environment before each body.
class EnvironmentSlot {
public:
    virtual void fill(const EnvironmentValues& environment) = 0;

protected:
    ~EnvironmentSlot() = default;
};

// A member holding an object whose every change re-evaluates the holder (an observable object's
// will-change signal), or none.
class ObjectSlot {
public:
    virtual ObservableValue<std::uint64_t>* willChangeSignal() = 0;

protected:
    ~ObjectSlot() = default;
};

// Makes the subscription for a new dependency; `changed` marks the reader.
using Subscriber = std::function<std::shared_ptr<void>(std::function<void()> changed)>;

// Whether an element is evaluating now (a body, a wrapper's update, a geometry reader's content,
// a control reading its binding).
bool isReading();
// The element evaluating now depends on `source` (kept across evaluations while it is read).
void dependOn(const void* source, const Subscriber& subscribe);

// True while an element copies a view value into its own storage: the state members of the copy
// keep their storage from then on, and register their slots with the element.
bool isAdopting();
void adoptEnvironmentSlot(EnvironmentSlot* slot);
void adoptObjectSlot(ObjectSlot* slot);

// A tracked read of an observable value: the evaluating element depends on it.
template <class T>
T track(ObservableValue<T>& value) {
    if (isReading())
        dependOn(&value, [&value](std::function<void()> changed) -> std::shared_ptr<void> {
            // Subscribing delivers the current value at once: only the later sets count.
            auto armed = std::make_shared<std::atomic<bool>>(false);
            auto subscription = std::make_shared<typename ObservableValue<T>::Subscription>(
                value.subscribe([armed, changed = std::move(changed)](const T&) {
                    if (armed->load()) changed();
                }));
            armed->store(true);
            return subscription;
        });
    return value.value();
}

}  // namespace platform::declarative::detail
