#pragma once
// A view's state: a member of a view value whose storage belongs to the view's identity in the
// tree. The value the creator gives is the initial one; once an element has stored the view, the
// storage stays with that identity whatever later copies of the view value carry, until the
// identity goes. `get()` in a body makes the view depend on it; `set()` re-evaluates every view
// that read it, once, at the end of the main turn. Copies share the storage, so an action may
// capture the member by value. Main thread only.
//
//     struct Counter {
//         State<int> count = 0;
//         Node body() const { return Button(Text(std::to_string(count.get())), [count = count] { count.set(count.get() + 1); }); }
//     };

#include <memory>
#include <utility>

#include "Platform/runtime/ObservableValue.hpp"
#include "Platform/ui/declarative/Binding.hpp"
#include "Platform/ui/declarative/internal/Tracking.hpp"

namespace platform::declarative {

template <class T>
class State {
public:
    State() : box_(std::make_shared<ObservableValue<T>>()) {}
    State(T initial) : box_(std::make_shared<ObservableValue<T>>(std::move(initial))) {}
    State(const State& other) : box_(other.box_), bound_(detail::isAdopting()) {}
    // A stored view keeps its own storage; any other copy takes the other's.
    State& operator=(const State& other) {
        if (!bound_) box_ = other.box_;
        return *this;
    }

    T get() const { return detail::track<T>(*box_); }
    T operator()() const { return get(); }
    void set(T value) const { box_->set(std::move(value)); }
    Binding<T> binding() const { return Binding<T>::toValue(box_); }

private:
    std::shared_ptr<ObservableValue<T>> box_;
    bool bound_ = false;
};

}  // namespace platform::declarative
