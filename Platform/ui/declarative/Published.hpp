#pragma once
// A published field of an observable object: an observable value (observers hear each set before
// it is stored) whose sets also bump the owner's will-change signal first. `get()` (or calling the
// field) is the tracked read a body makes; `value()` reads without making the view depend on it.

#include <utility>

#include "Platform/runtime/ObservableValue.hpp"
#include "Platform/ui/declarative/ObservableObject.hpp"
#include "Platform/ui/declarative/internal/Tracking.hpp"

namespace platform::declarative {

template <class T>
class Published : public ObservableValue<T> {
public:
    explicit Published(ObservableObject& owner, T initial = T{}) : ObservableValue<T>(std::move(initial)) {
        // The first observer: the owner's signal moves before the field's other observers hear it.
        bool current = true;
        forward_ = this->subscribe([&owner, current](const T&) mutable {
            if (current) {
                current = false;
                return;
            }
            owner.sendWillChange();
        });
    }

    T get() { return detail::track<T>(*this); }
    T operator()() { return get(); }

private:
    typename ObservableValue<T>::Subscription forward_;
};

}  // namespace platform::declarative
